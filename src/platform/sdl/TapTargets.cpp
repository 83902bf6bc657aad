/*
 * Finds which area of the last frame a point falls on, walking from the topmost down and testing
 * kind, node state, clip and quad in turn.
 */
#include "platform/sdl/TapTargets.h"

#include <cmath>

#include "platform/Node.h"
#include "platform/Pointer.h"
#include "platform/Toggle.h"

namespace bac::platform::sdl {

bool quad_contains(const ScreenQuad& q, float x, float y) {
    // Same side of every edge (either winding, since a mirrored scale flips it).
    int pos = 0, neg = 0;
    // In the square (0,0), (10,0), (10,10), (0,10), the point (5,5) gives 50 on each edge, while
    // (15,5) gives 50 on the first and -50 on the second, so it is outside.
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint a = q[std::size_t(i)], b = q[std::size_t((i + 1) % 4)];
        const float cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        pos += cross > 0;
        neg += cross < 0;
    }
    return pos == 0 || neg == 0;
}

const TapTarget* TapTargets::hit(float x, float y, bool scroll_views) const {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        const bool blocker = it->kind == TapKind::Blocker;
        // A blocker passes this filter in both searches, so it can also stop the one for scroll
        // views.
        if (!blocker && (it->kind == TapKind::ScrollView) != scroll_views)
            continue;
        Node* n = it->node.get();
        if (!n || !Pointer::accepts_events(*n))
            continue;
        if (it->kind == TapKind::Toggle) {
            auto* t = n->get<Toggle>();
            if (t && !t->is_enabled())
                continue;
        }
        // A plain cast would turn -0.5 into 0 and put the point inside a clip that starts at 0.
        const SDL_Point p{int(std::floor(x)), int(std::floor(y))};
        if (!SDL_PointInRect(&p, &it->clip))
            continue;
        if (quad_contains(it->quad, x, y))
            return blocker && scroll_views ? nullptr : &*it;
    }
    return nullptr;
}

const TapTarget* TapTargets::area_of(const Node& node) const {
    for (const TapTarget& t : targets_)
        if (t.node.get() == &node)
            return &t;
    return nullptr;
}

}  // namespace bac::platform::sdl
