/*
 * Judges one drawn frame and returns a line of text for each layout fault found, with nothing kept
 * between calls. The items arrive in drawing order, so a higher index lies on top of a lower one,
 * and the rules lean on that order throughout. check_frame first finds the last dimmer and checks
 * the modal panel it belongs to, then leaves out what is covered, compares the remaining items in
 * pairs and finally compares pictures of neighbouring grid cells. The helpers before it do the
 * geometry on four-cornered quads, with a small tolerance for rounding, and the walks up the node
 * tree.
 */
#include "LayoutCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/Node.h"

namespace bac::test::layout {

namespace {

using Shown = platform::sdl::LayoutItem;
using Quad = platform::sdl::ScreenQuad;
using platform::sdl::TapKind;

// What lies under a picture drawn this way is hidden from the eye, wholly or in part.
bool solid(const Shown& s) {
    // An alpha of exactly 0.5 already counts. This is the looser test, used for faults between
    // pairs; hiding or backing another item needs the covering flag instead.
    return s.kind == Shown::Kind::Picture && s.alpha >= 0.5f;
}
bool covering(const Shown& s) {
    return s.kind == Shown::Kind::Picture && s.covering;
}
// Areas that other controls lie on.
bool backdrop(const Shown& s) {
    // These are controls by kind, yet texts and buttons are meant to lie on them, so the pair
    // rules and the opaque-backing rule skip them.
    return s.kind == Shown::Kind::Control &&
           (s.tap == TapKind::ScrollView || s.tap == TapKind::Blocker);
}

// Item coordinates and tap points have to be in this same space, since the screen quad, on_screen
// and the tap grid are built from it.
constexpr float kScreenW = 1280, kScreenH = 720;
// Edges that touch, or cross by a pixel of rounding, are not an overlap.
constexpr float kSlack = 1.5f;

// Starts at n itself and climbs to the root, so a mark on an ancestor holds for its whole subtree.
// A null n gives false.
bool marked(const platform::Node* n, std::string_view type) {
    for (; n; n = n->parent())
        for (const auto& c : n->components())
            if (!c->is_destroyed() && c->type_name() == type)
                return true;
    return false;
}

// Looks at n alone, not its ancestors, and n must not be null.
bool has(const platform::Node* n, std::string_view type) {
    for (const auto& c : n->components())
        if (!c->is_destroyed() && c->type_name() == type)
            return true;
    return false;
}

bool layered(const platform::Node* n) {
    return marked(n, "Layered");
}

// n is root or lies under it.
bool within(const platform::Node* n, const platform::Node* root) {
    // Compares by pointer. A null n is within nothing, which is how a tap that reaches no node
    // comes to count as outside the panel.
    for (; n; n = n->parent())
        if (n == root)
            return true;
    return false;
}

bool related(const platform::Node* a, const platform::Node* b) {
    return within(a, b) || within(b, a);
}

SDL_FPoint centre(const Quad& q) {
    return {(q[0].x + q[1].x + q[2].x + q[3].x) / 4, (q[0].y + q[1].y + q[2].y + q[3].y) / 4};
}

// The quad moved inwards (d > 0) or outwards (d < 0) by about d pixels at each corner.
Quad inset(const Quad& q, float d) {
    const SDL_FPoint c = centre(q);
    Quad out = q;
    for (auto& p : out) {
        const float dx = p.x - c.x, dy = p.y - c.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        // A corner that sits on the centre has no direction to move in, and dividing by its length
        // would fail.
        if (len <= 0)
            continue;
        // A corner of a square must travel d times the square root of 2 for its edges to move by
        // d. A 100 by 100 square with d = 1.5 has len 70.71 and k 0.97, so its half side goes from
        // 50 to 48.5. The clamp at 0 lets a tiny quad shrink to its centre instead of turning
        // inside out.
        const float k = std::max(0.0f, (len - d * 1.4142f) / len);
        p = {c.x + dx * k, c.y + dy * k};
    }
    return out;
}

// Separating axes of two convex quads: they overlap when none of the edges' normals parts them.
bool overlap(const Quad& a0, const Quad& b0) {
    // Both quads shrink, so the tolerance counts twice. Squares spanning 0 to 100 and 98 to 198
    // become 1.5 to 98.5 and 99.5 to 196.5, and no longer meet.
    const Quad a = inset(a0, kSlack), b = inset(b0, kSlack);
    auto parted = [](const Quad& p, const Quad& q) {
        for (int i = 0; i < 4; ++i) {
            const SDL_FPoint e0 = p[std::size_t(i)], e1 = p[std::size_t((i + 1) % 4)];
            const float nx = e0.y - e1.y, ny = e1.x - e0.x;
            // Two equal corners make an edge without a normal, which can part nothing.
            if (nx == 0 && ny == 0)
                continue;
            float pmin = INFINITY, pmax = -INFINITY, qmin = INFINITY, qmax = -INFINITY;
            for (const auto& v : p) {
                const float d = v.x * nx + v.y * ny;
                pmin = std::min(pmin, d);
                pmax = std::max(pmax, d);
            }
            for (const auto& v : q) {
                const float d = v.x * nx + v.y * ny;
                qmin = std::min(qmin, d);
                qmax = std::max(qmax, d);
            }
            // Projections that merely touch count as parted.
            if (pmax <= qmin || qmax <= pmin)
                return true;
        }
        return false;
    };
    // Both calls are needed: a turned quad may be parted from its neighbour along its own normals
    // alone.
    return !parted(a, b) && !parted(b, a);
}

// The point is inside when it lies on the same side of the four edges, whichever way round the
// corners run. A cross product of 0, a point on an edge line, counts for neither side and so does
// not exclude it.
bool inside_quad(const Quad& q, SDL_FPoint p) {
    int pos = 0, neg = 0;
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint a = q[std::size_t(i)], b = q[std::size_t((i + 1) % 4)];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        pos += cross > 0;
        neg += cross < 0;
    }
    return pos == 0 || neg == 0;
}

// Every corner of inner lies in outer (give or take the slack).
bool contains(const Quad& outer, const Quad& inner) {
    // Testing the corners is enough because the outer quad is convex: what lies between them is
    // then inside too.
    const Quad o = inset(outer, -kSlack);
    return std::all_of(inner.begin(), inner.end(), [&](SDL_FPoint p) { return inside_quad(o, p); });
}

// A quad's bounds, for a quick test before the exact one.
struct QuadBox {
    float x0, y0, x1, y1;
    bool meets(const QuadBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
QuadBox box_of(const Quad& q) {
    QuadBox b{q[0].x, q[0].y, q[0].x, q[0].y};
    for (const auto& p : q) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// What shows of an item's box: all of it, or the part inside the scroll view that cuts it.
Quad shown_box(const Shown& s) {
    if (!s.clipped)
        return s.box;
    const QuadBox b = box_of(s.box);
    const float x0 = std::max(b.x0, float(s.view.x)), y0 = std::max(b.y0, float(s.view.y));
    // The outer max keeps the box from inverting. With a view from 100 to 500 and an item from 600
    // to 700, x0 is 600 and x1 is raised from 500 to 600, leaving a box of no width.
    const float x1 = std::max(x0, std::min(b.x1, float(s.view.x + s.view.w)));
    const float y1 = std::max(y0, std::min(b.y1, float(s.view.y + s.view.h)));
    return Quad{SDL_FPoint{x0, y0}, SDL_FPoint{x1, y0}, SDL_FPoint{x1, y1}, SDL_FPoint{x0, y1}};
}

bool on_screen(const Quad& q) {
    return std::all_of(q.begin(), q.end(), [](SDL_FPoint p) {
        return p.x >= -kSlack && p.y >= -kSlack && p.x <= kScreenW + kSlack &&
               p.y <= kScreenH + kSlack;
    });
}

std::string name(const Shown& s) {
    std::string out = s.node ? s.node->path() : std::string("?");
    if (s.kind == Shown::Kind::Text) {
        std::string t = s.text;
        // Line breaks become blanks and long text is shortened, so that a report stays on one
        // line.
        for (char& c : t)
            if (c == '\n' || c == '\r')
                c = ' ';
        if (t.size() > 40)
            t = t.substr(0, 40) + "...";
        out += " \"" + t + "\"";
    }
    return out;
}

const char* what(const Shown& s) {
    switch (s.kind) {
        case Shown::Kind::Text:
            return "text";
        case Shown::Kind::Picture:
            return "picture";
        case Shown::Kind::Control:
            return "control";
        case Shown::Kind::Dimmer:
            return "dimmer";
    }
    return "?";
}

}  // namespace

// modal is the path of the panel expected on top, or empty when none should be open. A frame
// without a list of items is treated as an empty one, and an empty result means that no rule was
// broken.
std::vector<std::string> check_frame(const Frame& frame, const std::string& modal) {
    std::vector<std::string> out;
    static const platform::sdl::FrameLayout kNothing;
    const auto& all = frame.shown ? *frame.shown : kNothing;
    using K = Shown::Kind;

    // The open modal panel on top is the one whose dimmer was drawn last; what lies under the
    // dimmer is dimmed backdrop, out of the remaining rules.
    std::size_t first = 0;
    const platform::Node* panel = nullptr;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].kind == K::Dimmer) {
            // The loop runs on to the end so that the last dimmer wins: with dimmers at 4 and 9,
            // first ends as 10. Without a dimmer it stays 0 and the whole frame is judged.
            first = i + 1;
            panel = all[i].node;
        }
    const std::string panel_path = panel ? panel->path() : std::string();
    if (!modal.empty() && panel_path != modal)
        out.push_back(panel ? fmt::format("the modal panel on top is {}, not {}", panel_path, modal)
                            : fmt::format("{} is not an open modal panel over the screen", modal));
    if (modal.empty() && panel)
        out.push_back(
            fmt::format("modal panel {} is open over a screen that wants none", panel_path));

