#pragma once
#include <string>

#include "platform/Component.h"

namespace bac::platform {

// A text on screen.
class Label : public Cloneable<Label, Component> {
  public:
    static constexpr const char* kType = "Label";

    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    Color color() const { return color_; }
    void set_color(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void set_alpha(float a) { color_.a = a; }

    static const FieldTable& field_table();

  private:
    std::string text_;
    Color color_{};
};

}  // namespace bac::platform
