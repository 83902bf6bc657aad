/*
 * Checks the betting countdown that SetRoomBetStart opens: the number it shows first, the seconds
 * that flash and the moment it goes. Every test steps a RoomFixture's clock by hand, so times can
 * be compared to within a frame. The end falls on a whole second of the wall clock, so the
 * fraction of a second at the start counts as much as the remaining time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include "RoomFixture.h"
#include "platform/Sprite.h"
#include "table/BCountDown.h"

namespace bac {
namespace {

using test::kFrame;
using test::RoomFixture;

struct Shown {
    std::vector<int> numbers;  // each new text of the label
    double ended_after = -1;   // seconds from the start until the view was gone
};

// Starts at `fraction` into a second of the wall clock.
Shown watch(RoomFixture& f, float seconds_left, double fraction = 0, double limit = 20) {
    f.env.clock.set_fraction_of_second(fraction);
    f.room->SetRoomBetStart(seconds_left);
    Shown out;
    platform::Label* label = f.room->countDown->goldLabel.get();
    std::string last = label->text();
    for (double t = kFrame; t < limit; t += kFrame) {
        f.env.step(kFrame);
        // Tested before the label is read: the label belongs to the countdown's view, so its
        // pointer is good only while that view exists.
        if (!f.room->countDown) {
            out.ended_after = t;
            break;
        }
        if (label->text() != last) {
            last = label->text();
            out.numbers.push_back(std::stoi(last));
        }
    }
    return out;
}

TEST(CountDown, FirstNumberAndEndFollowTheRemainingTime) {
    struct Case {
        float r;
        int first;
        int end_second;  // whole seconds after the start's second
        bool first_flashes;
    };
    // The end drops the fraction and the first number is one less: 7.5 s ends 7 seconds on and
    // opens with 6. Only 3 s opens inside the flashing range, with 2.
    for (const Case& c : {Case{15, 14, 15, false}, Case{7.5f, 6, 7, false}, Case{3, 2, 3, true}}) {
        SCOPED_TRACE(c.r);
        RoomFixture f;
        const auto start_second = f.env.clock.wall_seconds();
        f.room->SetRoomBetStart(c.r);
        EXPECT_EQ(f.room->countDown->m_EventEndTime, start_second + c.end_second);
        EXPECT_EQ(f.room->countDown->goldLabel->text(), "") << "no number before the first frame";
        f.env.step(kFrame);
        EXPECT_EQ(f.room->countDown->goldLabel->text(), std::to_string(c.first));
        EXPECT_EQ(f.host.times("effect", 8).size(), c.first_flashes ? 1u : 0u);
        EXPECT_EQ(f.find("CountDown(Clone)/spriteEffect")->active_self(), c.first_flashes);
    }
}

TEST(CountDown, CountsDownAndFlashesTheLastFiveSeconds) {
    RoomFixture f;
    Shown s = watch(f, 15);
    ASSERT_GE(s.numbers.size(), 14u);
    // Fourteen numbers, 14 down to 1; a closing 0 is allowed but not required.
    for (std::size_t i = 0; i < 14; ++i)
        EXPECT_EQ(s.numbers[i], 14 - static_cast<int>(i));
    // 5 … 1 flash, and 0 too when the wall clock lets it show.
    const auto ticks = f.host.times("effect", 8).size();
    EXPECT_EQ(ticks, s.numbers.back() == 0 ? 6u : 5u);
    EXPECT_NEAR(s.ended_after, 15.0, kFrame + 1e-9);
    EXPECT_EQ(f.banner(), "No more bet");
}

// The end comes on the wall clock's whole second, not after R seconds of frames.
TEST(CountDown, EndsOnTheWholeSecondOfTheWallClock) {
    RoomFixture f;
    // From 0.6 into a second, 5 s ends at the start's second plus 5, which is 4.4 s away.
    Shown s = watch(f, 5, 0.6);
    EXPECT_NEAR(s.ended_after, 4.4, kFrame + 1e-9);
    EXPECT_FALSE(f.shown("PanelRoom/m_BetZoneObj"));
    EXPECT_TRUE(f.shown("PanelRoom/objBetLock"));
}

TEST(CountDown, FlashGrowsAndFadesAndTheSpinnerKeepsTurning) {
    RoomFixture f;
    f.room->SetRoomBetStart(4);
    f.env.step(kFrame);
    platform::Node& flash = *f.find("CountDown(Clone)/spriteEffect");
    ASSERT_TRUE(flash.active_self());
    f.env.run_for(0.5);
    EXPECT_NEAR(flash.local_scale().x, 1.5f, 1e-3);
    const float alpha = flash.get<platform::Sprite>()->alpha();
    EXPECT_GT(alpha, 0.0f);
    EXPECT_LT(alpha, 1.0f);

    platform::Node& spin = *f.find("CountDown(Clone)/spriteBakcSpin");
    float lo = 0, hi = 0;
    // Two seconds of frames, still short of the countdown's end, so the reference to the spinner's
    // node stays good.
    for (int i = 0; i < 120; ++i) {
        f.env.step(kFrame);
        lo = std::min(lo, spin.local_rotation().z);
        hi = std::max(hi, spin.local_rotation().z);
    }
    EXPECT_LT(lo, -150);
    EXPECT_GT(hi, 150);
}

}  // namespace
}  // namespace bac
