#pragma once
// A frame as the walk of the tree gathers it: one command per quad, in drawing order, carrying
// what the damage tracking needs to match it with the last frame's. Also the screen geometry
// that the walk, the damage tracking and the painter share; the small helpers are inline since
// they run for every quad of every frame.

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/Math.h"

namespace bac::platform {
class Node;
}

namespace bac::platform::sdl {

struct SpriteEntry;

// The logical screen: 1280 x 720, origin in the middle, y upwards (scene units are pixels).
inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 720;
inline constexpr SDL_Rect kScreen{0, 0, kScreenWidth, kScreenHeight};
// Far beyond any screen: a quad's box before any clip.
inline constexpr SDL_Rect kAnywhere{-(1 << 20), -(1 << 20), 1 << 21, 1 << 21};
// A packed colour modulation that changes nothing.
inline constexpr std::uint32_t kNoTint = 0xFFFFFFFF;

// Screen corners of a quad: top left, top right, bottom right, bottom left of its local
// rectangle, wherever the transform takes them.
using ScreenQuad = std::array<SDL_FPoint, 4>;

inline SDL_FPoint to_screen(Vec3 world) {
    return {kScreenWidth / 2.0f + world.x, kScreenHeight / 2.0f - world.y};
}

inline std::uint32_t pack(SDL_Color c) {
    return std::uint32_t(c.a) << 24 | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
}

inline bool same_colour(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline bool same_rect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

inline bool same_quad(const ScreenQuad& a, const ScreenQuad& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

inline SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{};
    if (!SDL_IntersectRect(&a, &b, &out))
        return {0, 0, 0, 0};
    return out;
}

// An axis-aligned, unmirrored rectangle: what the blitter can draw.
inline bool upright(const ScreenQuad& q) {
    return q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x &&
           q[0].x < q[1].x && q[0].y < q[3].y;
}

// The pixel rectangle the software blitter fills for an upright quad: it truncates the corner
// and the size.
inline SDL_Rect blit_rect(const ScreenQuad& q) {
    return {int(q[0].x), int(q[0].y), std::max(int(q[1].x - q[0].x), 1),
            std::max(int(q[3].y - q[0].y), 1)};
}

// The least and greatest corner coordinates of a quad.
struct QuadBounds {
    float x0, y0, x1, y1;
};
inline QuadBounds bounds(const ScreenQuad& q) {
    QuadBounds b{q[0].x, q[0].y, q[0].x, q[0].y};
    for (auto& p : q) {
        b.x0 = std::min(b.x0, p.x);
        b.x1 = std::max(b.x1, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// Pixels a quad may touch (with a pixel to spare), within its clip.
inline SDL_Rect touched(const ScreenQuad& q, const SDL_Rect& clip) {
    const QuadBounds b = bounds(q);
    // Far off screen (or not a number): the clip bounds it anyway.
    auto bound = [](float v) { return std::isfinite(v) ? std::clamp(v, -1e6f, 1e6f) : 0.0f; };
    const int ix0 = int(std::floor(bound(b.x0))) - 1, iy0 = int(std::floor(bound(b.y0))) - 1;
    const int ix1 = int(std::ceil(bound(b.x1))) + 1, iy1 = int(std::ceil(bound(b.y1))) + 1;
    return intersect({ix0, iy0, ix1 - ix0, iy1 - iy0}, clip);
}

// One quad to draw, as gathered by the walk of the tree and run after it.
struct DrawCommand {
    SDL_Texture* tex = nullptr;          // nullptr: a solid colour
    std::uint64_t tex_id = 0;            // what the texture shows (a new id for new pixels)
    const SpriteEntry* entry = nullptr;  // the sprite, when tex is a sprite page
    int tex_w = 0, tex_h = 0;
    SDL_Rect src{};
    ScreenQuad q{};
    SDL_Color col{};
    bool opaque = false;
    SDL_Rect clip{};
    // Which quad this is from frame to frame: its node and its place among the node's.
    const Node* node = nullptr;
    std::uint32_t index = 0;
    SDL_Rect box{};       // the pixels it may touch
    bool steady = false;  // the kept frame shows it as it is

    // Equal parameters (the identity aside) draw equal pixels.
    bool operator==(const DrawCommand& o) const {
        return tex == o.tex && tex_id == o.tex_id && entry == o.entry && tex_w == o.tex_w &&
               tex_h == o.tex_h && same_rect(src, o.src) && same_rect(clip, o.clip) &&
               opaque == o.opaque && same_colour(col, o.col) && same_quad(q, o.q);
    }
};

}  // namespace bac::platform::sdl
