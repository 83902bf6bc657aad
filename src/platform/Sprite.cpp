#include "platform/Sprite.h"

#include "platform/Node.h"
#include "platform/Scene.h"

namespace bac::platform {

bool Sprite::size_to_sprite() {
    auto size = scene().sprite_size(sprite_);
    if (!size)
        return false;
    width_ = size->width;
    height_ = size->height;
    return true;
}

void Sprite::awake() {
    if (size_to_sprite_on_awake_)
        size_to_sprite();
}

void Sprite::describe(nlohmann::json& out) const {
    out["sprite"] = sprite_;
    out["color"] = to_json_color(color_);
    out["alpha"] = color_.a;
    out["width"] = width_;
    out["height"] = height_;
}

bool Sprite::configure(const nlohmann::json& f, std::string& error) {
    return check_known_fields(f, {"sprite", "color", "alpha", "width", "height", "size_to_sprite"},
                              error) &&
           read_field(f, "sprite", sprite_, error) && read_color(f, "color", color_, error) &&
           read_field(f, "alpha", color_.a, error) && read_field(f, "width", width_, error) &&
           read_field(f, "height", height_, error) &&
           read_field(f, "size_to_sprite", size_to_sprite_on_awake_, error);
}

}  // namespace bac::platform
