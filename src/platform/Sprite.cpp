/*
 * Sizes a sprite from the scene's catalogue on request or on waking, and lists its configurable
 * fields.
 */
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

// With the flag set, a known sprite's catalogue size replaces the configured width and height.
void Sprite::awake() {
    if (size_to_sprite_on_awake_)
        size_to_sprite();
}

const FieldTable& Sprite::field_table() {
    // "color" and "alpha" share storage: the latter addresses color_.a.
    static const FieldTable table{
        field<&Sprite::sprite_>("sprite").shown(),
        field<&Sprite::color_>("color").shown(),
        field<&Sprite::color_, &Color::a>("alpha").shown(),
        field<&Sprite::width_>("width").shown(),
        field<&Sprite::height_>("height").shown(),
        field<&Sprite::size_to_sprite_on_awake_>("size_to_sprite"),
    };
    return table;
}

}  // namespace bac::platform
