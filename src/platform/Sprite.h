#pragma once
#include <string>

#include "platform/Component.h"

namespace bac::platform {

// A picture chosen by name from the sprite catalogue, tinted and sized.
class Sprite : public Cloneable<Sprite, Component> {
  public:
    static constexpr const char* kType = "Sprite";

    const std::string& sprite_name() const { return sprite_; }
    void set_sprite_name(std::string name) { sprite_ = std::move(name); }
    Color color() const { return color_; }
    void set_color(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void set_alpha(float a) { color_.a = a; }
    float width() const { return width_; }
    float height() const { return height_; }
    void set_size(float w, float h) {
        width_ = w;
        height_ = h;
    }
    // Takes the catalogue size of the current sprite; false (size kept) when the scene does
    // not know the sprite.
    bool size_to_sprite();

    void awake() override;
    static const FieldTable& field_table();

  private:
    std::string sprite_;
    Color color_{};
    float width_ = 0, height_ = 0;
    bool size_to_sprite_on_awake_ = false;
};

}  // namespace bac::platform
