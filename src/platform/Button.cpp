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

const FieldTable& Button::field_table() {
    static const FieldTable table{
        field<&Button::enabled_>("enabled").shown(),
        field<&Button::normal_sprite_>("normal_sprite").shown(),
    };
    return table;
}

}  // namespace bac::platform
