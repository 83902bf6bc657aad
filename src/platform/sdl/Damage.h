#pragma once
// Damage tracking of the kept frame: which areas of the screen must be painted again because a
// quad changed, appeared, vanished or moved in the drawing order since the frame that the kept
// one shows. Each quad is matched with the kept frame's by its node and its place among the
// node's quads.

#include <SDL.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/sdl/DrawCommand.h"
#include "platform/sdl/Painter.h"

namespace bac::platform::sdl {

class Damage {
  public:
    // Whether the kept frame shows a frame drawn before (false until the first one is kept).
    bool valid() const { return valid_; }
    // The areas where this frame's commands from `first` on differ from the kept frame's, as
    // disjoint rectangles, and the commands the kept frame shows as they are marked steady;
    // false when drawing everything is as cheap or must be done.
    bool find(std::vector<DrawCommand>& cmds, std::size_t first, const PaintMode& mode);
    const std::vector<SDL_Rect>& areas() const { return areas_; }
    // The frame just drawn becomes the kept one. cmds gets the old commands' storage back, to
    // be refilled without allocating.
    void keep(std::vector<DrawCommand>& cmds, std::size_t first);

    // The commands the kept frame shows, from kept_first() on.
    const std::vector<DrawCommand>& kept() const { return kept_; }
    std::size_t kept_first() const { return kept_first_; }

  private:
    struct Key {
        const Node* node;
        std::uint32_t index;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.node) ^
                   (std::size_t(k.index) * 0x9E3779B97F4A7C15ull);
        }
    };

    void add(const SDL_Rect& box) {
        if (box.w > 0 && box.h > 0)
            areas_.push_back(box);
    }
    // Pairs this frame's quads with the kept frame's, adding the areas where they differ.
    void pair_up(std::vector<DrawCommand>& cmds, std::size_t first);
    // Quads that a smaller clip would draw differently are painted whole wherever the areas
    // touch them; false when that does not settle.
    bool grow_over_inexact(const std::vector<DrawCommand>& cmds, std::size_t first,
                           const PaintMode& mode);
    void merge();

    bool valid_ = false;
    std::vector<DrawCommand> kept_;
    std::size_t kept_first_ = 0;
    std::vector<SDL_Rect> areas_;
    std::unordered_map<Key, std::size_t, KeyHash> kept_at_;
};

}  // namespace bac::platform::sdl
