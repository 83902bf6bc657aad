/*
 * Runs a whole BRoom against a recording host to test betting, undo, rebet and the showing of a
 * result. Player actions go in through the room's click handlers; the packets sent, the sounds,
 * the balance and the popup text are what the tests look at. No server answers by itself, so a
 * test plays that part by passing a result record to the room's handlers. Stakes, totals and
 * results are arrays of five, indexed like the bet buttons: player pair 0, Player 1, Tie 2, Banker
 * 3, banker pair 4.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include "app/ClientScene.h"
#include "cards/BChipAniManager.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/TextInput.h"
#include "platform/Toggle.h"
#include "platform/headless/HeadlessEnv.h"
#include "session/BIndexDefind.h"
#include "support/LogCapture.h"
#include "support/RecordingRoomHost.h"
#include "support/SourcePath.h"
#include "table/BRoom.h"
#include "transport/CMarshal.h"

using namespace bac;
using namespace bac::platform;

namespace {

using Host = bac::test::RecordingHost;

// The chip's worth is stored in iIndex, the same field that holds the position on a bet button.
// For example, chip(2, 500) makes delChip2 with an iIndex of 500. The numbering starts at 1, which
// is also what Room::select expects.
std::string chip(int n, int value) {
    return "{ \"name\": \"delChip" + std::to_string(n) +
           "\", \"components\": [ { \"type\": \"Toggle\", \"group\": 11 }, "
           "{ \"type\": \"BIndexDefind\", \"iIndex\": " +
           std::to_string(value) + " } ], \"children\": [ { \"name\": \"face\", " +
           "\"components\": [ { \"type\": \"Sprite\", \"sprite\": \"chip" + std::to_string(value) +
           "\" } ] } ] }";
}
// A negative index leaves BIndexDefind out. The five bet positions pass 0 to 4, while buttons such
// as delRebet and delLeave have no position to carry.
std::string button(const char* name, int index = -1) {
    std::string s = std::string("{ \"name\": \"") + name +
                    "\", \"components\": [ { \"type\": \"Button\" }, { \"type\": "
                    "\"UIButtonDelegate\" }";
    if (index >= 0)
        s += ", { \"type\": \"BIndexDefind\", \"iIndex\": " + std::to_string(index) + " }";
    return s + " ] }";
}
std::string label(const char* name) {
    return std::string("{ \"name\": \"") + name +
           "\", \"components\": [ { \"type\": \"Label\" } ] }";
}

// The pieces are joined as plain text, and the helpers add no commas of their own. Each join must
// therefore supply exactly one comma, which is why some of the literals begin with one.
std::string scene() {
    std::string s = R"({
  "templates": [
    { "name": "Chip", "components": [ { "type": "BChipItem" } ],
      "children": [ { "name": "sprite", "components": [ { "type": "Sprite" } ] } ] }
  ],
  "nodes": [ { "name": "PanelRoom", "components": [ { "type": "BRoom" } ], "children": [ )";
    for (int i = 0; i < 5; ++i)
        s += chip(i + 1, std::array{100, 500, 1000, 5000, 10000}[i]) + ",";
    s += button("delPPare", 0) + "," + button("delPlayer", 1) + "," + button("delTie", 2) + "," +
         button("delBanker", 3) + "," + button("delBPare", 4) + "," + button("delRebet") + "," +
         button("delDouble") + "," + button("delClear") + "," + button("derUndo") + "," +
         button("delLeave") + ",";
    s += R"({ "name": "m_BetZoneObj" },
      { "name": "chipAniManager", "components": [ { "type": "BChipAniManager" } ] },
      { "name": "roomTop", "components": [ { "type": "BRoomTop" } ], "children": [ )";
    s += label("labelPlayerSub") + "," + label("labelBankerSub") + "," +
         label("labelMyCurrentMoney") + "," + label("labelSaveBetMoney");
    s += R"(, { "name": "spriteWinBanker", "active": false },
           { "name": "spriteWinPlayer", "active": false }, { "name": "spriteTie", "active": false },
           { "name": "spritePairlBanker", "active": false } ] },
      { "name": "LabelResultMoney", "components": [ { "type": "BResultMoneyLabel" } ], "children": [ )";
    s += label("labelWin") + "," + label("labelLose");
    s += R"(, { "name": "spritePP" }, { "name": "spriteP" }, { "name": "spriteTie" },
           { "name": "spriteB" }, { "name": "spriteBB" } ] },
      { "name": "m_ResultUserList", "active": false,
        "components": [ { "type": "BGameResultUserList" }, { "type": "PopupBase" } ],
        "children": [ { "name": "LabelMessage", "components": [ { "type": "Label" } ] },
          { "name": "textList", "components": [ { "type": "TextList" } ] } ] }
    ] } ] })";
    return s;
}

// The order of the members matters: host is built from env's tweener, so env must be declared
// first. Sharing that clock is what lets a test compare recorded sound times with
// env.tweener.time().
struct Room {
    HeadlessEnv env;
    Host host{env.tweener};
    BRoom* room = nullptr;
    Room() {
        app::register_client_components(env.registry);
        // Refusals appear in the popup of this separate scene file, and popup() looks for its
        // nodes, so it is loaded along with the room.
        env.load_file(test::source_path("assets/scene/popup.json"));
        env.load(scene());
        room = env.at("PanelRoom").get<BRoom>();
        // The host is attached before the panel is activated and the first frame runs, so the room
        // has it from its first step on.
        room->SetHost(&host);
        env.at("PanelRoom").set_active(true);
        env.step(0.02);
        PTGAME_STATE st;
        // The tests of the limits build on this maximum of 10,000, and those of the balance on the
        // 100,000 set below. A test that needs other figures overwrites them after construction.
        st.nMaxBetMoney = 10000;
        room->m_RoomState = st;
        room->m_iTableNo = 3;
        host.info.fMyCurrentGameMoney = 100000;
    }
    void select(int n) {
        env.at("PanelRoom/delChip" + std::to_string(n)).get<Toggle>()->set_on(true);
    }
    // The handler is called directly with the button's node, so a disabled button would not stop
    // the tap. Any refusal seen in a test comes from the room's own checks.
    void tap(const char* pos) { room->OnClickBetPos1(&env.at(std::string("PanelRoom/") + pos)); }
    // An empty string means that no popup is open, which is how the tests check that a tap was
    // refused silently.
    std::string popup() {
        Node& p = env.at("PanelPopupM/Popup");
        return p.active_self() ? p.find("LabelMessage")->get<Label>()->text() : "";
    }
    // Decodes the newest packet as T. ASSERT macros cannot be used in a function that returns a
    // value, so a missing or undecodable packet is recorded as a failure and an empty T is
    // returned, letting the test run on to its end.
    template <class T>
    T last_sent() {
        if (host.sent.empty()) {
            ADD_FAILURE() << "nothing sent";
            return T{};
        }
        auto r = CMarshal::decode<T>(host.sent.back());
        EXPECT_TRUE(r);
        return r.value_or(T{});
    }
    bool enabled(const char* name) {
        return env.at(std::string("PanelRoom/") + name).get<Button>()->is_enabled();
    }
    BChipAniManager& chips() { return *env.at("PanelRoom/chipAniManager").get<BChipAniManager>(); }
    // The server accepting a request with these amounts and totals.
    void accept(std::array<std::int64_t, 5> bet, std::array<std::int64_t, 5> tot,
                std::int64_t point) {
        // The amounts of this request and the running totals are separate: a second bet of 500 on
        // top of 1,000 has bet 500 and tot 1,500. Result code 1 means accepted. No earlier tap is
        // needed, because the answer goes straight to the room.
        PTGAME_BET_RESULT r;
        r.nResult = 1;
        r.nPoint = point;
        r.nBetData = bet;
        r.nMyTotBetData = tot;
        room->DoBetResult(r);
    }
};

TEST(RoomBetting, SingleBetIsSentAndTheBalanceLoweredUntilTheAnswer) {
    Room t;
    t.tap("delPlayer");
    EXPECT_TRUE(t.host.sent.empty());  // no chip: only the banner
    // With exactly 500 left, one 500 chip brings the balance to 0. The second tap can then only be
    // refused because the amount was taken off before any answer arrived.
    t.host.info.fMyCurrentGameMoney = 500;
    t.select(2);
    t.tap("delBanker");
    ASSERT_EQ(t.host.sent.size(), 1u);
    auto bet = t.last_sent<PTGAME_BET>();
    EXPECT_EQ(bet.byTableNo, 3);
    EXPECT_EQ(bet.nBetData, (std::array<std::int64_t, 5>{0, 0, 0, 500, 0}));
    EXPECT_EQ(t.host.info.fMyCurrentGameMoney, 0);
    EXPECT_EQ(t.env.at("PanelRoom/roomTop/labelMyCurrentMoney").get<Label>()->text(), "0");
    t.tap("delBanker");  // the lowered balance refuses the next tap
    EXPECT_EQ(t.popup(), "DO not have enough BP.");
    EXPECT_EQ(t.host.sent.size(), 1u);
    // A refused bet gives the balance back from the answer.
    PTGAME_BET_RESULT refused;
    refused.nResult = 3;
    refused.nPoint = 500;
    std::memcpy(refused.szErrMsg.data(), "no money", 8);
    t.room->DoBetResult(refused);
    EXPECT_EQ(t.host.info.fMyCurrentGameMoney, 500);
    EXPECT_EQ(t.popup(), "no money");
    // Only accepted bets enter the history, so there is nothing to undo after a refusal.
    EXPECT_EQ(t.room->BetHistoryCnt(), 0);
}

TEST(RoomBetting, ANegativeChipIsRefusedWithALogLineNotTheMoneyPopup) {
    Room t;
    // A stake of -500 is below any balance, so a check for too little money would let it through,
    // and taking it off would raise the balance. It therefore needs a check of its own, made
    // before anything is sent or changed.
    t.env.at("PanelRoom/delChip1").get<session::BIndexDefind>()->iIndex = -500;
    t.select(1);
    test::LogCapture log;
    t.tap("delPlayer");
    EXPECT_TRUE(t.host.sent.empty());
    EXPECT_EQ(t.popup(), "");
    EXPECT_EQ(log.count("bet refused: the selected chip is worth -500"), 1);
    EXPECT_EQ(t.host.info.fMyCurrentGameMoney, 100000);
}

TEST(RoomBetting, TotalsAtTheTopOfTheRangeSaturateAndARebetOfThemIsRefused) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    Room t;
    t.room->SetRoomBetStart(15);
    // Five totals at the top of the range cannot be summed in 64 bits, so the saved sum has to
    // stop at the maximum. If it wrapped to a negative number, Double and Rebet would look
    // affordable; held at the top, both exceed the balance of 100,000.
    t.accept({0, 0, 0, 0, 0}, {kMax, kMax, kMax, kMax, kMax}, 100000);
    EXPECT_EQ(t.host.info.fMySaveBetMoney, kMax);
    t.room->OnClickDouble(nullptr);
    t.room->OnClickRebet(nullptr);
    EXPECT_TRUE(t.host.sent.empty());
    EXPECT_EQ(t.popup(), "DO not have enough BP.");
}

TEST(RoomBetting, AcceptedBetDrawsChipsAndSwitchesTheButtons) {
    Room t;
    // The maximum is raised so that 16,550 on a single position lies within it.
    t.room->m_RoomState->nMaxBetMoney = 20000;
    t.room->SetRoomBetStart(15);
    t.accept({0, 0, 0, 16550, 0}, {0, 0, 0, 16550, 0}, 83450);
    EXPECT_EQ(t.chips().ChipCount(3), 4u);  // 10,000 5,000 1,000 500; the 50 is not drawn
    EXPECT_FALSE(t.enabled("delRebet"));
    EXPECT_FALSE(t.enabled("delDouble"));
    EXPECT_TRUE(t.enabled("delClear"));
    EXPECT_TRUE(t.enabled("derUndo"));
    EXPECT_FALSE(t.env.at("PanelRoom/delLeave").active_self());
    EXPECT_EQ(t.host.info.fMySaveBetMoney, 16550);
    // Chips on Banker block Player, silently.
    t.select(1);
    t.tap("delPlayer");
    EXPECT_TRUE(t.host.sent.empty());
    EXPECT_EQ(t.popup(), "");
    // The full cancel clears the table and opens Rebet again, keeping the stakes to repeat.
    PTGAME_BET_CANCEL_RESULT cancel;
    cancel.nResult = 1;
    cancel.nPoint = 100000;
    t.room->DoBetCancelResult(cancel);
    // One frame is run before the chips are counted, so that their removal has taken effect.
    t.env.step(0.02);
    EXPECT_EQ(t.chips().ChipCount(3), 0u);
    EXPECT_TRUE(t.enabled("delRebet"));
    EXPECT_TRUE(t.env.at("PanelRoom/delLeave").active_self());
    EXPECT_EQ(t.room->BetHistoryCnt(), 0);
    t.room->OnClickRebet(nullptr);
    EXPECT_EQ(t.last_sent<PTGAME_BET>().nBetData, (std::array<std::int64_t, 5>{0, 0, 0, 16550, 0}));
}

TEST(RoomBetting, LimitsCountOnlyThisPeriodsConfirmedStakes) {
    Room t;
    // The same 5,000 chip is too much for Tie here but is accepted on Player at the end, so Tie
    // has a lower limit than the 10,000 of the room.
    t.select(4);  // 5,000
    t.tap("delTie");
    EXPECT_EQ(t.popup(), "Exceeded maximum betting money..");
    EXPECT_TRUE(t.host.sent.empty());
    // The confirmed 6,000 and a further 5,000 would make 11,000, over the maximum of 10,000. Once
    // a new period starts, only the 5,000 counts and the same tap goes through.
    t.accept({0, 6000, 0, 0, 0}, {0, 6000, 0, 0, 0}, 94000);
    t.tap("delPlayer");
    EXPECT_TRUE(t.host.sent.empty());
    t.room->SetRoomBetStart(15);  // next period: the 6,000 no longer counts
    t.tap("delPlayer");
    EXPECT_EQ(t.host.sent.size(), 1u);
}

TEST(RoomBetting, DoubleRefusedAtTieWhileRebetSendsTheStakes) {
    Room t;
    // Doubling gives 6,000 on Player, which is allowed, and 1,200 on Tie, which is not. One
    // position over its limit refuses the whole request, so no part of it is sent.
    t.host.info.nMySaveBetMoney = {0, 3000, 600, 0, 0};
    t.host.info.fMySaveBetMoney = 3600;
    t.room->OnClickDouble(nullptr);
    EXPECT_TRUE(t.host.sent.empty());
    EXPECT_EQ(t.popup(), "Exceeded maximum betting money..");
    t.room->OnClickRebet(nullptr);
    ASSERT_EQ(t.host.sent.size(), 1u);
    EXPECT_EQ(t.last_sent<PTGAME_BET>().nBetData,
              (std::array<std::int64_t, 5>{0, 3000, 600, 0, 0}));
    EXPECT_TRUE(t.room->m_bRebet);
    EXPECT_EQ(t.host.info.fMyCurrentGameMoney, 100000);  // not lowered ahead of the answer
    // Undo of a rebet entry cancels everything.
    t.accept({0, 3000, 600, 0, 0}, {0, 3000, 600, 0, 0}, 96400);
    t.room->OnclickUndo(nullptr);
    EXPECT_EQ(t.host.sent.back().size(), wire_size_v<PTGAME_BET_CANCEL>);
    EXPECT_EQ(t.host.sent.back()[1], bp::PTC_GAME_BET_CANCEL);
    // Nothing to repeat: nothing is sent.
    Room empty;
    empty.room->OnClickRebet(nullptr);
    empty.room->OnClickDouble(nullptr);
    EXPECT_TRUE(empty.host.sent.empty());
}

TEST(RoomBetting, UndoOfASingleBetCancelsThatPositionAndTakesItsChipBack) {
    Room t;
    t.accept({0, 1000, 0, 0, 0}, {0, 1000, 0, 0, 0}, 99000);
    t.accept({0, 0, 0, 0, 0}, {0, 1000, 0, 0, 0}, 99000);  // keeps the keys in order
    // Drops the entry that the zero bet has just added. The history then holds the 1,000, the next
    // bet of 500 makes it two, and the partial cancel brings it back to one.
    t.room->UndoBetHistory();
    t.accept({0, 500, 0, 0, 0}, {0, 1500, 0, 0, 0}, 98500);
    t.room->OnclickUndo(nullptr);
    auto part = t.last_sent<PTGAME_BET_CANCEL_PART>();
    EXPECT_EQ(part.byBetPosition, 1);
    EXPECT_EQ(part.nCancelMoney, 500);
    PTGAME_BET_CANCEL_PART_RESULT r;
    r.nResult = 1;
    r.nPoint = 99000;
    // The answer carries the totals that remain after the cancel. With 1,000 still on Player, the
    // saved sum follows that figure and the Leave button stays hidden.
    r.nMyTotBetData = {0, 1000, 0, 0, 0};
    t.room->recvfBetCancelResult(r);
    EXPECT_EQ(t.chips().ChipCount(1), 1u);
    EXPECT_EQ(t.room->BetHistoryCnt(), 1);
    EXPECT_EQ(t.host.info.fMySaveBetMoney, 1000);
    EXPECT_EQ(t.host.info.fMyCurrentGameMoney, 99000);
    EXPECT_FALSE(t.env.at("PanelRoom/delLeave").active_self());
}

TEST(RoomResult, BankerWithBankerPairOnTheClock) {
    Room t;
    t.room->m_PlayStart.result = {0, 0, 0, 1, 1};
    PTGAME_ROUND_WIN win;
    win.byWinnerCount = 1;
    win.byListCount = 1;
    win.winners[0].nProfit = 950;
    std::memcpy(win.winners[0].szID.data(), "kim", 3);
    // The winners arrive before the result is shown. They must be kept without opening the list,
    // which comes up only later in the sequence.
    t.room->recvResultUserList(win);
    const double t0 = t.env.tweener.time();
    t.room->ShowResult();
    const bool markers[] = {false, false, false, true, true};
    const char* names[] = {"spritePP", "spriteP", "spriteTie", "spriteB", "spriteBB"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t.env.at(std::string("PanelRoom/LabelResultMoney/") + names[i]).active_self(),
                  markers[i]);
    Node& banker = t.env.at("PanelRoom/roomTop/spriteWinBanker");
    EXPECT_TRUE(banker.active_self());
    EXPECT_FALSE(t.env.at("PanelRoom/roomTop/spriteWinPlayer").active_self());
    // The checks fall at 0.9 s, 1.2 s and 2.05 s after ShowResult. Between the first two the punch
    // begins and voice 11 plays; the winners list opens between the last two.
    t.env.run_for(0.9);
    EXPECT_FLOAT_EQ(banker.local_scale().x, 1.f);  // the punch waits a second
    t.env.run_for(0.3);
    EXPECT_NE(banker.local_scale().x, 1.f);  // punching
    EXPECT_EQ(t.host.times("effect", 7), std::vector<double>{t0});
    ASSERT_EQ(t.host.times("voice", 11).size(), 1u);
    EXPECT_NEAR(t.host.times("voice", 11)[0] - t0, 1.0, 1e-9);
    EXPECT_TRUE(t.host.times("voice", 17).empty());
    EXPECT_FALSE(t.env.at("PanelRoom/m_ResultUserList").active_self());
    t.env.run_for(0.85);
    Node& list = t.env.at("PanelRoom/m_ResultUserList");
    EXPECT_TRUE(list.active_self());
    EXPECT_EQ(list.find("textList")->get<TextList>()->lines(),
              std::vector<std::string>{"950BP kim"});
}

TEST(RoomResult, TwoCardPointsPlayTheirNaturalClips) {
    // At positions 2 and 4 a two-card 8 or 9 counts as a natural with its own clip, as in 8 to 13
    // and 9 to 14. Another point, such as 7, plays the clip of its own number, and so do 8 and 9
    // at positions 5 and 6.
    struct Case {
        int pos;
        std::uint8_t point;
        int clip;
    } cases[] = {{2, 8, 13}, {2, 9, 14}, {2, 7, 7}, {5, 8, 8}, {4, 9, 14}, {6, 9, 9}};
    for (const Case& c : cases) {
        Room t;
        // All four points get the same value, so a row tests the choice of clip and does not
        // depend on which field the position reads.
        t.room->m_PlayStart.byPlayer2sheetPoint = c.point;
        t.room->m_PlayStart.byBanker2sheetPoint = c.point;
        t.room->m_PlayStart.byPlayerLastPoint = c.point;
        t.room->m_PlayStart.byBankerLastPoint = c.point;
        t.room->ShowSubPoint(c.pos);
        ASSERT_FALSE(t.host.sounds.empty());
        EXPECT_EQ(t.host.sounds.back().kind, "num");
        EXPECT_EQ(t.host.sounds.back().id, c.clip) << c.pos << " " << int(c.point);
    }
    Room t;  // a natural with a pair: effect 1 twice
    t.room->m_PlayStart.byBanker2sheetPoint = 9;
    t.room->m_PlayStart.bIsBankerNatural = 1;
    t.room->m_PlayStart.bIsBankerPair = 1;
    t.room->ShowSubPoint(4);
    EXPECT_EQ(t.host.times("effect", 1).size(), 2u);
    EXPECT_TRUE(t.env.at("PanelRoom/roomTop/spritePairlBanker").active_self());
    EXPECT_EQ(t.env.at("PanelRoom/roomTop/labelBankerSub").get<Label>()->text(), "9");
}

}  // namespace
