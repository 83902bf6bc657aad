#pragma once
// Delivers pointer events to the components of a node, as the window's input or the control
// channel reports them. A node that is inactive, destroyed or carries a disabled Button takes
// none.

namespace bac::platform {

class Node;
class Scene;

class Pointer {
  public:
    // Press, release and click, in that order. False when the node takes no events.
    static bool tap(Node& node);
    static bool press(Node& node, bool pressed);
    static bool click(Node& node);
    static bool double_click(Node& node);
    // Moves the pointer over node (nullptr: over nothing): the old node hears it leave, the
    // new one hears it enter.
    static void hover(Scene& scene, Node* node);
    static bool accepts_events(const Node& node);
    // True when a live component of the node answers pointer events (a tap does something).
    static bool has_handler(const Node& node);
    // The back key (Escape, the Android back key, the control channel's "key back"): the
    // message "OnBackKey" to every live root, for whichever panel answers it.
    static void back_key(Scene& scene);
};

}  // namespace bac::platform
