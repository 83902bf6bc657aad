/*
 * Checks the node tree of a scene: lookup by name and path, copies made from templates, delayed
 * destruction, enable and disable callbacks, transforms, reparenting and toggle groups. Holder is
 * the probe for the life cycle: its overrides append to a log that the test owns, so a test can
 * compare the order of calls with a fixed list. Some effects show at once, while start calls and
 * the removal of destroyed nodes wait for env.step, so the place of each step between the checks
 * matters.
 */
#include <gtest/gtest.h>

#include "platform/Label.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "platform/Toggle.h"
#include "platform/headless/HeadlessEnv.h"

using namespace bac::platform;

namespace {

// Holds a reference into its own subtree and a callback list, to show what a copy gets.
class Holder : public Cloneable<Holder, Behaviour> {
  public:
    static constexpr const char* kType = "Holder";
    Ref<Label> label;
    CallbackList<> hooks;
    // Set by tests that watch callbacks. While it is null, note() records nothing, as in the
    // instantiate test.
    std::vector<std::string>* log = nullptr;
    // Swaps a label inside the copied subtree for its counterpart in the copy. The instantiate
    // test relies on this when it compares the copied holder's label with the copied face's.
    void remap(const CloneMap& map) override { map.remap(label); }
    void on_enable() override { note("enable"); }
    void on_disable() override { note("disable"); }
    void start() override { note("start"); }
    void on_destroy() override { note("destroy"); }
    // Puts the node's name in front, so several holders can share one log: disabling node a gives
    // "a:disable".
    void note(const std::string& what) {
        if (log)
            log->push_back(node().name() + ":" + what);
    }
};

TEST(SceneTree, FindsByNameAnywhereAndByPathBelow) {
    HeadlessEnv env;
    Node& root = env.scene.create_root("Canvas");
    Node& room = root.add_child("PanelRoom");
    Node& top = room.add_child("roomTop");
    Node& label = top.add_child("labelNo");
    room.set_active(false);  // hidden panels are still found

    // The first segment may match at any depth, so the path need not begin at the root Canvas.
    EXPECT_EQ(env.scene.find("PanelRoom"), &room);
    EXPECT_EQ(env.scene.find("PanelRoom/roomTop/labelNo"), &label);
    EXPECT_EQ(room.find("roomTop/labelNo"), &label);
    EXPECT_EQ(env.scene.find("Canvas/PanelRoom/roomTop"), &top);
    // An empty path or an empty segment finds nothing, and neither does a path that runs from
    // child to parent.
    for (const char* bad : {"", "/", "PanelRoom/", "PanelRoom//labelNo", "roomTop/nothing",
                            "labelNo/roomTop", "Nothing"})
        EXPECT_EQ(env.scene.find(bad), nullptr) << bad;
    // Path segments descend only through direct children.
    EXPECT_EQ(room.find("labelNo"), nullptr);
    EXPECT_EQ(room.find_descendant("labelNo"), &label);
    EXPECT_EQ(label.path(), "Canvas/PanelRoom/roomTop/labelNo");
}

// The first Panel has no child, so the search has to go on to the next node of that name instead
// of giving up when Ok is missing.
TEST(SceneTree, SecondNodeOfTheSameNameIsFoundWhenOnlyItHasThePath) {
    HeadlessEnv env;
    env.scene.create_root("Panel");
    Node& second = env.scene.create_root("Panel");
    Node& ok = second.add_child("Ok");
    EXPECT_EQ(env.scene.find("Panel/Ok"), &ok);
}

TEST(SceneTree, InstantiateCopiesTheSubtreeWithItsComponentsAndInnerReferences) {
    HeadlessEnv env;
    Node& tmpl = env.scene.create_template("Chip");
    tmpl.set_local_scale({2, 2, 1});
    Node& face = tmpl.add_child("face");
    face.add<Label>().set_text("100");
    face.set_active(false);
    auto& holder = tmpl.add<Holder>();
    holder.label = face.get<Label>();
    int fired = 0;
    holder.hooks.add([&] { ++fired; });

    Node& parent = env.scene.create_root("parent");
    Node& copy = env.scene.instantiate(tmpl, &parent);

    EXPECT_EQ(copy.name(), "Chip(Clone)");
    EXPECT_EQ(env.scene.find("Chip(Clone)"), &copy);
    EXPECT_EQ(env.scene.find("Chip"), nullptr);  // templates live outside the tree
    EXPECT_EQ(copy.parent(), &parent);
    EXPECT_EQ(copy.local_scale(), (Vec3{2, 2, 1}));
    Node* copied_face = copy.find("face");
    // Stops the test here on null, because the next lines dereference the pointer.
    ASSERT_NE(copied_face, nullptr);
    EXPECT_FALSE(copied_face->active_self());
    auto* copied_holder = copy.get<Holder>();
    ASSERT_NE(copied_holder, nullptr);
    EXPECT_EQ(copied_holder->label.get(), copied_face->get<Label>());
    EXPECT_EQ(copied_holder->label->text(), "100");
    // Callbacks bound to the original do not come along.
    copied_holder->hooks();
    EXPECT_EQ(fired, 0);
    // The copy is independent of the template.
    copied_face->get<Label>()->set_text("500");
    EXPECT_EQ(face.get<Label>()->text(), "100");
}

TEST(SceneTree, DestroyIsDeferredButHidesTheNodeAtOnce) {
    HeadlessEnv env;
    std::vector<std::string> log;
    Node& root = env.scene.create_root("root");
    for (const char* n : {"a", "b", "c"}) {
        auto& h = root.add_child(n).add<Holder>();
        h.log = &log;
    }
    // Lets the enable and start calls happen first, so that after the clear the log holds only
    // what destruction adds.
    env.step(0.016);
    log.clear();

    Ref<Node> b = root.find("b");
    Ref<Holder> hb = b->get<Holder>();
    // Destroying every child while walking the children is safe: removal waits.
    for (auto& ch : root.children())
        env.scene.destroy(*ch);
    EXPECT_EQ(root.child_count(), 3u);
    // References turn false as soon as destroy is called, although the nodes still count as
    // children until the next step.
    EXPECT_FALSE(b);
    EXPECT_FALSE(hb);
    EXPECT_EQ(env.scene.find("b"), nullptr);
    EXPECT_TRUE(log.empty());

    env.step(0.016);
    EXPECT_EQ(root.child_count(), 0u);
    // Each node gets its disable and destroy together before the next sibling's turn.
    EXPECT_EQ(log, (std::vector<std::string>{"a:disable", "a:destroy", "b:disable", "b:destroy",
                                             "c:disable", "c:destroy"}));
}

TEST(SceneTree, EnableAndDisableFollowTheHierarchy) {
    HeadlessEnv env;
    std::vector<std::string> log;
    Node& panel = env.scene.create_root("panel");
    Node& inner = panel.add_child("inner");
    inner.add<Holder>().log = &log;
    panel.set_active(false);
    env.step(0.016);
    EXPECT_TRUE(log.empty());  // never active, never started

    // Enable is logged inside set_active, while start waits for the next step.
    panel.set_active(true);
    EXPECT_EQ(log, (std::vector<std::string>{"inner:enable"}));
    env.step(0.016);
    inner.set_active(false);
    inner.set_active(false);
    panel.set_active(false);  // inner already inactive: nothing more
    inner.set_active(true);   // still hidden by panel
    panel.set_active(true);
    // Of the five calls since the last step, only the first and the last change whether inner is
    // active in the hierarchy, so they alone add entries: one disable and one enable.
    EXPECT_EQ(log, (std::vector<std::string>{"inner:enable", "inner:start", "inner:disable",
                                             "inner:enable"}));
}

TEST(SceneTree, WorldPositionComposesParentTransforms) {
    HeadlessEnv env;
    Node& p = env.scene.create_root("p");
    p.set_local_position({100, 0, 0});
    p.set_local_rotation({0, 0, 90});
    p.set_local_scale({2, 2, 2});
    Node& c = p.add_child("c");
    c.set_local_position({10, 0, 0});
    // Scale, then rotation, then translation: (10, 0, 0) doubles to (20, 0, 0), turns by 90
    // degrees to (0, 20, 0) and moves to (100, 20, 0).
    Vec3 w = c.world_position();
    EXPECT_NEAR(w.x, 100, 1e-4);
    EXPECT_NEAR(w.y, 20, 1e-4);
    // The inverse runs backwards: minus the parent position gives (0, 40, 0), turned back (40, 0,
    // 0), halved (20, 0, 0).
    c.set_world_position({100, 40, 0});
    EXPECT_NEAR(c.local_position().x, 20, 1e-4);
    EXPECT_NEAR(c.local_position().y, 0, 1e-4);
}

TEST(SceneTree, ReparentingRefusesCyclesAndMovesOwnership) {
    HeadlessEnv env;
    Node& a = env.scene.create_root("a");
    Node& b = a.add_child("b");
    // Here a would become a child of its own child. The call is ignored and a stays a root.
    a.set_parent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    b.set_parent(nullptr);
    EXPECT_EQ(a.child_count(), 0u);
    EXPECT_EQ(env.scene.roots().size(), 2u);
    EXPECT_EQ(env.scene.find("b"), &b);
}

TEST(SceneTree, ToggleGroupKeepsAtMostOneOn) {
    HeadlessEnv env;
    Node& root = env.scene.create_root("chips");
    std::vector<Toggle*> t;
    for (int i = 0; i < 3; ++i) {
        auto& tg = root.add_child("chip" + std::to_string(i)).add<Toggle>();
        tg.set_group(1);
        t.push_back(&tg);
    }
    auto& other = root.add_child("other").add<Toggle>();
    other.set_group(2);
    other.set_on(true);
    std::vector<std::string> changes;
    t[0]->on_change.add([&](bool on) { changes.push_back(on ? "0 on" : "0 off"); });

    t[0]->set_on(true);
    // Switching chip1 on switches chip0 off and notifies chip0's listener, but leaves the toggle
    // in group 2 alone.
    t[1]->set_on(true);
    EXPECT_FALSE(t[0]->is_on());
    EXPECT_TRUE(t[1]->is_on());
    EXPECT_TRUE(other.is_on());
    t[1]->set_on(false);  // none on is allowed
    for (auto* x : t)
        EXPECT_FALSE(x->is_on());
    EXPECT_EQ(changes, (std::vector<std::string>{"0 on", "0 off"}));
}

}  // namespace
