#include "platform/Button.h"

#include "platform/Node.h"
#include "platform/Sprite.h"
#include "platform/UIButtonDelegate.h"

namespace bac::platform {

void Button::set_normal_sprite(std::string name) {
    normal_sprite_ = std::move(name);
    // The button's look is the sprite on its node, as in the widget toolkit.
    if (auto* s = node().get<Sprite>())
        s->set_sprite_name(normal_sprite_);
}

std::vector<UIButtonDelegate*> Button::delegates() const {
    return node().get_all<UIButtonDelegate>();
}

void Button::describe(nlohmann::json& out) const {
    out["enabled"] = enabled_;
    out["normal_sprite"] = normal_sprite_;
}

bool Button::configure(const nlohmann::json& f, std::string& error) {
    return check_known_fields(f, {"enabled", "normal_sprite"}, error) &&
           read_field(f, "enabled", enabled_, error) &&
           read_field(f, "normal_sprite", normal_sprite_, error);
}

}  // namespace bac::platform
