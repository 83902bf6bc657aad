/*
 * Pointer events reach a node's components through one helper, which first asks whether the node
 * takes events and then calls its live, awake PointerHandler components in order. A tap is made of
 * press, release and click, while a hover change is first recorded in the scene and then told to
 * both nodes. The back key goes another way, as a message broadcast from each live root.
 */
#include "platform/Pointer.h"

#include "platform/Button.h"
#include "platform/Node.h"
#include "platform/Scene.h"

namespace bac::platform {

namespace {

template <class F>
bool deliver(Node& node, F&& fn) {
    if (!Pointer::accepts_events(node))
        return false;
    // Handlers may add components; walk by index over what is there now.
    const std::size_t n = node.components().size();
    // The count taken beforehand keeps components added by a handler out of this event; the second
    // test covers a list that became shorter meanwhile.
    for (std::size_t i = 0; i < n && i < node.components().size(); ++i) {
        Component* c = node.components()[i].get();
        if (c->is_destroyed() || !c->awoken())
            continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c))
            fn(*h);
    }
    return true;
}

}  // namespace

bool Pointer::accepts_events(const Node& node) {
    if (node.is_destroyed() || node.is_template() || !node.active_in_hierarchy())
        return false;
    auto* button = node.get<Button>();
    return !button || button->is_enabled();
}

// Neither awoken() nor a disabled Button matters here, so a true result does not promise that
// press() would deliver.
bool Pointer::has_handler(const Node& node) {
    for (const auto& c : node.components())
        if (!c->is_destroyed() && dynamic_cast<const PointerHandler*>(c.get()))
            return true;
    return false;
}

bool Pointer::press(Node& node, bool pressed) {
    return deliver(node, [&](PointerHandler& h) { h.on_press(pressed); });
}

bool Pointer::click(Node& node) {
    return deliver(node, [](PointerHandler& h) { h.on_click(); });
}

bool Pointer::double_click(Node& node) {
    return deliver(node, [](PointerHandler& h) { h.on_double_click(); });
}

bool Pointer::tap(Node& node) {
    if (!accepts_events(node))
        return false;
    // A handler may destroy the node, after which the Ref reads empty and the remaining steps are
    // skipped. Each step also asks accepts_events() again, so a Button disabled by the press gets
    // no click, yet the tap still counts as taken.
    Ref<Node> ref(&node);
    press(node, true);
    if (ref)
        press(node, false);
    if (ref)
        click(node);
    return true;
}

void Pointer::hover(Scene& scene, Node* node) {
    Node* old = scene.hovered();
    if (old == node)
        return;
    // Recorded before the handlers run, so a handler that asks the scene for the hovered node
    // already gets the new one.
    scene.set_hovered(node);
    if (old)
        deliver(*old, [](PointerHandler& h) { h.on_hover(false); });
    if (node)
        deliver(*node, [](PointerHandler& h) { h.on_hover(true); });
}

void Pointer::back_key(Scene& scene) {
    // A handler may add roots; walk by index over what is there now.
    const std::size_t n = scene.roots().size();
    for (std::size_t i = 0; i < n && i < scene.roots().size(); ++i) {
        Node& root = *scene.roots()[i];
        if (!root.is_destroyed())
            root.broadcast_message("OnBackKey");
    }
}

}  // namespace bac::platform
