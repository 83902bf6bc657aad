// The hit test over the last frame's tap areas asks the tree, when the tap comes, whether the
// control under the point still takes it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Button.h"
#include "platform/Toggle.h"
#include "platform/headless/HeadlessEnv.h"
#include "platform/sdl/TapTargets.h"

namespace bac::platform::sdl::test {
namespace {

// Corners run clockwise on screen from the top left: square(50, 50, 100) gives (50, 50), (150,
// 50), (150, 150), (50, 150).
ScreenQuad square(float x, float y, float size) {
    return {SDL_FPoint{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

// Two overlapping buttons in a scene of their own. The member order matters: under and over are
// initialised through control(), which creates nodes in env, so env has to be declared before
// them.
struct Taps {
    HeadlessEnv env;
    TapTargets taps;
    Node& under = control("under");
    Node& over = control("over");

    Taps() {
        // Drawn in this order: "over" lies on "under" where they overlap, around (75, 75).
        taps.add(under, TapKind::Button, square(0, 0, 100), kScreen);
        taps.add(over, TapKind::Button, square(50, 50, 100), kScreen);
    }
    Node& control(const std::string& name) {
        Node& n = env.scene.create_root(name);
        n.add<Button>();
        return n;
    }
    // No hit becomes an empty name, so a case can state "nothing" as its expected text and needs
    // no null check.
    std::string hit(float x, float y, bool scroll_views) const {
        const TapTarget* t = taps.hit(x, y, scroll_views);
        return t ? t->node->name() : "";
    }
};

TEST(TapTargets, TheTopmostAreaWhoseNodeTakesTheTapNowGetsIt) {
    struct Case {
        const char* what;
        std::function<void(Taps&)> change;
        float x, y;
        bool scroll_views;
        const char* expect;
    };
    const Case cases[] = {
        {"the later of two lies on top", [](Taps&) {}, 75, 75, false, "over"},
        {"where only the first lies", [](Taps&) {}, 25, 25, false, "under"},
        {"outside every area", [](Taps&) {}, 300, 300, false, ""},
        {"the top one disabled since the frame",
         [](Taps& t) { t.over.get<Button>()->set_enabled(false); }, 75, 75, false, "under"},
        {"the top one hidden since", [](Taps& t) { t.over.set_active(false); }, 75, 75, false,
         "under"},
        {"the top one destroyed since", [](Taps& t) { t.env.scene.destroy(t.over); }, 75, 75, false,
         "under"},
        {"a disabled toggle on top",
         [](Taps& t) {
             // Created directly and not through control(), which would add a Button as well. The
             // toggle is on top at (75, 75) but disabled, so the tap falls through to "over".
             Node& n = t.env.scene.create_root("switch");
             n.add<Toggle>().set_enabled(false);
             t.taps.add(n, TapKind::Toggle, square(60, 60, 40), kScreen);
         },
         75, 75, false, "over"},
        {"an area cut by its scroll view's clip",
         [](Taps& t) {
             // The square spans 60 to 100 but the clip ends at 70, so (75, 75) lies inside the
             // area and outside its visible part.
             t.taps.add(t.control("clipped"), TapKind::Button, square(60, 60, 40),
                        SDL_Rect{0, 0, 70, 70});
         },
         75, 75, false, "over"},
        {"a mirrored area (corners the other way round)",
         [](Taps& t) {
             // The swaps reverse the winding: the corners become (100, 60), (60, 60), (60, 100),
             // (100, 100). A point test that relied on one winding would miss this area.
             ScreenQuad q = square(60, 60, 40);
             std::swap(q[0], q[1]);
             std::swap(q[2], q[3]);
             t.taps.add(t.control("mirrored"), TapKind::Button, q, kScreen);
         },
         75, 75, false, "mirrored"},
        {"a scroll view over the controls, asked for controls",
         [](Taps& t) {
             t.taps.add(t.control("list"), TapKind::ScrollView, square(0, 0, 400), kScreen);
         },
         75, 75, false, "over"},
        {"a scroll view under the controls, asked for scroll views",
         [](Taps& t) {
             Node& list = t.env.scene.create_root("list");
             t.taps.add(list, TapKind::ScrollView, square(0, 0, 400), kScreen);
         },
         75, 75, true, "list"},
    };
    for (const Case& c : cases) {
        Taps t;
        // The change comes after the two areas were recorded, so the hit must look at the nodes as
        // they are now. A new Taps per case keeps a disabled or destroyed node from reaching the
        // next one.
        c.change(t);
        EXPECT_EQ(t.hit(c.x, c.y, c.scroll_views), c.expect) << c.what;
    }
}

}  // namespace
}  // namespace bac::platform::sdl::test
