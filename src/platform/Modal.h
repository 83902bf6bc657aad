#pragma once
// Markers that a scene puts on panels for the window.
//
// Modal: a panel that takes the screen while it is open. The window draws it over everything
// else, whatever its place in the tree, with a dimmer over what lies beneath that takes every
// tap outside the panel. Open modal panels stack in tree order: the last one is on top.
//
// Overlay: a message that shows over every screen, modal panels included, without a dimmer and
// without taking taps (a timed pop-up that tells the outcome of what an open panel asked for).
//
// Layered: the node and its subtree may lie over other texts and controls by design (a banner
// over the table, a marker over a betting spot); the layout check lets them.

#include "platform/Component.h"

namespace bac::platform {

class Modal : public Cloneable<Modal, Component> {
  public:
    static constexpr const char* kType = "Modal";
    // How dark the dimmer makes what lies beneath.
    static constexpr float kDim = 0.6f;
};

class Overlay : public Cloneable<Overlay, Component> {
  public:
    static constexpr const char* kType = "Overlay";
};

class Layered : public Cloneable<Layered, Component> {
  public:
    static constexpr const char* kType = "Layered";
};

}  // namespace bac::platform
