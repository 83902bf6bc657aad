/*
 * Takes the table screen through a coup by calling the room's own methods, with no server behind
 * them: snapshots, bet start, bet end, settlement, shuffle and leaving. Each test loads the
 * shipped scene through RoomFixture, then reads the result from the scene's nodes, the room's
 * fields and what the recording host was asked for. The phases share the countdown, the card
 * panel, the bet history and the leave button, so the tests look for leftovers of one phase in the
 * next as well as for what a phase shows.
 */
#include <gtest/gtest.h>

#include "RoomFixture.h"
#include "cards/BRoomCardMove.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/Toggle.h"
#include "support/SourcePath.h"
#include "table/BCountDown.h"
#include "ui/PopupBase.h"

namespace bac {
namespace {

using test::RoomFixture;
using test::snapshot;

// Every scene reference of the screen is found in the shipped scene file: a renamed node
// would otherwise leave a phase silently doing nothing.
TEST(RoomScene, EveryReferenceResolves) {
    RoomFixture f;
    BRoom& r = *f.room;
    // Each reference is paired with its name, so a failure says which one did not resolve.
    const std::pair<const char*, platform::Ref<platform::Node>*> nodes[] = {
        {"delBtnScoor", &r.delBtnScoor},
        {"delTestStart", &r.delTestStart},
        {"delEventDlg", &r.delEventDlg},
        {"delBtnSet", &r.delBtnSet},
        {"delRebet", &r.delRebet},
        {"delDouble", &r.delDouble},
        {"delClear", &r.delClear},
        {"derUndo", &r.derUndo},
        {"m_BetZoneObj", &r.m_BetZoneObj},
        {"delPPare", &r.delPPare},
        {"delPlayer", &r.delPlayer},
        {"delTie", &r.delTie},
        {"delBanker", &r.delBanker},
        {"delBPare", &r.delBPare},
        {"delLeave", &r.delLeave},
        {"spriteBankerNoCommision", &r.spriteBankerNoCommision},
        {"objBetLock", &r.objBetLock},
        {"chipAniManager", &r.chipAniManager},
        {"LabelResultMoney", &r.LabelResultMoney},
        {"labelResultPosMg", &r.labelResultPosMg},
        {"labelUserTotal", &r.labelUserTotal},
        {"m_ResultUserList", &r.m_ResultUserList},
        {"m_BEventDlg", &r.m_BEventDlg}};
    for (const auto& [name, ref] : nodes)
        EXPECT_TRUE(*ref) << name;
    for (auto& chip : r.delChip)
        EXPECT_TRUE(chip);
    EXPECT_TRUE(r.m_PanelScoor && r.roomTop && r.historyM && r.saveBetHistoryMg && r.roomStateTxt &&
                r.labelTitle);
    // The card panel and the countdown are made from templates while the screen runs, so their
    // names are looked up among the scene's templates, not its nodes.
    EXPECT_NE(f.env.scene.find_template(r.PanelCard), nullptr);
    EXPECT_NE(f.env.scene.find_template(r.countDownTemplate), nullptr);
    // Hidden as soon as the scene was built; the hand points too.
    platform::HeadlessEnv fresh;
    // A second environment is needed because RoomFixture has already shown PanelRoom and run
    // frames; this one is examined straight after loading, without a step.
    ui::register_ui_components(fresh.registry);
    roads::register_road_components(fresh.registry);
    table::register_table_components(fresh.registry);
    fresh.load_file(test::source_path("assets/scene/room.json"));
    EXPECT_FALSE(fresh.at("PanelRoom").active_self());
    EXPECT_FALSE(fresh.at("PanelRoom/roomTop/labelPlayerSub").active_self());
}

TEST(RoomPhase, SnapshotDuringBettingOpensBettingWithTheRemainingTime) {
    RoomFixture f;
    // State 2 is betting under way. The 7500 ms left become 7.5 s, of which the countdown's end
    // keeps the whole seconds: now + 7.
    f.room->SetRoomState(snapshot(2, 7500));
    EXPECT_TRUE(f.shown("PanelRoom/m_BetZoneObj"));
    EXPECT_FALSE(f.shown("PanelRoom/objBetLock"));
    EXPECT_TRUE(f.enabled("PanelRoom/delRebet"));
    EXPECT_TRUE(f.enabled("PanelRoom/delDouble"));
    ASSERT_TRUE(f.room->countDown);
    const auto now = f.env.clock.wall_seconds();
    EXPECT_EQ(f.room->countDown->m_EventEndTime, now + 7);
    EXPECT_EQ(f.banner(), "start bet");
    EXPECT_EQ(f.host.times("voice", 15).size(), 1u);
    // The header comes from the same snapshot.
    EXPECT_EQ(f.text("PanelRoom/roomTop/labelNo"), "T-3");
    EXPECT_EQ(f.text("PanelRoom/roomTop/labelTitle"), "Squeeze Commission");
    EXPECT_EQ(f.text("PanelRoom/roomTop/labelMinMoney"), "1000");
    EXPECT_EQ(f.text("PanelRoom/roomTop/labelMaxMoney"), "55,555");
    // The side bets' upper limit is a tenth of the table's, rounded down: 55555 gives 5,555.
    EXPECT_EQ(f.text("PanelRoom/roomTop/labelSideMoney"), "1000 ~ 5,555");
    EXPECT_EQ(f.text("PanelRoom/roomTop/labelREmainCard"), "312");
}

TEST(RoomPhase, SnapshotAfterBettingPreparesTheDeal) {
    RoomFixture f;
    // State 3 leaves the screen as a bet end does, locked and with a card panel ready, but without
    // a countdown or a sound, since the player did not see betting close.
    f.room->SetRoomState(snapshot(3));
    EXPECT_TRUE(f.shown("PanelRoom/objBetLock"));
    for (auto* b : {"delRebet", "delDouble", "delClear", "derUndo"})
        EXPECT_FALSE(f.enabled(std::string("PanelRoom/") + b)) << b;
    EXPECT_NE(BRoomCardMove::Find(f.env.scene), nullptr);
    EXPECT_FALSE(f.room->countDown);
    EXPECT_TRUE(f.host.sounds.empty());
}

TEST(RoomPhase, SnapshotDuringTheDealOnlyAsksToWait) {
    RoomFixture f;
    // State 4 joins in the middle of a deal: the header is filled in, but neither the betting zone
    // nor the lock appears and no card panel is made. The banner stays for its 20 s, so it is
    // still there at 19.5 s and gone at 20.5 s.
    f.room->SetRoomState(snapshot(4));
    EXPECT_EQ(f.banner(), "Please Wait the game is over");
    EXPECT_FLOAT_EQ(f.room->roomStateTxt->lifeTime, 20);
    EXPECT_EQ(f.text("PanelRoom/roomTop/labelNo"), "T-3");
    EXPECT_FALSE(f.shown("PanelRoom/m_BetZoneObj"));
    EXPECT_FALSE(f.shown("PanelRoom/objBetLock"));
    EXPECT_EQ(BRoomCardMove::Find(f.env.scene), nullptr);
    EXPECT_FALSE(f.room->countDown);
    f.run(19.5);
    EXPECT_TRUE(f.shown("PanelRoom/roomStateTxt"));
    f.run(1.0);
    EXPECT_FALSE(f.shown("PanelRoom/roomStateTxt"));
}

TEST(RoomPhase, BetStartRestartsAnExistingCountdown) {
    RoomFixture f;
    f.room->SetRoomBetStart(15);
    BCountDown* first = f.room->countDown.get();
    ASSERT_NE(first, nullptr);
    f.run(3);
    f.room->SetRoomBetStart(9);
    // The same object must go on with a new end, 9 s from now and not from the first start.
    EXPECT_EQ(f.room->countDown.get(), first);
    EXPECT_EQ(first->m_EventEndTime, f.env.clock.wall_seconds() + 9);
    int views = 0;
    // Counts the views in the whole scene, since a second one that the room no longer refers to
    // would not show in countDown.
    f.env.scene.visit([&](platform::Node& n) { views += n.get<BCountDown>() ? 1 : 0; });
    EXPECT_EQ(views, 1);
    EXPECT_EQ(f.host.times("voice", 15).size(), 2u);
}

// The server's bet end and the countdown's end are independent; either order leaves betting
// closed, and the betting zone closes only with the countdown.
TEST(RoomPhase, BetEndAndCountdownEndInEitherOrder) {
    for (bool server_first : {true, false}) {
        SCOPED_TRACE(server_first ? "bet end first" : "countdown first");
        RoomFixture f;
        f.room->SetRoomBetStart(3);
        if (server_first) {
            f.run(1);
            // Two seconds before the countdown's end, the server's message locks the bets and
            // disables the buttons, yet the zone and the countdown stay.
            f.room->SetRoomBetEnd();
            EXPECT_TRUE(f.shown("PanelRoom/m_BetZoneObj"));
            EXPECT_TRUE(f.shown("PanelRoom/objBetLock"));
            EXPECT_FALSE(f.enabled("PanelRoom/delRebet"));
            EXPECT_TRUE(f.room->countDown);
        }
        f.run(3.1);
        EXPECT_FALSE(f.room->countDown);
        EXPECT_EQ(f.banner(), "No more bet");
        // Effect 0 goes with the countdown's end, so it is heard once in both orders; the bet end
        // adds no second one.
        EXPECT_EQ(f.host.times("effect", 0).size(), 1u);
        if (!server_first)
            f.room->SetRoomBetEnd();
        EXPECT_FALSE(f.shown("PanelRoom/m_BetZoneObj"));
        EXPECT_TRUE(f.shown("PanelRoom/objBetLock"));
        EXPECT_FALSE(f.enabled("PanelRoom/delDouble"));
        EXPECT_FALSE(f.enabled("PanelRoom/delClear"));
        EXPECT_NE(BRoomCardMove::Find(f.env.scene), nullptr);
    }
}

TEST(RoomPhase, BetEndReplacesTheCardPanel) {
    RoomFixture f;
    f.room->SetRoomBetEnd();
    // Kept only to compare addresses; the second bet end replaces this panel, so it must not be
    // used afterwards.
    BRoomCardMove* first = f.room->roomCardMove.get();
    f.room->SetRoomBetEnd();
    EXPECT_NE(f.room->roomCardMove.get(), nullptr);
    EXPECT_NE(f.room->roomCardMove.get(), first);
    f.run(0.1);
    int panels = 0;
    f.env.scene.visit([&](platform::Node& n) { panels += n.get<BRoomCardMove>() ? 1 : 0; });
    EXPECT_EQ(panels, 1);
}

TEST(RoomPhase, SettlementClearsTheTable) {
    RoomFixture f;
    f.room->SetRoomBetStart(10);
    // Leaves traces of a coup for the settlement to remove: a bet in the history, the rebet flag,
    // a hidden leave button and several result marks.
    f.room->mapBetHistory[1] = {};
    f.room->m_bRebet = true;
    f.find("PanelRoom/delLeave")->set_active(false);
    f.room->SetRoomBetEnd();
    for (auto* n : {"labelPlayerSub", "spriteNaturalBanker", "spriteWinPlayer", "spriteTie"})
        f.find(std::string("PanelRoom/roomTop/") + n)->set_active(true);
    f.find("PanelRoom/LabelResultMoney/labelWin")->set_active(true);
    f.room->SetRoomGameSettle();
    EXPECT_TRUE(f.shown("PanelRoom/delLeave"));
    EXPECT_FALSE(f.enabled("PanelRoom/delRebet"));
    EXPECT_FALSE(f.shown("PanelRoom/m_BetZoneObj"));
    for (auto* n : {"labelPlayerSub", "spriteNaturalBanker", "spriteWinPlayer", "spriteTie"})
        EXPECT_FALSE(f.shown(std::string("PanelRoom/roomTop/") + n)) << n;
    EXPECT_FALSE(f.shown("PanelRoom/LabelResultMoney/labelWin"));
    EXPECT_FALSE(f.room->countDown);
    EXPECT_FALSE(f.room->roomCardMove);
    EXPECT_EQ(BRoomCardMove::Find(f.env.scene), nullptr);
    EXPECT_TRUE(f.room->mapBetHistory.empty());
    EXPECT_FALSE(f.room->m_bRebet);
    // The destroyed countdown never ends the betting a second time.
    f.run(12);
    EXPECT_TRUE(f.host.times("effect", 0).empty());
}

TEST(RoomPhase, CommissionTypeSetsChipsAndBankerMarker) {
    struct Case {
        std::uint8_t type;
        bool chip1_enabled;
        const char* marker;
        bool no_commission_sign;
        const char* payout;  // written on the Banker spot
    };
    // Type 1 is the odd one out: Banker pays 0.95:1, the first chip is disabled and the third is
    // the one switched on. Types 0 and 2 look alike on the screen.
    for (const Case& c : {Case{1, false, "바카라_게임룸데이타01_086", true, "0.95:1"},
                          Case{2, true, "바카라_게임룸데이타01_017", false, "1:1\n6 pays 1:2"},
                          Case{0, true, "바카라_게임룸데이타01_017", false, "1:1\n6 pays 1:2"}}) {
        SCOPED_TRACE(c.type);
        RoomFixture f;
        auto s = snapshot(1);
        s.byCommissionType = c.type;
        f.room->SetRoomState(s);
        EXPECT_EQ(f.room->delChip[0]->is_enabled(), c.chip1_enabled);
        EXPECT_TRUE(f.room->delChip[1]->is_enabled());
        if (c.type == 1) {
            EXPECT_TRUE(f.room->delChip[2]->is_on());
            EXPECT_FALSE(f.room->delChip[0]->is_on());
        }
        EXPECT_EQ(
            f.find("PanelRoom/LabelResultMoney/spriteB")->get<platform::Sprite>()->sprite_name(),
            c.marker);
        EXPECT_EQ(f.shown("PanelRoom/spriteBankerNoCommision"), c.no_commission_sign);
        EXPECT_EQ(f.find("PanelRoom/spots/banker/payout")->get<platform::Label>()->text(),
                  c.payout);
    }
}

TEST(RoomPhase, ShuffleAndBannersFollowTheirTimes) {
    RoomFixture f;
    f.room->SetRoomShuffle();
    EXPECT_EQ(f.banner(), "Shuffle the card");
    EXPECT_EQ(f.host.times("effect", 4).size(), 1u);
    // The shuffle banner must last longer than 4.5 s and be gone by 5.5 s.
    f.run(4.5);
    EXPECT_TRUE(f.shown("PanelRoom/roomStateTxt"));
    f.run(1.0);
    EXPECT_FALSE(f.shown("PanelRoom/roomStateTxt"));
}

TEST(RoomPhase, LeavingAsksTheServerAndCloseHidesTheScreen) {
    RoomFixture f;
    f.room->SetTableNo(7);
    // The click only sends a request, whose last byte is the table number, 7. The screen stays
    // until Leave is called, which hides it, zeroes the player's stakes and drops the card panel.
    f.room->OnClickLeave(nullptr);
    ASSERT_EQ(f.host.sent.size(), 1u);
    EXPECT_EQ(f.host.sent[0], (std::vector<std::uint8_t>{205, 179, 7}));
    EXPECT_TRUE(f.host.showRoom.empty());

    f.room->SetRoomBetEnd();
    f.host.info.nMyTotBetData = {1, 2, 3, 4, 5};
    f.room->Leave();
    EXPECT_EQ(f.host.showRoom, std::vector<bool>{false});
    EXPECT_EQ(f.host.info.nMyTotBetData, (std::array<std::int64_t, 5>{}));
    EXPECT_FALSE(f.room->roomCardMove);
}

TEST(RoomPhase, TheLeaveButtonTellsWhetherTheUserHasBet) {
    RoomFixture f;
    EXPECT_FALSE(f.room->IsBet());
    // IsBet goes by the leave button's visibility, not by the history: hiding the button is enough
    // to make it true with no bet recorded.
    f.find("PanelRoom/delLeave")->set_active(false);
    EXPECT_TRUE(f.room->IsBet());
    // ShowExitBtn sets the button from the history, where an entry counts even when it is empty;
    // only a cleared map brings the button back.
    f.room->mapBetHistory[0] = {};
    f.room->ShowExitBtn();
    EXPECT_TRUE(f.room->IsBet());
    f.room->mapBetHistory.clear();
    f.room->ShowExitBtn();
    EXPECT_FALSE(f.room->IsBet());
}

TEST(RoomPhase, EnteringATableZeroesTheStakes) {
    RoomFixture f;
    f.host.info.fMyCurrentGameMoney = 1234567;
    f.host.info.fMySaveBetMoney = 5000;
    f.host.info.nMySaveBetMoney = {0, 5000, 0, 0, 0};
    // Taking a table number also resets the saved stakes, both the total and the five separate
    // amounts, so nothing saved at another table is carried over.
    f.room->SetTableNo(4);
    EXPECT_EQ(f.room->GetRoomNo(), 4);
    EXPECT_EQ(f.text("PanelRoom/roomTop/labelMyCurrentMoney"), "1,234,567");
    EXPECT_EQ(f.host.info.fMySaveBetMoney, 0);
    EXPECT_EQ(f.host.info.nMySaveBetMoney, (std::array<std::int64_t, 5>{}));
}

}  // namespace
}  // namespace bac
