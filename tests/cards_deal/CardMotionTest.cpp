/*
 * Plays deals on the headless tween clock and checks how single cards look and move: the squeeze
 * of one card, which cards answer a squeeze at all, how third cards come to rest, and where the
 * panel sends its cards at the end. Most tests advance the fixture by a chosen time and then read
 * sprites and nodes by their scene path. Times count from the moment DealFixture's start sets its
 * zero, so start has to come before since or play is read as deal time.
 */
#include <gtest/gtest.h>

#include "DealFixture.h"
#include "cards/BMove.h"
#include "platform/Sprite.h"

namespace bac {
namespace {

using test::coup;
using test::DealFixture;
using test::kFrame;

float alpha(const DealFixture& f, const char* path) {
    return f.find(path)->get<platform::Sprite>()->alpha();
}

// The Player's second card is squeezed from 3.3 s: the triangle shows and stays solid for 1.5 s
// and then fades as 2 - 2t/3 until the open face hides it; the cover slides from 1.0 s, fades
// from 2.3 s and is off at 2.6 s.
TEST(CardMotion, SqueezeSlidesAndFadesTheCover) {
    DealFixture f;
    f.start(coup(0, 0));
    f.play(3.3);
    const char* card = "PanelCardCut(Clone)/objCard2";
    const std::string cover = std::string(card) + "/objUpCard";
    const std::string triangle = std::string(card) + "/objTriangle";
    // The card is the third code in coup, 0x72: the high half is the rank, 7, and the low half the
    // suit, 2 for diamond. In the same way 0x41 gives heart4 further down.
    EXPECT_EQ(f.find(std::string(card) + "/DownCard")->get<platform::Sprite>()->sprite_name(),
              "diamond7");
    // Read before the slide begins, because the last check expects the cover to end exactly one
    // width to the side.
    const float w = f.find(cover)->get<platform::Sprite>()->width();
    ASSERT_GT(w, 0);

    struct Sample {
        double t;  // since the squeeze began
        float triangle, cover_alpha;
        bool cover_moved;
    };
    std::vector<Sample> seen;
    const double begin = f.since();
    for (double t : {0.5, 0.95, 1.4, 2.25, 2.45, 2.62}) {
        // play takes a duration, so the time already passed is subtracted; frame rounding then
        // does not add up from sample to sample.
        f.play(begin + t - f.since());
        seen.push_back({t, alpha(f, triangle.c_str()), alpha(f, cover.c_str()),
                        f.find(cover)->local_position().x > 0.01f});
    }
    EXPECT_FLOAT_EQ(seen[0].triangle, 1);
    EXPECT_FALSE(seen[1].cover_moved);
    EXPECT_TRUE(seen[2].cover_moved);
    EXPECT_FLOAT_EQ(seen[2].triangle, 1);
    // At 2.25 s the formula gives 2 - 1.5 = 0.5. One frame changes the alpha by about 0.011, so
    // 0.02 allows for a sample that is a frame late.
    EXPECT_NEAR(seen[3].triangle, 2 - 2 * 2.25 / 3, 0.02);
    EXPECT_FLOAT_EQ(seen[3].cover_alpha, 1);
    // 2.45 s is the middle of the 2.3 to 2.6 s fade; the wide bounds ask for a partial fade
    // without fixing its curve.
    EXPECT_GT(seen[4].cover_alpha, 0.05f);
    EXPECT_LT(seen[4].cover_alpha, 0.95f);
    EXPECT_FLOAT_EQ(seen[5].cover_alpha, 0);
    EXPECT_NEAR(f.find(cover)->local_position().x, w, 1e-3);
    // No mark is left on the open face, nor on the cards still in the shoe.
    EXPECT_FALSE(f.find(triangle)->active_self());
    EXPECT_FALSE(f.find("PanelCardCut(Clone)/objCard5/objTriangle")->active_self());
}

TEST(CardMotion, OnlySecondAndThirdCardsAreSqueezed) {
    DealFixture f;
    f.room->SetRoomBetEnd();
    BRoomCardMove& panel = *f.room->roomCardMove;
    // Neither call may start a tween on a first card, so the count has to be 0 after both.
    for (BMove* c : {panel.objCard1.get(), panel.objCard3.get()}) {
        c->SpueezeCardSlow();
        c->NextSqueezeFade();
        EXPECT_EQ(f.env.tweener.active_count(c->node()), 0u) << c->iPos;
    }
    panel.objCard5->SpueezeCardSlow();
    EXPECT_EQ(f.env.tweener.active_count(panel.objCard5->node()), 2u);
}

TEST(CardMotion, ThirdCardsEndSidewaysFaceVisible) {
    DealFixture f;
    f.start(coup(0x41, 0x52));
    // Long enough for the longest coup, whose result comes at 16.7 s when both sides draw.
    f.play(17);
    for (const char* card : {"objCard5", "objCard6"}) {
        platform::Node& n = *f.find(std::string("PanelCardCut(Clone)/") + card);
        EXPECT_NEAR(n.local_rotation().z, 90, 1e-3) << card;
        EXPECT_FLOAT_EQ(n.find("objUpCard")->get<platform::Sprite>()->alpha(), 0) << card;
    }
    EXPECT_EQ(
        f.find("PanelCardCut(Clone)/objCard5/DownCard")->get<platform::Sprite>()->sprite_name(),
        "heart4");
}

TEST(CardMotion, MoveOutAndInitPos) {
    DealFixture f;
    f.room->OnClickTestStart(nullptr);
    BRoomCardMove& panel = *f.room->roomCardMove;
    EXPECT_EQ(f.text("PanelRoom/labelTitle"), "room title");
    EXPECT_EQ(panel.objCard4->node().local_position(), panel.objForm->local_position());
    panel.MoveOut();
    // The first, the last and the cut card stand for the whole panel; all three must have finished
    // their way out by now.
    f.play(2.6);
    for (BMove* c : {panel.objCard1.get(), panel.objCard6.get(), panel.objCardCut.get()})
        EXPECT_NEAR(c->node().local_position().x, 5000, 1e-2);
}

}  // namespace
}  // namespace bac
