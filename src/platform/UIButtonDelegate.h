#pragma once
// Turns the pointer events of a control into one callback, fired on the configured trigger.

#include <functional>

#include "platform/CallbackList.h"
#include "platform/Component.h"

namespace bac::platform {

class UIButtonDelegate : public Cloneable<UIButtonDelegate, Behaviour>, public PointerHandler {
  public:
    static constexpr const char* kType = "UIButtonDelegate";

    enum class Trigger : int {
        OnClick = 0,
        OnMouseOver = 1,
        OnMouseOut = 2,
        OnPress = 3,
        OnRelease = 4,
        OnDoubleClick = 5,
    };
    // Receives the button's scene object.
    using VoidDelegate = std::function<void(Node*)>;
    // Names one callback for RemoveInputDelegate.
    using DelegateId = CallbackList<Node*>::Id;

    CallbackList<Node*> buttonDelegate;
    Trigger trigger = Trigger::OnClick;
    bool mStarted = false;
    bool mHighlighted = false;

    // Replaces every callback by this one.
    DelegateId SetInputDelegate(VoidDelegate del);
    // Adds another callback; all run in the order added.
    DelegateId AddInputDelegate(VoidDelegate del);
    bool RemoveInputDelegate(DelegateId id);
    // Runs the callbacks at once, whatever the trigger and whether this component is enabled.
    void ExecuteDelegate();

    void start() override;
    void on_enable() override;
    void on_press(bool pressed) override;
    void on_click() override;
    void on_double_click() override;
    void on_hover(bool over) override;

    static const FieldTable& field_table();

  protected:
    bool on_configured(std::string& error) override;

  private:
    void fire_if(bool condition);
};

}  // namespace bac::platform
