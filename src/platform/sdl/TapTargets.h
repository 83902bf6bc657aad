#pragma once
// The areas of the last frame that take the pointer, and the hit test over them. The areas are
// where the frame drew the controls; whether a control still takes a tap is read from the tree
// when the tap comes, so a control hidden, disabled or destroyed since the frame lets the tap
// through to what lies under it.

#include <SDL.h>

#include <vector>

#include "platform/Tracked.h"
#include "platform/sdl/DrawCommand.h"

namespace bac::platform {
class Node;
}

namespace bac::platform::sdl {

// A blocker is the dimmer of a modal panel: it takes every tap that misses the panel's own
// controls and does nothing with it.
enum class TapKind { Button, Toggle, TextInput, Slider, ScrollView, Blocker };

struct TapTarget {
    Ref<Node> node;
    TapKind kind;
    ScreenQuad quad;  // screen corners
    SDL_Rect clip;    // the scroll view area it sits in (or the screen)
};

class TapTargets {
  public:
    void clear() { targets_.clear(); }
    // Taps act on the node; the walk that finds its area only reads it.
    void add(const Node& node, TapKind kind, const ScreenQuad& quad, const SDL_Rect& clip) {
        targets_.push_back(TapTarget{Ref<Node>(const_cast<Node*>(&node)), kind, quad, clip});
    }

    // The topmost area under a screen point whose node still takes events. Scroll views are
    // asked for apart from the controls, since a press goes to both. A modal panel's blocker
    // over the point ends both searches: the controls' gives the blocker, the scroll views'
    // nullptr.
    const TapTarget* hit(float x, float y, bool scroll_views) const;
    // The node's first area, or nullptr.
    const TapTarget* area_of(const Node& node) const;

  private:
    // In drawing order: the last is on top.
    std::vector<TapTarget> targets_;
};

// True when the point lies inside the convex quad.
bool quad_contains(const ScreenQuad& q, float x, float y);

}  // namespace bac::platform::sdl
