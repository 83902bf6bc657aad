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

void UIButtonDelegate::on_hover(bool over) {
    if (!enabled())
        return;
    fire_if(over ? trigger == Trigger::OnMouseOver : trigger == Trigger::OnMouseOut);
    mHighlighted = over;
}

void UIButtonDelegate::describe(nlohmann::json& out) const {
    out["trigger"] = static_cast<int>(trigger);
}

bool UIButtonDelegate::configure(const nlohmann::json& f, std::string& error) {
    int t = static_cast<int>(trigger);
    if (!check_known_fields(f, {"trigger"}, error) || !read_field(f, "trigger", t, error))
        return false;
    if (t < 0 || t > 5) {
        error = "trigger must be 0 to 5";
        return false;
    }
    trigger = static_cast<Trigger>(t);
    return true;
}

}  // namespace bac::platform
