/*
 * Pins down the order of work within a frame and the arithmetic of the clocks. The frame test lets
 * hooks, an HTTP callback, a tween and a Recorder component append to one log, then compares that
 * log after each step. The clock tests move a manual clock by exact amounts and check the real one
 * only for plausible values.
 */
#include <gtest/gtest.h>

#include "platform/headless/HeadlessEnv.h"

using namespace bac::platform;

namespace {

class Recorder : public Cloneable<Recorder, Behaviour> {
  public:
    static constexpr const char* kType = "Recorder";
    // Must be set before the first step, because the callbacks below write through it unchecked.
    std::vector<std::string>* log = nullptr;
    std::function<void()> on_update;
    void start() override { log->push_back("start"); }
    void update(float) override {
        log->push_back("update");
        if (on_update)
            on_update();
    }
    void late_update() override { log->push_back("late"); }
    void on_application_quit() override { log->push_back("quit"); }
};

TEST(FrameLoop, RunsTheStagesOfAFrameInOrder) {
    HeadlessEnv env;
    std::vector<std::string> log;
    env.loop.network_hook = [&] { log.push_back("network"); };
    env.loop.render_hook = [&] { log.push_back("render"); };
    env.http.respond_ok("http://feed/version", "v");
    env.http.get("http://feed/version",
                 [&](const HttpResponse& r) { log.push_back("http " + r.body); });
    Node& n = env.scene.create_root("n");
    auto& rec = n.add<Recorder>();
    rec.log = &log;
    // A wait of zero length still finishes inside the step, after the updates.
    env.tweener.wait(nullptr, {.duration = 0, .on_complete = [&] { log.push_back("tween"); }});
    // A node made during an update first runs in the next frame; one destroyed is gone at the
    // end of this frame, after the late updates.
    rec.on_update = [&] {
        auto& late = env.scene.create_root("late").add<Recorder>();
        late.log = &log;
        env.scene.destroy(n);
    };
    env.step(0.016);
    // There is no "late" entry: n was destroyed during its own update, and the node it created has
    // not started yet.
    EXPECT_EQ(
        log, (std::vector<std::string>{"network", "http v", "start", "update", "tween", "render"}));
    EXPECT_EQ(env.scene.find("n"), nullptr);
    log.clear();
    env.step(0.016);
    // The new node now starts and updates in one frame. The HTTP answer and the tween do not
    // return, since each fires once.
    EXPECT_EQ(log, (std::vector<std::string>{"network", "start", "update", "late", "render"}));
    env.loop.quit();
    EXPECT_EQ(log.back(), "quit");
}

TEST(Clock, FrameTimesAndWallSecondsFollowTheManualClock) {
    // 12:00:00.5 local, two hours ahead of UTC.
    const std::int64_t start = ManualClock::kDefaultStartTicks +
                               12 * 3600 * Clock::kTicksPerSecond + Clock::kTicksPerSecond / 2;
    ManualClock clock(start, 7200);
    EXPECT_EQ(clock.wall_seconds(), start / Clock::kTicksPerSecond);
    EXPECT_DOUBLE_EQ(clock.local_offset_seconds(), 7200);
    clock.reset_frame_baseline();
    for (int i = 0; i < 600; ++i) {
        // The clock is moved first and begin_frame then measures the step; 600 steps of 1/60 s
        // make the ten seconds checked below.
        clock.advance(1.0 / 60);
        clock.begin_frame();
    }
    EXPECT_FLOAT_EQ(clock.delta_time(), 1.0f / 60);
    EXPECT_NEAR(clock.smooth_delta_time(), 1.0f / 60, 1e-6);
    EXPECT_NEAR(clock.time(), 10.0, 1e-9);
    // Ten seconds of frames move the wall clock by exactly ten whole seconds.
    EXPECT_EQ(clock.wall_seconds(), start / Clock::kTicksPerSecond + 10);
    clock.set_fraction_of_second(0.9);
    EXPECT_EQ(clock.local_ticks() % Clock::kTicksPerSecond, Clock::kTicksPerSecond * 9 / 10);
}

TEST(Clock, RealClockAgreesWithItselfOnTheOffset) {
    RealClock clock;
    const double offset = clock.local_offset_seconds();
    // UTC offsets reach 14 hours; the extra second leaves room for the two clocks being read at
    // slightly different moments.
    EXPECT_LE(std::abs(offset), 14 * 3600 + 1);
    EXPECT_GT(clock.utc_unix_seconds(), 1'600'000'000);
}

}  // namespace
