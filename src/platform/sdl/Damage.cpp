#include "platform/sdl/Damage.h"

#include <utility>

namespace bac::platform::sdl {

namespace {

// Beyond this many areas to paint again, their bounding box is painted.
constexpr std::size_t kDamageRects = 48;
// Painting again more than this share of the screen costs about what drawing everything does.
constexpr long kDamageMost = long(kScreenWidth) * kScreenHeight / 2;

}  // namespace

bool Damage::find(std::vector<DrawCommand>& cmds, std::size_t first, const PaintMode& mode) {
    areas_.clear();
    if (!valid_)
        return false;
    pair_up(cmds, first);
    if (areas_.empty())
        return true;
    merge();
    if (!grow_over_inexact(cmds, first, mode))
        return false;
    long area = 0;
    for (const SDL_Rect& r : areas_)
        area += long(r.w) * r.h;
    return area <= kDamageMost;
}

void Damage::pair_up(std::vector<DrawCommand>& cmds, std::size_t first) {
    // Both lists are in drawing order: walk them side by side. A quad of the same identity
    // and parameters in the same order draws the same; anything else is painted again where
    // it was and where it is.
    const std::vector<DrawCommand>& old = kept_;
    std::size_t i = kept_first_;
    bool indexed = false;
    auto pair = [&](const DrawCommand& was, DrawCommand& now) {
        if (was == now) {
            now.steady = true;
        } else {
            add(was.box);
            add(now.box);
        }
    };
    for (std::size_t j = first; j < cmds.size(); ++j) {
        DrawCommand& c = cmds[j];
        if (i < old.size() && old[i].node == c.node && old[i].index == c.index) {
            pair(old[i++], c);
            continue;
        }
        if (!indexed) {
            kept_at_.clear();
            for (std::size_t k = kept_first_; k < old.size(); ++k)
                kept_at_.try_emplace(Key{old[k].node, old[k].index}, k);
            indexed = true;
        }
        auto it = kept_at_.find(Key{c.node, c.index});
        if (it == kept_at_.end() || it->second < i) {
            // New, or moved later than quads it was drawn before.
            add(c.box);
            continue;
        }
        // The quads before it vanished (or moved later).
        for (; i < it->second; ++i)
            add(old[i].box);
        pair(old[i++], c);
    }
    for (; i < old.size(); ++i)
        add(old[i].box);
}

bool Damage::grow_over_inexact(const std::vector<DrawCommand>& cmds, std::size_t first,
                               const PaintMode& mode) {
    // Growing an area can bring it onto further such quads.
    for (int pass = 0;; ++pass) {
        bool grew = false;
        for (std::size_t j = first; j < cmds.size(); ++j) {
            const DrawCommand& c = cmds[j];
            if (c.box.w <= 0 || c.box.h <= 0 || clip_exact(c, mode))
                continue;
            for (const SDL_Rect& r : areas_) {
                SDL_Rect both{};
                if (SDL_IntersectRect(&c.box, &r, &both) && !same_rect(both, c.box)) {
                    areas_.push_back(c.box);
                    grew = true;
                    break;
                }
            }
        }
        if (!grew)
            return true;
        if (pass == 8)
            return false;
        merge();
    }
}

void Damage::merge() {
    if (areas_.size() > kDamageRects) {
        SDL_Rect all = areas_[0];
        for (const SDL_Rect& r : areas_)
            SDL_UnionRect(&all, &r, &all);
        areas_.assign(1, all);
        return;
    }
    // Overlapping areas would paint translucent quads twice: join them until none overlap.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t a = 0; a < areas_.size(); ++a)
            for (std::size_t b = a + 1; b < areas_.size();) {
                if (SDL_HasIntersection(&areas_[a], &areas_[b])) {
                    SDL_UnionRect(&areas_[a], &areas_[b], &areas_[a]);
                    areas_[b] = areas_.back();
                    areas_.pop_back();
                    joined = true;
                } else {
                    ++b;
                }
            }
    }
}

void Damage::keep(std::vector<DrawCommand>& cmds, std::size_t first) {
    valid_ = true;
    std::swap(kept_, cmds);
    kept_first_ = first;
}

}  // namespace bac::platform::sdl
