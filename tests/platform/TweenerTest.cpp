/*
 * Checks when tweens start, update and complete, and what they leave on the nodes. Nothing moves
 * until advance() is called, and one call may carry several tweens through their whole life,
 * including tweens started by a callback on the way. Chain uses this for a long sequence whose
 * completion callbacks start the next motions, and notes each event with the tweener's own clock.
 * The tests after it take one rule at a time: replacement, destroyed nodes, time left over in a
 * step, order of simultaneous events, final values and easing curves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Scene.h"
#include "platform/Tweener.h"

using namespace bac::platform;

namespace {

struct Event {
    std::string what;
    double at;
    // Compares the times exactly, which the test of step sizes needs to show that its runs are
    // identical.
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << e.what << "@" << e.at;
}

// A card-like chain: deal along a path, turn, a slide with a fade beside it, then a timer.
struct Chain {
    // The order of these members matters: card is created from scene and cover from card while the
    // members are initialised. The callbacks capture this, so a Chain has to stay where it was
    // built.
    Scene scene;
    Tweener tw;
    Node& card = scene.create_root("card");
    Node& cover = card.add_child("cover");
    std::vector<Event> events;
    std::vector<float> fades;

    // Inside a callback the clock shows the event's own time, not the end of the step: with a
    // single 10 s step the first note still reads 0.3.
    void note(const std::string& what) { events.push_back({what, tw.time()}); }

    Chain() {
        scene.set_path("point1", {{0, 0, 0}, {50, 80, 0}, {100, 100, 0}});
        // Starts after the delay at 0.3 and completes at 0.3 + 0.5 = 0.8, the moment at which
        // turn() begins.
        tw.move_path(card, "point1",
                     {.delay = 0.3f,
                      .duration = 0.5f,
                      .on_start = [this] { note("deal start"); },
                      .on_complete =
                          [this] {
                              note("dealt");
                              turn();
                          }});
    }
    // Two quarter turns, the second started by the completion of the first: 0.8 + 0.25 = 1.05 for
    // the half turn and 1.3 for face up.
    void turn() {
        tw.rotate_to(card, {0, 90, 0}, {.duration = 0.25f, .on_complete = [this] {
                                            note("half turn");
                                            tw.rotate_to(card, {0, 180, 0},
                                                         {.duration = 0.25f, .on_complete = [this] {
                                                              note("face up");
                                                              squeeze();
                                                          }});
                                        }});
    }
    // Starts three tweens at 1.3 that run side by side. The slide begins at 2.3 and would end at
    // 3.8, the value reaches 0 at 4.3, and the wait ends at 1.3 + 1.0 + 1.3 = 3.6. There the
    // second slide takes over cover's x and completes at 3.9, so the first one never reports its
    // end.
    void squeeze() {
        tw.move_axis(cover, Axis::X, 40,
                     {.delay = 1.0f,
                      .duration = 1.5f,
                      .ease = Ease::Linear,
                      .on_start = [this] { note("slide"); },
                      .on_complete = [this] { note("slide done (never)"); }});
        // Moves no node: it only hands numbers from 2 down to 0 to on_update. The card is passed
        // as the node it belongs to.
        tw.value(&card, 2, 0,
                 {.duration = 3.0f,
                  .ease = Ease::Linear,
                  .on_update = [this](float v) { fades.push_back(v); },
                  .on_complete = [this] { note("triangle gone"); }});
        tw.wait(&card, {.delay = 1.0f, .duration = 1.3f, .on_complete = [this] {
                            note("fade");
                            // Replaces the first slide with 0.2 s left.
                            tw.move_axis(
                                cover, Axis::X, 80,
                                {.duration = 0.3f, .on_complete = [this] { note("revealed"); }});
                        }});
    }
    void run(double total, double step) {
        double left = total;
        // The small tolerance keeps rounding left by the repeated subtraction from causing an
        // extra, almost empty step.
        while (left > 1e-9) {
            const double dt = std::min(step, left);
            tw.advance(dt);
            left -= dt;
        }
    }
};

TEST(Tweener, ChainGivesTheSameCallbackTimesAtAnyStepSize) {
    const std::vector<Event> expected = {
        {"deal start", 0.3}, {"dealt", 0.8}, {"half turn", 1.05}, {"face up", 1.3},
        {"slide", 2.3},      {"fade", 3.6},  {"revealed", 3.9},   {"triangle gone", 4.3},
    };
    std::vector<std::vector<Event>> runs;
    std::vector<Vec3> cover_at_end;
    // Small frames, coarse steps, and the whole chain inside one advance.
    for (double step : {1.0 / 60, 0.1, 10.0}) {
        Chain c;
        c.run(10.0, step);
        // Has to stop the test on a mismatch, since the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(c.events.size(), expected.size()) << "step " << step;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(c.events[i].what, expected[i].what) << "step " << step;
            // Needs a tolerance because delays and durations are floats, so 0.3f is not exactly
            // the double 0.3.
            EXPECT_NEAR(c.events[i].at, expected[i].at, 1e-6) << expected[i].what;
        }
        runs.push_back(c.events);
        cover_at_end.push_back(c.cover.local_position());
        EXPECT_EQ(c.card.local_position(), (Vec3{100, 100, 0}));
        EXPECT_EQ(c.card.local_rotation(), (Vec3{0, 180, 0}));
        EXPECT_EQ(c.fades.back(), 0.0f);
        EXPECT_EQ(c.tw.active_count(), 0u);
    }
    // Exactly the same, not only close: events are placed at their own times.
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[1], runs[2]);
    EXPECT_EQ(cover_at_end[0], (Vec3{80, 0, 0}));
    EXPECT_EQ(cover_at_end[0], cover_at_end[2]);
}

TEST(Tweener, ReplacedTweenStopsAtOnceAndNeverCompletes) {
    Scene scene;
    Tweener tw;
    Node& n = scene.create_root("n");
    // The middle counter adds the bool replaced on each update of the first tween, so it stays 0
    // unless that tween still runs after the second has started.
    int first_done = 0, first_updates_after = 0, second_done = 0;
    bool replaced = false;
    tw.move_to(n, {100, 0, 0},
               {.duration = 1.0f,
                .ease = Ease::Linear,
                .on_update = [&](float) { first_updates_after += replaced; },
                .on_complete = [&] { ++first_done; }});
    // Waiting for its delay it replaces nothing yet.
    tw.move_to(n, {0, 50, 0},
               {.delay = 0.5f,
                .duration = 1.0f,
                .ease = Ease::Linear,
                .on_start = [&] { replaced = true; },
                .on_complete = [&] { ++second_done; }});
    // Another kind on the same node is not touched.
    int scaled = 0;
    tw.scale_to(n, {2, 2, 2}, {.duration = 2.0f, .on_complete = [&] { ++scaled; }});
    tw.advance(0.25);
    EXPECT_NEAR(n.local_position().x, 25, 1e-4);
    tw.advance(0.5);  // the second starts at 0.5 from x = 50
    // At 0.75 the second tween has run a quarter of its second: 50 - 12.5 = 37.5.
    EXPECT_NEAR(n.local_position().x, 50 - 50 * 0.25f, 1e-3);
    tw.advance(5);
    EXPECT_EQ(first_done, 0);
    EXPECT_EQ(first_updates_after, 0);
    EXPECT_EQ(second_done, 1);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(n.local_position(), (Vec3{0, 50, 0}));
}

TEST(Tweener, TweensOfADestroyedNodeNeverRunAgain) {
    Scene scene;
    Tweener tw;
    Node& n = scene.create_root("n");
    Node& child = n.add_child("child");
    std::vector<std::string> calls;
    tw.move_to(n, {10, 0, 0}, {.duration = 1.0f, .on_complete = [&] { calls.push_back("move"); }});
    // Bound to the child, to show that destroying the parent silences tweens of its descendants
    // too. It would have started at 0.5.
    tw.wait(&child,
            {.delay = 0.5f, .duration = 0.1f, .on_start = [&] { calls.push_back("wait"); }});
    // Belongs to no node, so the destruction of n does not stop it and it completes at 0.2.
    tw.value(nullptr, 0, 1, {.duration = 0.2f, .on_complete = [&] { calls.push_back("free"); }});
    tw.advance(0.1);
    scene.destroy(n);
    // The node can still be read here because destroy only marks it. After flush_destroyed the
    // reference n must not be used.
    const Vec3 frozen = n.local_position();
    tw.advance(10);
    EXPECT_EQ(calls, (std::vector<std::string>{"free"}));
    EXPECT_EQ(n.local_position(), frozen);
    scene.flush_destroyed();
    tw.advance(1);  // the memory is gone; nothing may touch it
    EXPECT_EQ(tw.active_count(), 0u);
    // New tweens on a node already destroyed are dropped too.
    Node& m = scene.create_root("m");
    scene.destroy(m);
    tw.wait(&m, {.duration = 0, .on_complete = [&] { calls.push_back("late"); }});
    tw.advance(1);
    EXPECT_EQ(calls.size(), 1u);
}

TEST(Tweener, CompletionThatStartsATweenHandsOnTheRestOfTheStep) {
    Scene scene;
    Tweener tw;
    Node& n = scene.create_root("n");
    tw.wait(&n, {.duration = 0.4f, .on_complete = [&] {
                     tw.move_to(n, {100, 0, 0}, {.duration = 1.0f, .ease = Ease::Linear});
                 }});
    // The wait uses 0.4 of the step, and the move it starts gets the remaining 0.6 at once, which
    // puts x at 60 of 100.
    tw.advance(1.0);
    EXPECT_NEAR(n.local_position().x, 60, 1e-3);
}

TEST(Tweener, EventsAtTheSameTimeRunInCreationOrder) {
    Scene scene;
    Tweener tw;
    std::string order;
    tw.wait(nullptr, {.delay = 0.5f, .duration = 0.5f, .on_complete = [&] { order += "a"; }});
    tw.wait(nullptr, {.duration = 1.0f, .on_complete = [&] { order += "b"; }});
    // With no duration, start and completion fall on the same instant, 1.0, and still run in that
    // order.
    tw.wait(nullptr, {.delay = 1.0f,
                      .duration = 0,
                      .on_start = [&] { order += "c"; },
                      .on_complete = [&] { order += "d"; }});
    tw.wait(nullptr, {.duration = 0.2f, .on_complete = [&] { order += "e"; }});
    tw.advance(3);
    // Only e is earlier, at 0.2. The other waits all end at 1.0, so creation order decides, not
    // the length of the delay.
    EXPECT_EQ(order, "eabcd");
}

TEST(Tweener, MotionsReachTheirTargets) {
    Scene scene;
    Tweener tw;
    Node& n = scene.create_root("n");
    n.set_local_position({1, 2, 3});
    n.set_local_rotation({0, 0, 350});
    tw.move_axis(n, Axis::X, 9, {.duration = 1});
    tw.rotate_to(n, {0, 0, 10}, {.duration = 1, .ease = Ease::Linear});
    tw.punch_scale(n, {1.5f, 1.5f, 1.5f}, {.duration = 0.5f});
    tw.advance(0.05);
    EXPECT_GT(n.local_scale().x, 1.2f);  // the kick
    tw.advance(0.45 - 1e-3);
    // Rotation takes the short way round: 350 → 360, not down through 180.
    EXPECT_NEAR(n.local_rotation().z, 360, 0.1);
    tw.advance(1);
    EXPECT_EQ(n.local_position(), (Vec3{9, 2, 3}));
    // The end value is the target as it was given, not the 370 reached by turning the short way.
    EXPECT_EQ(n.local_rotation(), (Vec3{0, 0, 10}));
    // A punch returns to the scale it began with, here 1, instead of staying at its peak.
    EXPECT_EQ(n.local_scale(), (Vec3{1, 1, 1}));
}

TEST(Tweener, UnknownPathOnlyWaitsSoTheSequenceGoesOn) {
    Scene scene;
    Tweener tw;
    Node& n = scene.create_root("n");
    bool done = false;
    tw.move_path(n, "nowhere", {.duration = 0.5f, .on_complete = [&] { done = true; }});
    tw.advance(0.6);
    EXPECT_TRUE(done);
    EXPECT_EQ(n.local_position(), (Vec3{}));
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number up to OutBack, so a curve added after that one would not be
    // covered.
    for (int e = 0; e <= static_cast<int>(Ease::OutBack); ++e) {
        EXPECT_EQ(apply_ease(static_cast<Ease>(e), 0), 0) << e;
        EXPECT_EQ(apply_ease(static_cast<Ease>(e), 1), 1) << e;
    }
    EXPECT_NEAR(apply_ease(Ease::InOutSine, 0.5f), 0.5f, 1e-6);
    EXPECT_EQ(parse_ease("easeInOutSine"), Ease::InOutSine);
    EXPECT_EQ(parse_ease("linear"), Ease::Linear);
    EXPECT_EQ(parse_ease("wobble"), std::nullopt);
}

}  // namespace