    if (panel) {
        std::set<std::string> reported;
        for (std::size_t i = first; i < all.size(); ++i)
            if (!within(all[i].node, panel) && reported.insert(name(all[i])).second)
                out.push_back(fmt::format("{} {} is drawn over the modal panel {}", what(all[i]),
                                          name(all[i]), panel_path));
        std::set<const platform::Node*> leaks;
        // Probes the middle of each 20-pixel square, 64 by 36 points.
        for (float y = 10; y < kScreenH; y += 20)
            for (float x = 10; x < kScreenW; x += 20) {
                const platform::Node* n = frame.taker ? frame.taker(x, y) : nullptr;
                // A node is reported at the first point that reaches it, and later points on it
                // are skipped. Null goes into the set as well, so "nothing" is reported once.
                if (within(n, panel) || !leaks.insert(n).second)
                    continue;
                out.push_back(
                    fmt::format("a tap at ({:.0f}, {:.0f}) reaches {} beneath the modal "
                                "panel {}",
                                x, y, n ? n->path() : std::string("nothing"), panel_path));
            }
        // The panel's own texts and controls lie on an opaque part of it.
        for (std::size_t i = first; i < all.size(); ++i) {
            const Shown& s = all[i];
            // A text that its scroll view cuts shows only inside the view.
            if ((s.kind != K::Text && s.kind != K::Control) || backdrop(s) || s.clipped)
                continue;
            bool backed = false;
            // The backing must be drawn after the dimmer and before the item, and one picture has
            // to hold the whole box; two that share it do not count.
            for (std::size_t j = first; j < i && !backed; ++j)
                backed = covering(all[j]) && contains(all[j].quad, s.box);
            if (!backed)
                out.push_back(
                    fmt::format("{} {} of the modal panel {} lies on no opaque part of it", what(s),
                                name(s), panel_path));
        }
    }

