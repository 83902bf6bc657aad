#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"

namespace bac::platform {

class UIButtonDelegate;

// A tappable control. A disabled button takes no pointer events at all; the callbacks are the
// UIButtonDelegate components of its node.
class Button : public Cloneable<Button, Component> {
  public:
    static constexpr const char* kType = "Button";

    bool is_enabled() const { return enabled_; }
    void set_enabled(bool enabled) { enabled_ = enabled; }
    const std::string& normal_sprite() const { return normal_sprite_; }
    void set_normal_sprite(std::string name);

    std::vector<UIButtonDelegate*> delegates() const;

    static const FieldTable& field_table();

  private:
    bool enabled_ = true;
    std::string normal_sprite_;
};

}  // namespace bac::platform
