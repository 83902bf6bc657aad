/*
 * Sends simulated pointer events to widgets and reads back their callbacks, sizes, positions and
 * JSON description, without a renderer. Fixture serves the UIButtonDelegate tests: it puts one
 * delegate on a node, counts its calls in fired and steps once before the test acts. The other
 * tests build their own widgets and check rules such as text limits and the order of cells.
 */
#include <gtest/gtest.h>

#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/Pointer.h"
#include "platform/ScrollView.h"
#include "platform/Sprite.h"
#include "platform/TextInput.h"
#include "platform/UIButtonDelegate.h"
#include "platform/headless/HeadlessEnv.h"

using namespace bac::platform;
using Trigger = UIButtonDelegate::Trigger;

namespace {

// The members are initialised in order, env before the node and the node before its delegate. The
// callback captures this, so a Fixture must not be copied or moved.
struct Fixture {
    HeadlessEnv env;
    Node& btn = env.scene.create_root("btn");
    UIButtonDelegate& del = btn.add<UIButtonDelegate>();
    int fired = 0;
    Fixture(Trigger t) {
        del.trigger = t;
        del.SetInputDelegate([this](Node* n) {
            EXPECT_EQ(n, &btn);
            ++fired;
        });
        env.step(0.016);
    }
};

TEST(UIButtonDelegate, FiresOnlyOnItsOwnTrigger) {
    struct Case {
        Trigger trigger;
        // How many calls each gesture adds. The checks below sum them, because fired is never
        // reset within a case.
        int tap, double_click, hover_in_out;
    };
    // tap = press + release + click; hover = in then out.
    for (Case c : {Case{Trigger::OnClick, 1, 0, 0}, Case{Trigger::OnPress, 1, 0, 0},
                   Case{Trigger::OnRelease, 1, 0, 0}, Case{Trigger::OnDoubleClick, 0, 1, 0},
                   Case{Trigger::OnMouseOver, 0, 0, 1}, Case{Trigger::OnMouseOut, 0, 0, 1}}) {
        Fixture f(c.trigger);
        Pointer::tap(f.btn);
        EXPECT_EQ(f.fired, c.tap) << static_cast<int>(c.trigger);
        // Sends the double click alone, so a delegate set to OnClick gains nothing from it.
        Pointer::double_click(f.btn);
        EXPECT_EQ(f.fired, c.tap + c.double_click);
        Pointer::hover(f.env.scene, &f.btn);
        // Hovering over nothing is what takes the pointer off the button.
        Pointer::hover(f.env.scene, nullptr);
        EXPECT_EQ(f.fired, c.tap + c.double_click + c.hover_in_out);
    }
}

TEST(UIButtonDelegate, DisabledIgnoresTouchButExecuteDelegateStillRuns) {
    Fixture f(Trigger::OnClick);
    f.del.set_enabled(false);
    Pointer::tap(f.btn);
    EXPECT_EQ(f.fired, 0);
    // Calls the callbacks directly, past the enabled check that stopped the tap.
    f.del.ExecuteDelegate();
    EXPECT_EQ(f.fired, 1);
    // A disabled button on the node blocks every event, an inactive node too.
    f.del.set_enabled(true);
    auto& b = f.btn.add<Button>();
    b.set_enabled(false);
    EXPECT_FALSE(Pointer::tap(f.btn));
    b.set_enabled(true);
    f.btn.set_active(false);
    EXPECT_FALSE(Pointer::tap(f.btn));
    EXPECT_EQ(f.fired, 1);
}

TEST(UIButtonDelegate, CallbacksAddRemoveAndReplace) {
    Fixture f(Trigger::OnClick);
    std::string order;
    // The returned handle is the only way used here to remove a single callback. Once spent, it
    // removes nothing and gives false.
    auto a = f.del.AddInputDelegate([&](Node*) { order += "a"; });
    f.del.AddInputDelegate([&](Node*) { order += "b"; });
    f.del.ExecuteDelegate();
    EXPECT_EQ(order, "ab");
    EXPECT_TRUE(f.del.RemoveInputDelegate(a));
    EXPECT_FALSE(f.del.RemoveInputDelegate(a));
    f.del.ExecuteDelegate();
    EXPECT_EQ(order, "abb");
    EXPECT_EQ(f.fired, 2);
    // Clears all earlier callbacks, the fixture's counter among them, so fired stays at 2.
    f.del.SetInputDelegate([&](Node*) { order += "c"; });
    f.del.ExecuteDelegate();
    EXPECT_EQ(order, "abbc");
    EXPECT_EQ(f.fired, 2);
}

TEST(UIButtonDelegate, ReplaysHoverWhenEnabledAgain) {
    Fixture f(Trigger::OnMouseOut);
    Pointer::hover(f.env.scene, &f.btn);
    EXPECT_TRUE(f.del.mHighlighted);
    f.del.set_enabled(false);
    Pointer::hover(f.env.scene, nullptr);  // left while disabled: unheard
    EXPECT_EQ(f.fired, 0);
    // The delegate still holds its old highlight, but the pointer has left, so enabling it fires
    // the missed mouse-out.
    f.del.set_enabled(true);
    EXPECT_EQ(f.fired, 1);
    EXPECT_FALSE(f.del.mHighlighted);
}

TEST(Widgets, DescribeReportsTheFieldsARendererReads) {
    HeadlessEnv env;
    env.scene.set_sprite_size("chip100", {64, 48});
    Node& n = env.scene.create_root("chip");
    auto& s = n.add<Sprite>();
    s.set_sprite_name("chip100");
    EXPECT_TRUE(s.size_to_sprite());
    auto& b = n.add<Button>();
    b.set_normal_sprite("chip500");  // the look follows the button's sprite
    b.set_enabled(false);
    n.add_child("label").add<Label>().set_text("x");
    auto d = n.describe();
    EXPECT_EQ(d["name"], "chip");
    EXPECT_EQ(d["active"], true);
    EXPECT_EQ(d["sprite"], "chip500");
    // The sprite itself was not disabled: this value comes from the button on the same node.
    EXPECT_EQ(d["enabled"], false);
    EXPECT_EQ(d["width"], 64);
    EXPECT_EQ(d["height"], 48);
    EXPECT_EQ(d["components"], (nlohmann::json{"Sprite", "Button"}));
    EXPECT_EQ(env.scene.find("chip/label")->describe()["text"], "x");
    s.set_sprite_name("unknown");
    // An unknown name has no size to take, so the call fails and the former width stays.
    EXPECT_FALSE(s.size_to_sprite());
    EXPECT_EQ(s.width(), 64);
}

TEST(Widgets, TableLayoutPlacesChildrenInCreationOrder) {
    HeadlessEnv env;
    Node& grid = env.scene.create_root("grid");
    auto& t = grid.add<TableLayout>();
    t.set_columns(2);
    t.set_cell_size(10, 20);
    for (int i = 0; i < 5; ++i)
        grid.add_child(std::to_string(i));
    grid.find("1")->set_active(false);  // takes no cell
    // Four active children fill two columns: 0 and 2 in the first row, 3 and 4 in the second, at y
    // = -20 because rows grow downwards.
    t.reposition();
    const std::vector<std::pair<const char*, Vec3>> want = {
        {"0", {0, 0, 0}}, {"2", {10, 0, 0}}, {"3", {0, -20, 0}}, {"4", {10, -20, 0}}};
    for (auto& [name, pos] : want)
        EXPECT_EQ(grid.find(name)->local_position(), pos) << name;
}

TEST(Widgets, TextWidgetsKeepTheirLimits) {
    TextList list;
    list.set_max_lines(2);
    for (const char* l : {"a", "b", "c"})
        list.add(l);
    EXPECT_EQ(list.lines(), (std::vector<std::string>{"b", "c"}));
    TextInput in;
    // The limit counts bytes. The text below has 2 + 3 = 5, and a cut at 4 would split the last
    // character.
    in.set_max_length(4);
    int changes = 0;
    in.on_change.add([&](const std::string&) { ++changes; });
    in.set_text("ab\xea\xb0\x80");  // "ab" + one three-byte character: cut before it
    EXPECT_EQ(in.text(), "ab");
    // Equal to the text already held, so on_change is not called again.
    in.set_text("ab");
    EXPECT_EQ(changes, 1);
}

}  // namespace
