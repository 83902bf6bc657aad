#pragma once
// What a frame showed, for checks of the layout: each label's lines and box, each sprite, each
// area that takes taps and each modal panel's dimmer, by node and in drawing order. The walk
// writes it only when asked to (tests), so the game's frames pay nothing for it.

#include <string>
#include <vector>

#include "platform/sdl/DrawCommand.h"
#include "platform/sdl/TapTargets.h"

namespace bac::platform::sdl {

struct LayoutItem {
    enum class Kind { Text, Picture, Control, Dimmer };
    Kind kind = Kind::Picture;
    const Node* node = nullptr;
    // Text: where its lines were drawn; Picture: the sprite; Control: the area that takes taps;
    // Dimmer: the screen.
    ScreenQuad quad{};
    // Text: its box (where its lines were drawn when the label has none).
    ScreenQuad box{};
    bool has_box = false;
    bool cut = false;  // Text: shortened with an ellipsis
    // Text, Picture: cut by the edge of the scroll view it lies in, which shows it only within
    // `view`.
    bool clipped = false;
    SDL_Rect view{};
    std::string text;
    float alpha = 1;        // Picture: as drawn
    bool covering = false;  // Picture: opaque all over but maybe its rounded edge
    TapKind tap = TapKind::Button;
};

using FrameLayout = std::vector<LayoutItem>;

}  // namespace bac::platform::sdl
