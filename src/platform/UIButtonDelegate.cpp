/*
 * Routes a control's pointer events to a callback list. Each handler compares its event with the
 * configured trigger and passes the result to fire_if(), which also requires the component to be
 * enabled. Hover state is remembered between events so that on_enable() can bring it up to date.
 */
#include "platform/UIButtonDelegate.h"

#include "platform/Node.h"
#include "platform/Scene.h"

namespace bac::platform {

UIButtonDelegate::DelegateId UIButtonDelegate::SetInputDelegate(VoidDelegate del) {
    return buttonDelegate.set(std::move(del));
}

UIButtonDelegate::DelegateId UIButtonDelegate::AddInputDelegate(VoidDelegate del) {
    return buttonDelegate.add(std::move(del));
}

bool UIButtonDelegate::RemoveInputDelegate(DelegateId id) {
    return buttonDelegate.remove(id);
}

void UIButtonDelegate::ExecuteDelegate() {
    buttonDelegate(&node());
}

void UIButtonDelegate::fire_if(bool condition) {
    if (enabled() && condition)
        ExecuteDelegate();
}

void UIButtonDelegate::start() {
    mStarted = true;
}

// Does nothing before start() or when the last hover seen was an exit. If the pointer left
// meanwhile, the replay fires OnMouseOut; if it stayed, OnMouseOver fires again.
void UIButtonDelegate::on_enable() {
    // The pointer may have left (or stayed) while this was disabled: replay the hover state.
    if (mStarted && mHighlighted)
        on_hover(scene().hovered() == &node());
}

void UIButtonDelegate::on_press(bool pressed) {
    fire_if(pressed ? trigger == Trigger::OnPress : trigger == Trigger::OnRelease);
}

void UIButtonDelegate::on_click() {
    fire_if(trigger == Trigger::OnClick);
}

void UIButtonDelegate::on_double_click() {
    fire_if(trigger == Trigger::OnDoubleClick);
}

// Ignored while disabled, so mHighlighted keeps the last state seen while enabled, which
// on_enable() relies on.
void UIButtonDelegate::on_hover(bool over) {
    if (!enabled())
        return;
    fire_if(over ? trigger == Trigger::OnMouseOver : trigger == Trigger::OnMouseOut);
    mHighlighted = over;
}

const FieldTable& UIButtonDelegate::field_table() {
    static const FieldTable table{field<&UIButtonDelegate::trigger>("trigger").shown()};
    return table;
}

bool UIButtonDelegate::on_configured(std::string& error) {
    const int t = static_cast<int>(trigger);
    // The enum is backed by int and can hold numbers without a name, so the range is checked here.
    if (t < 0 || t > 5) {
        error = "trigger must be 0 to 5";
        return false;
    }
    return true;
}

}  // namespace bac::platform
