/*
 * Checks when things happen in a deal: the hand points, the result, the falling shoe count, the
 * sounds and the start of the cut card. DealFixture subscribes to the room's events and notes the
 * time of each one, so a test starts a coup, plays past its end and compares the records with a
 * table. The last two tests cover a deal cut short by settlement and cards that arrive when there
 * is no panel. All expected times are seconds after the deal began.
 */
#include <gtest/gtest.h>

#include "DealFixture.h"
#include "cards/BMove.h"

namespace bac {
namespace {

using test::coup;
using test::DealFixture;
using test::kFrame;

// One frame plus rounding slack: the clock advances in whole frames, so a change read after a step
// can show up to a frame late.
constexpr double kTolerance = kFrame + 1e-6;

// One row of expectations. A third-card code of 0 means that side does not draw; sub_points pairs
// a hand position with its time, and card_starts holds the moment each card leaves the shoe.
struct Kind {
    const char* name;
    std::uint8_t player3, banker3;
    std::vector<std::pair<int, double>> sub_points;
    double result;
    std::vector<double> card_starts;
};

TEST(DealTimeline, FourKindsOfCoup) {
    const std::vector<double> first4 = {0.3, 0.6, 1.3, 1.8};
    // Appends the third-card starts to a copy, so the four common starts stay unchanged for the
    // next row.
    auto with = [&](std::vector<double> more) {
        auto v = first4;
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    // Each third card lengthens the deal by 3.6 s: the last point moves from 8.5 to 12.1 and then
    // to 15.7. The result follows the last point by 1.0 s, which gives 9.5, 13.1 and 16.7.
    for (const Kind& k :
         {Kind{"no third card", 0, 0, {{2, 5.9}, {4, 8.5}}, 9.5, first4},
          Kind{"Player third only", 0x41, 0, {{2, 5.9}, {4, 8.5}, {5, 12.1}}, 13.1, with({8.8})},
          Kind{"Banker third only", 0, 0x52, {{2, 5.9}, {4, 8.5}, {6, 12.1}}, 13.1, with({8.8})},
          Kind{"both draw",
               0x41,
               0x52,
               {{2, 5.9}, {4, 8.5}, {5, 12.1}, {6, 15.7}},
               16.7,
               with({8.8, 12.4})}}) {
        SCOPED_TRACE(k.name);
        DealFixture f;
        f.start(coup(k.player3, k.banker3));
        // The message counts the shoe after the coup (300); the deal shows the count before it.
        const int before = 300 + static_cast<int>(k.card_starts.size());
        EXPECT_EQ(f.text("PanelRoom/roomTop/labelREmainCard"), std::to_string(before));
        // Well past the latest result at 16.7 s, so a surplus point, result or count would be
        // recorded and fail the size checks.
        f.play(20);
        ASSERT_EQ(f.sub_points.size(), k.sub_points.size());
        for (std::size_t i = 0; i < k.sub_points.size(); ++i) {
            EXPECT_EQ(f.sub_points[i].first, k.sub_points[i].first);
            EXPECT_NEAR(f.sub_points[i].second, k.sub_points[i].second, kTolerance);
        }
        ASSERT_EQ(f.results.size(), 1u);
        EXPECT_NEAR(f.results[0], k.result, kTolerance);
        // One card less in the shoe as each card starts to move, down to the server's count;
        // the cut card does not count.
        ASSERT_EQ(f.counts.size(), k.card_starts.size());
        EXPECT_EQ(f.counts.back().first, 300);
        for (std::size_t i = 0; i < k.card_starts.size(); ++i) {
            // With both third cards the label starts at 306 and must read 305 after the first card
            // and 300 after the sixth, without skipping a number.
            EXPECT_EQ(f.counts[i].first, before - 1 - static_cast<int>(i));
            // A count may lag by a frame but must not fall before its card starts, hence the
            // tighter lower bound.
            EXPECT_GE(f.counts[i].second, k.card_starts[i] - 1e-6);
            EXPECT_LE(f.counts[i].second, k.card_starts[i] + kTolerance);
        }
        EXPECT_EQ(f.host.times("effect", ui::sound::kEffectCardMove).size(), k.card_starts.size());
    }
}

// The turn-overs and the squeeze voice of the part common to every coup.
TEST(DealTimeline, TurnOversAndSqueezeVoice) {
    DealFixture f;
    f.start(coup(0, 0));
    f.play(10);
    // The host records sounds in absolute clock time; subtracting t0 makes them comparable with
    // the deal's own times.
    auto rel = [&](std::vector<double> v) {
        for (auto& t : v)
            t -= f.t0;
        return v;
    };
    const auto turns = rel(f.host.times("effect", 2));
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_NEAR(turns[0], 2.3, 1e-6);
    EXPECT_NEAR(turns[1], 2.8, 1e-6);
    const auto squeeze = rel(f.host.times("voice", 10));
    ASSERT_EQ(squeeze.size(), 1u);
    EXPECT_NEAR(squeeze[0], 6.9, 1e-6);
    // Face up with their names once turned.
    EXPECT_EQ(f.find("PanelCardCut(Clone)/objCard1")->get<platform::Sprite>()->sprite_name(),
              "spadeA");
    EXPECT_EQ(f.find("PanelCardCut(Clone)/objCard3")->get<platform::Sprite>()->sprite_name(),
              "heart10");
}

TEST(DealTimeline, CutCardStartsBeforeItsPosition) {
    struct Case {
        int cut;
        std::uint8_t player3, banker3;
        double starts;  // seconds after the deal began; < 0: never moves
    };
    // The cut card leads the card at its position: cut 4 starts at 1.5, 0.3 s before the fourth
    // card at 1.8. Positions past the fourth start at 8.5, ahead of the first third card at 8.8,
    // even for 9, which is more than the cards dealt. Without a third card, cut 5 never moves.
    for (const Case& c : {Case{0, 0x41, 0x52, -1}, Case{1, 0, 0, 0.0}, Case{3, 0, 0, 0.3},
                          Case{4, 0, 0, 1.5}, Case{5, 0, 0, -1}, Case{5, 0x41, 0, 8.5},
                          Case{6, 0, 0x52, 8.5}, Case{9, 0x41, 0x52, 8.5}}) {
        SCOPED_TRACE(testing::Message() << "cut " << c.cut << " p3 " << int(c.player3));
        DealFixture f;
        f.start(coup(c.player3, c.banker3, c.cut));
        platform::Node& cut = *f.find("PanelCardCut(Clone)/objCardCut");
        // Copied before the first frame, so that the loop can detect the first step away from it,
        // even for a cut card that starts at 0.0.
        const platform::Vec3 rest = cut.local_position();
        double moved = -1;
        while (f.since() < 18 && moved < 0) {
            f.env.step(kFrame);
            if (!(cut.local_position() == rest))
                moved = f.since();
        }
        // Unseen in the shoe until it moves.
        EXPECT_EQ(cut.active_self(), c.starts >= 0);
        if (c.starts < 0) {
            EXPECT_LT(moved, 0);
        } else {
            EXPECT_GE(moved, c.starts);
            EXPECT_LE(moved, c.starts + kTolerance);
        }
    }
}

TEST(DealTimeline, SettlementInTheMiddleStopsTheDeal) {
    DealFixture f;
    f.start(coup(0x41, 0x52));
    // Between the first point at 5.9 s and the second at 8.5 s, so one point is already recorded
    // and the rest of the deal is still pending.
    f.play(7);
    f.room->SetRoomGameSettle();
    EXPECT_EQ(BRoomCardMove::Find(f.env.scene), nullptr);
    // Counted after the settlement, so sounds made by settling itself are not mistaken for a deal
    // that goes on.
    const auto sounds = f.host.sounds.size();
    const auto points = f.sub_points.size();
    f.play(15);
    EXPECT_EQ(f.sub_points.size(), points);
    EXPECT_TRUE(f.results.empty());
    EXPECT_EQ(f.host.sounds.size(), sounds);
    // The cancelled deal must leave no tween behind, not merely no visible effect.
    EXPECT_EQ(f.env.tweener.active_count(), 0u);
}

// A player who joined after betting closed has no card panel: the count shows, nothing is
// dealt, and the next bet end brings a panel again.
TEST(DealTimeline, CardsWithoutAPanelOnlyShowTheCount) {
    DealFixture f;
    // start is not used here because it would announce the bet end first and so create the panel;
    // the zero time is therefore set by hand.
    f.t0 = f.env.tweener.time();
    f.room->SetRoomGamePlayStart(coup(0, 0));
    // With no cards to count down, the label takes the server's 300 directly instead of the 304
    // that a dealt coup of four cards starts from.
    EXPECT_EQ(f.text("PanelRoom/roomTop/labelREmainCard"), "300");
    EXPECT_EQ(f.room->m_iRemainCardNum, 300);
    f.play(12);
    EXPECT_TRUE(f.sub_points.empty());
    EXPECT_TRUE(f.results.empty());
    EXPECT_TRUE(f.counts.empty());
    f.start(coup(0, 0));
    f.play(10);
    EXPECT_EQ(f.results.size(), 1u);
}

}  // namespace
}  // namespace bac
