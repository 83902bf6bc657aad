#pragma once
#include "platform/CallbackList.h"
#include "platform/Component.h"

namespace bac::platform {

// An on/off control. Toggles sharing a group number other than 0 are exclusive: turning one
// on turns the others off; all of them may be off.
class Toggle : public Cloneable<Toggle, Component>, public PointerHandler {
  public:
    static constexpr const char* kType = "Toggle";

    int group() const { return group_; }
    void set_group(int group) { group_ = group; }
    bool is_on() const { return on_; }
    void set_on(bool on);
    bool is_enabled() const { return enabled_; }
    void set_enabled(bool enabled) { enabled_ = enabled; }

    // Called with the new state after each change.
    CallbackList<bool> on_change;

    void on_click() override;
    static const FieldTable& field_table();

  private:
    int group_ = 0;
    bool on_ = false;
    bool enabled_ = true;
};

}  // namespace bac::platform
