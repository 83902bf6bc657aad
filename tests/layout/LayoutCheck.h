#pragma once
// The rules a finished screen keeps, checked on what a frame drew: every text inside its box,
// whole and on the screen; no two texts, and no text and a control, over each other; no text
// or control partly under a picture; no two controls over each other; and an open modal panel
// drawn over everything else and the only taker of taps. The scene lets a node (and its
// subtree) lie over others by marking it layered.

#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/FrameLayout.h"

namespace bac::test::layout {

// What a frame drew (the window's record of it), and the node whose control takes a tap at a
// screen point, or nullptr.
struct Frame {
    const platform::sdl::FrameLayout* shown = nullptr;
    std::function<const platform::Node*(float x, float y)> taker;
};

// What breaks the rules, one line each. `modal` names the panel that must be the open modal
// panel on top (empty: none is expected).
std::vector<std::string> check_frame(const Frame& frame, const std::string& modal);

}  // namespace bac::test::layout
