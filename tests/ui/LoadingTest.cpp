#include <gtest/gtest.h>

#include <string>

#include "platform/Sprite.h"
#include "platform/headless/HeadlessEnv.h"
#include "ui/LoadingDelay.h"
#include "ui/UiComponents.h"

using namespace bac::platform;
using namespace bac::ui;

namespace {

constexpr double kDotFrame = 1.0 / 100;

struct Dots {
    HeadlessEnv env;
    double now = 0;
    // A panel with n dots and the indicator's own settings, e.g. R"("Relay": true)".
    explicit Dots(int n, const std::string& settings = "") {
        register_ui_components(env.registry);
        std::string paths, children;
        for (int i = 0; i < n; ++i) {
            const std::string name = "dot" + std::to_string(i);
            paths += (i ? ", \"" : "\"") + name + "\"";
            children += (i ? ", " : "") + std::string(R"({"name": ")") + name +
                        R"(", "components": [{"type": "Sprite", "alpha": 0}]})";
        }
        env.load(R"({"nodes": [{"name": "Panel", "children": [{"name": "Loading",
            "components": [{"type": "LoadingDelay", "objLoading": [)" +
                 paths + "]" + (settings.empty() ? "" : ", " + settings) + R"(}], "children": [)" +
                 children + "]}]}]}");
    }
    LoadingDelay& ind() { return *env.at("Panel/Loading").get<LoadingDelay>(); }
    float alpha(int i) { return ind().dot(static_cast<std::size_t>(i))->alpha(); }
    void until(double t) {
        while (now + kDotFrame / 2 < t) {
            env.step(kDotFrame);
            now += kDotFrame;
        }
    }
};

// With three dots and the defaults: the pause of 1.0 s (a trigger that lights nothing), then
// triggers 0.3 s apart for dots 0, 1, 2 and one past the last; each dot lights 0.3 s after its
// trigger, takes 0.5 s to appear and 0.1 s to go.
TEST(LoadingDelay, RunsTheCycleOfPauseThenOneDotAfterTheOther) {
    Dots d(3);
    ASSERT_EQ(d.ind().dot_count(), 3u);
    struct Sample {
        double t;
        float dot0, dot1, dot2;
    };
    const Sample samples[] = {
        {1.55, 0, 0, 0},        // dot 0's trigger at 1.3 lights it at 1.6
        {1.85, 0.5f, 0, 0},     // half-way in; dot 1 lights at 1.9
        {2.35, 0, 0.9f, 0.3f},  // dot 0 was full at 2.1 and gone at 2.2
        {2.65, 0, 0, 0.9f},     // dot 1 gone at 2.5
        {3.45, 0, 0, 0},        // the pause after the pass
        {4.05, 0.5f, 0, 0},     // the next pass: a trigger at 3.2 for none, at 3.5 for dot 0
    };
    for (const Sample& s : samples) {
        d.until(s.t);
        EXPECT_NEAR(d.alpha(0), s.dot0, 0.15) << "at " << s.t;
        EXPECT_NEAR(d.alpha(1), s.dot1, 0.15) << "at " << s.t;
        EXPECT_NEAR(d.alpha(2), s.dot2, 0.15) << "at " << s.t;
    }
}

TEST(LoadingDelay, WithoutDotsTheClockRunsAndLightsNothing) {
    Dots d(0);
    d.until(5);
    EXPECT_EQ(d.ind().dot_count(), 0u);
    EXPECT_GE(d.ind().count, -1);
    EXPECT_LE(d.ind().count, 0);
}

// One dot that stays lit a whole second (Relay) is still visible at its next trigger: that pass
// leaves it alone instead of starting its fade-in over from nothing.
TEST(LoadingDelay, ADotStillVisibleAtItsNextTriggerIsSkipped) {
    Dots d(1, R"("MaxTime": 0, "Relay": true)");
    d.until(1.3);
    EXPECT_NEAR(d.alpha(0), 1, 0.01) << "lit at 0.6, full at 1.1, held until 2.1";
    d.until(1.9);
    EXPECT_NEAR(d.alpha(0), 1, 0.01);
    d.until(2.3);
    EXPECT_LT(d.alpha(0), 0.5) << "gone after its hold, lit again only once transparent";
}

TEST(LoadingDelay, HidingThePanelAndShowingItAgainStartsOverFromThePause) {
    Dots d(3);
    d.until(1.9);
    ASSERT_GT(d.alpha(0), 0.5);
    d.env.at("Panel").set_active(false);
    d.until(2.5);
    d.env.at("Panel").set_active(true);
    const double shown = d.now;
    EXPECT_EQ(d.ind().count, -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d.alpha(i), 0) << "every dot transparent again";
    d.until(shown + 1.55);
    EXPECT_EQ(d.alpha(0), 0) << "the pause, then dot 0's turn and its wait";
    d.until(shown + 1.85);
    EXPECT_NEAR(d.alpha(0), 0.5, 0.12);
}

}  // namespace
