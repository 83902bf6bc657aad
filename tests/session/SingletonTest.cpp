/*
 * Exercises the ways a scene hands out a service: made on demand on a shared host node, looked up
 * on a host that must already exist, or registered by the component itself when it is added. Small
 * local types stand in for real services, and each test builds its own HeadlessEnv, which owns the
 * scene, the nodes and the loop. The tests follow the instance through creation, destruction and
 * quitting, checking pointers, component counts and log lines. The last test sends messages
 * through the Singletons registry and empties it.
 */
#include <gtest/gtest.h>

#include "platform/SingletonHost.h"
#include "platform/headless/HeadlessEnv.h"
#include "session/SingletonBase.h"
#include "session/Singletons.h"
#include "support/LogCapture.h"
#include "ui/Global.h"

using namespace bac::session;
using namespace bac::platform;
using bac::ui::Global;

namespace {

// A second service on the same host, as the notice loader is beside Global.
class Neighbour : public Cloneable<Neighbour, Behaviour> {
  public:
    static constexpr const char* kType = "Neighbour";
    // Uses the host name Global is found under as well, which is why both end up as components of
    // one node.
    static Neighbour* Inst(Scene& s) {
        return find_or_create_host_component<Neighbour>(s, "__Singleton");
    }
};

// A service that belongs to a scene object and is never made by its accessor.
class Controller : public Cloneable<Controller, Behaviour> {
  public:
    static constexpr const char* kType = "Controller";
    // Looks up and never creates. The SceneOwnedServiceIsTakenNeverMade test pins the two ways to
    // fail: no host node throws SingletonHostMissing, a host without the component gives null.
    static Controller* Inst(Scene& s) {
        return find_host_component<Controller>(s, "SingletonGame");
    }
};

// Each test uses its own type, so that nothing of one could leak into another.
template <int N>
class Plugin : public Cloneable<Plugin<N>, SingletonBase<Plugin<N>>> {
  public:
    // The name is the same for every N, so log lines say 'Plugin' whichever instantiation wrote
    // them.
    static constexpr const char* kType = "Plugin";
};

int count_components(Node& n) {
    return static_cast<int>(n.components().size());
}

TEST(Singleton, MadeOnDemandServicesShareOneHost) {
    HeadlessEnv env;
    Global* a = Global::Inst(env.context);
    Global* b = Global::Inst(env.scene);
    EXPECT_EQ(a, b);
    Node* host = env.scene.find("__Singleton");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(count_components(*host), 1);
    Neighbour* n = Neighbour::Inst(env.scene);
    EXPECT_EQ(&n->node(), host);
    EXPECT_EQ(count_components(*host), 2);
    EXPECT_EQ(env.scene.roots().size(), 1u);
    // Quitting clears the cached Global; the next access adds a fresh one to the same host.
    env.loop.quit();
    Global* c = Global::Inst(env.scene);
    EXPECT_NE(c, nullptr);
    EXPECT_EQ(&c->node(), host);
    // The old Global stays on the node, since only the cache was cleared: old Global, Neighbour
    // and new Global make 3.
    EXPECT_EQ(count_components(*host), 3);
}

TEST(Singleton, ADestroyedInstanceIsEmptyAndFoundAgain) {
    HeadlessEnv env;
    Global* first = Global::Inst(env.scene);
    env.scene.destroy(first->node());
    env.step(0.016);
    Global* second = Global::Inst(env.scene);
    // The pointer in first is dead by now and must not be used. Comparing it with second would
    // prove nothing, as a new object may get the same address.
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(env.scene.find("__Singleton"));
    EXPECT_EQ(host_component_cache<Global>(env.scene).get(), second);
}

TEST(Singleton, SceneOwnedServiceIsTakenNeverMade) {
    {
        // The inner scope ends this scene before the next one is built.
        HeadlessEnv env;
        EXPECT_THROW(Controller::Inst(env.scene), SingletonHostMissing);
        env.scene.create_root("SingletonGame");
        EXPECT_EQ(Controller::Inst(env.scene), nullptr);  // host without the component
        // The failed lookup must not have added anything to the host.
        EXPECT_EQ(count_components(env.at("SingletonGame")), 0);
        auto& c = env.at("SingletonGame").add<Controller>();
        EXPECT_EQ(Controller::Inst(env.scene), &c);
    }
    // The scene is gone: the cache reads as empty and a new scene's controller is taken.
    HeadlessEnv env;
    auto& c = env.scene.create_root("SingletonGame").add<Controller>();
    EXPECT_EQ(Controller::Inst(env.scene), &c);
}

TEST(SingletonBase, HandsOutTheFirstRegisteredComponentOnly) {
    bac::test::LogCapture log{spdlog::level::info};
    HeadlessEnv env;
    EXPECT_EQ(Plugin<1>::Inst(env.scene), nullptr);  // none yet, and no warning
    EXPECT_TRUE(log.lines().empty());
    auto& first = env.scene.create_root("a").add<Plugin<1>>();
    auto& second = env.scene.create_root("b").add<Plugin<1>>();
    EXPECT_EQ(Plugin<1>::Inst(env.scene), &first);
    env.scene.destroy(second.node());
    env.step(0.016);
    // Each destroy is followed by one step before the instance is asked for again.
    EXPECT_EQ(Plugin<1>::Inst(env.scene), &first);  // another component's end leaves the instance
    env.scene.destroy(first.node());
    env.step(0.016);
    EXPECT_EQ(Plugin<1>::Get(env.scene), nullptr);
    auto lines = log.lines();
    // The lookup that found nothing logged no line, so these two come from what followed. ASSERT
    // keeps lines[0] from being read out of an empty vector.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Singleton Instance 'Plugin' destroy."), std::string::npos);
}

TEST(SingletonBase, RefusesDuringQuitWithAWarningPerCall) {
    bac::test::LogCapture log{spdlog::level::info};
    HeadlessEnv env;
    auto& kept = env.scene.create_root("kept").add<Plugin<2>>();
    env.loop.quit();
    EXPECT_TRUE(Plugin<2>::state(env.scene).applicationIsQuitting);
    EXPECT_EQ(Plugin<2>::Inst(env.scene), &kept);  // what it has it still hands out
    env.scene.destroy(kept.node());
    env.step(0.016);
    // Counted after the destroy, which may log lines of its own, so that the difference below
    // belongs to the two refused calls alone: one warning per call, not one per quit.
    const auto before = log.lines().size();
    EXPECT_EQ(Plugin<2>::Inst(env.scene), nullptr);
    EXPECT_EQ(Plugin<2>::Inst(env.scene), nullptr);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_NE(lines.back().find("Singleton Instance 'Plugin' already destroyed on application "
                                "quit. Won't create again - returning null."),
              std::string::npos);
}

// Writes down each message as "node name, message, parameter". The heard pointer has to be set
// before a message arrives, because it is used without a check; the test sets it before
// registry.Add, which already sends one. A parameter that is not a std::string makes any_cast
// throw.
class Listener : public Cloneable<Listener, Component> {
  public:
    static constexpr const char* kType = "Listener";
    std::vector<std::string>* heard = nullptr;
    void receive_message(std::string_view name, const std::any* param) override {
        std::string p = param ? std::any_cast<std::string>(*param) : "";
        heard->push_back(node().name() + " " + std::string(name) + " " + p);
    }
};

TEST(Singletons, BroadcastReachesEachHostAndItsChildren) {
    HeadlessEnv env;
    Singletons& registry = Singletons::Inst(env.scene);
    std::vector<std::string> heard;
    Node& a = env.scene.create_root("A");
    a.add<Listener>().heard = &heard;
    a.add_child("child").add<Listener>().heard = &heard;
    registry.Add(*a.get<Listener>());
    // Add itself announces the newcomer, to its own node first and then to the child, with the
    // type name as parameter.
    EXPECT_EQ(heard, (std::vector<std::string>{"A CreateSingleton Listener",
                                               "child CreateSingleton Listener"}));
    Node& b = env.scene.create_root("B");
    b.add<Listener>().heard = &heard;
    registry.Add(*b.get<Listener>());
    // Drops the messages caused by adding A and B, so that only the Ping is counted.
    heard.clear();
    registry.BroadcastMessage("Ping", std::any(std::string("x")));
    // One each for A, A's child and B. The child was never added itself and is reached through A.
    EXPECT_EQ(heard.size(), 3u);

    // Excluding every registered object destroys nothing but still empties the list.
    std::vector<std::string> all = {"A", "B"};
    registry.DestroyAll(&all);
    EXPECT_TRUE(registry.singletons.empty());
    EXPECT_NE(env.scene.find("A"), nullptr);
    EXPECT_NE(env.scene.find("B"), nullptr);

    // The previous DestroyAll emptied the list although both nodes lived on, so they have to be
    // added again.
    registry.Add(*a.get<Listener>());
    registry.Add(*b.get<Listener>());
    std::vector<std::string> keep_b = {"B"};
    registry.DestroyAll(&keep_b);
    // A can no longer be found straight after the call, with no step in between.
    EXPECT_EQ(env.scene.find("A"), nullptr);
    EXPECT_NE(env.scene.find("B"), nullptr);
    registry.Add(*b.get<Listener>());
    registry.DestroyAll(nullptr);  // no list: nothing destroyed
    EXPECT_NE(env.scene.find("B"), nullptr);
    EXPECT_TRUE(registry.singletons.empty());
}

}  // namespace