    // What a screen drawn over another, or an opaque overlay (a layered picture, such as a
    // banner shown for a while), covers wholly is out of sight. Under anything else it is a
    // fault.
    const Quad screen{SDL_FPoint{0, 0}, SDL_FPoint{kScreenW, 0}, SDL_FPoint{kScreenW, kScreenH},
                      SDL_FPoint{0, kScreenH}};
    // One later item must cover the box by itself. An opaque picture that is neither layered nor
    // as large as the screen hides nothing here, so the pair rules below still see what it covers.
    auto hidden = [&](std::size_t i) {
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if (covering(all[j]) && (layered(all[j].node) || contains(all[j].quad, screen)) &&
                contains(all[j].quad, all[i].box))
                return true;
        return false;
    };
    // Indices stay in drawing order, which lets the pair loop take the second item as the upper
    // one.
    std::vector<std::size_t> seen;
    for (std::size_t i = first; i < all.size(); ++i)
        if (all[i].kind != K::Dimmer && !hidden(i))
            seen.push_back(i);

    for (std::size_t a = 0; a < seen.size(); ++a) {
        const Shown& s = all[seen[a]];
        if (s.kind == K::Text) {
            if (!s.has_box)
                out.push_back(fmt::format("text {} has no box", name(s)));
            else if (!contains(s.box, s.quad))
                out.push_back(fmt::format("text {} runs out of its box", name(s)));
            if (s.cut)
                out.push_back(fmt::format("text {} is cut short", name(s)));
            if (!on_screen(s.quad) && !s.clipped)
                out.push_back(fmt::format("text {} runs off the screen", name(s)));
        }
        for (std::size_t b = a + 1; b < seen.size(); ++b) {
            const Shown& t = all[seen[b]];  // drawn after s
            // Layered items are meant to lie over others, and the items of one node belong
            // together.
            if (layered(s.node) || layered(t.node) || s.node == t.node)
                continue;
            if (!overlap(shown_box(s), shown_box(t)))
                continue;
            auto report = [&](const char* how) {
                out.push_back(
                    fmt::format("{} {} {} {} {}", what(s), name(s), how, what(t), name(t)));
            };
            const bool text_s = s.kind == K::Text, text_t = t.kind == K::Text;
            const bool control_s = s.kind == K::Control && !backdrop(s);
            const bool control_t = t.kind == K::Control && !backdrop(t);
            if (text_s && text_t) {
                report("overlaps");
            } else if ((text_s && control_t) || (control_s && text_t)) {
                const Shown& control = text_s ? t : s;
                const Shown& text = text_s ? s : t;
                // A text beneath the control in the node tree is its own label.
                if (!within(text.node, control.node))
                    report("overlaps");
            } else if (control_s && control_t) {
                if (!related(s.node, t.node))
                    report("overlaps");
            } else if (text_s && solid(t)) {
                // Reached with the picture drawn after the text; a picture under a text is plain
                // background and passes.
                if (!within(t.node, s.node))
                    report("is covered by");
            } else if ((control_s && solid(t)) || (solid(s) && control_t)) {
                const Shown& control = control_s ? s : t;
                const Shown& picture = control_s ? t : s;
                // Either may hold the other whole, as a button on a plate or an icon on a button
                // does. What is left is a picture that crosses the control's edge.
                if (!related(picture.node, control.node) && !contains(picture.quad, control.quad) &&
                    !contains(control.quad, picture.quad))
                    report("partly overlaps");
            }
        }
    }
    // The marks of a grid (a road's cells, the lobby's entries) keep to their own cells.
    struct InGrid {
        const Shown* shown;
        const platform::Node* cell;
        QuadBox box;
    };
    // A list searched by grid, not a map keyed by pointer, so reports come in drawing order and do
    // not depend on addresses.
    std::vector<std::pair<const platform::Node*, std::vector<InGrid>>> grids;
    for (std::size_t i : seen) {
        const Shown& p = all[i];
        if (p.kind != K::Picture || layered(p.node))
            continue;
        const platform::Node* cell = nullptr;
        // The cell is the ancestor, or the picture's node itself, whose parent carries the table.
        // The climb stops at the first such parent, so in nested tables the inner one counts.
        for (const platform::Node* n = p.node; n && n->parent(); n = n->parent())
            if (has(n->parent(), "TableLayout")) {
                cell = n;
                break;
            }
        if (!cell)
            continue;
        auto g = std::find_if(grids.begin(), grids.end(),
                              [&](const auto& e) { return e.first == cell->parent(); });
        // The insertion may move the list's storage, so g is taken anew from its result.
        if (g == grids.end())
            g = grids.insert(grids.end(), {cell->parent(), {}});
        g->second.push_back({&p, cell, box_of(p.quad)});
    }
    for (auto& [grid, items] : grids) {
        std::set<const platform::Node*> reported;
        for (std::size_t a = 0; a < items.size(); ++a)
            for (std::size_t b = a + 1; b < items.size(); ++b) {
                const InGrid &x = items[a], &y = items[b];
                // The bounds test spares the exact one for pairs that lie apart. A cell already
                // reported as the lower of a pair is skipped, so one misplaced cell does not flood
                // the result.
                if (x.cell == y.cell || !x.box.meets(y.box) || reported.count(x.cell))
                    continue;
                if (overlap(x.shown->quad, y.shown->quad)) {
                    reported.insert(x.cell);
                    out.push_back(fmt::format("picture {} runs into the next cell of its grid, {}",
                                              name(*x.shown), name(*y.shown)));
                }
            }
    }
    return out;
}

}  // namespace bac::test::layout
