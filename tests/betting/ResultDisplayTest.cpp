/*
 * Checks what the table shows once a round is settled: the win label, the chips paid out or
 * collected, the winners list and the totals for each position. A scene in JSON is loaded into a
 * headless environment, the components are found by node path, and the tests hand them filled-in
 * result records directly, without a room or a connection. Time moves only through step and
 * run_for, so a delay of seconds is tested by advancing to just before and just after it.
 * Five-element arrays run in the order player pair, Player, Tie, Banker, banker pair.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include "cards/BChipAniManager.h"
#include "cards/BChipItem.h"
#include "platform/Label.h"
#include "platform/TextInput.h"
#include "platform/headless/HeadlessEnv.h"
#include "table/BBetTotalResultPos.h"
#include "table/BGameResultUserList.h"
#include "table/BResultMoneyLabel.h"
#include "ui/UiComponents.h"

using namespace bac;
using namespace bac::platform;

namespace {

// The tests find nodes by these names, so a rename here must be repeated in their paths. The win
// label, its backdrop and titleBack start inactive, so finding one active proves that the
// component switched it on.
constexpr const char* kResultScene = R"({
  "templates": [
    { "name": "Chip", "components": [ { "type": "BChipItem" } ],
      "children": [ { "name": "sprite", "components": [ { "type": "Sprite" } ] } ] }
  ],
  "nodes": [
    { "name": "PanelRoom", "children": [
      { "name": "delChip1", "position": [0, -400] },
      { "name": "delTie", "position": [0, 0] },
      { "name": "delBanker", "position": [200, 0] },
      { "name": "chipAniManager", "components": [ { "type": "BChipAniManager" } ] },
      { "name": "LabelResultMoney", "components": [ { "type": "BResultMoneyLabel" } ], "children": [
        { "name": "labelWin", "active": false, "components": [ { "type": "Label" } ] },
        { "name": "labelLose", "active": false, "components": [ { "type": "Label" } ] },
        { "name": "spriteWinResultBack", "active": false },
        { "name": "spritePP" }, { "name": "spriteP" }, { "name": "spriteTie" },
        { "name": "spriteB" }, { "name": "spriteBB" } ] },
      { "name": "m_ResultUserList", "active": false,
        "components": [ { "type": "BGameResultUserList" }, { "type": "PopupBase" } ],
        "children": [
          { "name": "back" }, { "name": "titleBack", "active": false },
          { "name": "LabelMessage", "components": [ { "type": "Label" } ] },
          { "name": "labelTotalCnt", "components": [ { "type": "Label" } ] },
          { "name": "labelTotalMoney", "components": [ { "type": "Label" } ] },
          { "name": "labelUserList", "components": [ { "type": "Label" } ] },
          { "name": "textList", "components": [ { "type": "TextList" } ] } ] },
      { "name": "labelResultPosMg", "components": [ { "type": "BBetTotalResultPos" } ], "children": [
        { "name": "labelResult0", "components": [ { "type": "Label" } ] },
        { "name": "labelResult1", "components": [ { "type": "Label" } ] },
        { "name": "labelResult2", "components": [ { "type": "Label" } ] },
        { "name": "labelResult3", "components": [ { "type": "Label" } ] },
        { "name": "labelResult4", "components": [ { "type": "Label" } ] } ] }
    ] }
  ]
})";

// The component types are registered before the scene is loaded because the scene names them only
// as strings. The raw pointers refer to components held by env and are valid only as long as it
// is.
struct ResultRoom {
    HeadlessEnv env;
    BChipAniManager* chips;
    BResultMoneyLabel* money;
    std::vector<int> effects;
    ResultRoom() {
        ui::register_ui_components(env.registry);
        env.registry.add<BChipAniManager, BChipItem, BResultMoneyLabel, BGameResultUserList,
                         BBetTotalResultPos>();
        env.load(kResultScene);
        chips = env.at("PanelRoom/chipAniManager").get<BChipAniManager>();
        money = env.at("PanelRoom/LabelResultMoney").get<BResultMoneyLabel>();
        // The callback captures this and appends to effects, so a ResultRoom has to stay where it
        // was built; a copy would still report into the first object.
        money->effectPlay = [this](int id) { effects.push_back(id); };
        env.step(0.01);
    }
    Label& label(const char* path) { return *env.at(path).get<Label>(); }
};

// Here alter is the amount credited for the round and r holds one entry per betting position. In
// the tests that follow chips, 1 sends a position's chips to the user and 0 sends them to the
// house. The balance of 90,000 is only a filler that no test reads back.
PTGAME_PLAY_FINAL_BETRESULT final_result(std::int64_t alter, std::array<std::int16_t, 5> r) {
    PTGAME_PLAY_FINAL_BETRESULT info;
    info.nAlterPoint = alter;
    info.nPoint = 90000;
    info.nMyBetFinalResult = r;
    return info;
}

// The last argument of MakeChip is the position index, so the result {0, 0, 1, 0, 0} makes the Tie
// chip win and the Banker chip lose. Half a second lets both chips land first. The checks at 0.9 s
// and 1.1 s then bracket the one second for which the win stays up.
TEST(ResultMoney, WinShowsForOneSecondThenChipsMove) {
    ResultRoom room;
    Node* tie =
        room.chips->MakeChip(room.env.at("PanelRoom/delChip1"), room.env.at("PanelRoom/delTie"), 2);
    Node* banker = room.chips->MakeChip(room.env.at("PanelRoom/delChip1"),
                                        room.env.at("PanelRoom/delBanker"), 3);
    room.env.run_for(0.5);
    room.money->SetResult(final_result(12500, {0, 0, 1, 0, 0}), 0);
    Label& win = room.label("PanelRoom/LabelResultMoney/labelWin");
    EXPECT_TRUE(win.node().active_self());
    EXPECT_EQ(win.text(), "+12,500");
    EXPECT_TRUE(room.env.at("PanelRoom/LabelResultMoney/spriteWinResultBack").active_self());
    EXPECT_EQ(room.effects, std::vector<int>{6});
    room.env.run_for(0.9);
    EXPECT_EQ(win.text(), "+12,500");
    EXPECT_GT(tie->local_position().y, -1);  // chips still lie where they landed
    room.env.run_for(0.2);
    EXPECT_FALSE(win.node().active_self());
    EXPECT_EQ(win.text(), "");
    room.env.run_for(3.0);
    EXPECT_FLOAT_EQ(tie->local_position().y, -700);    // paid to the user
    EXPECT_FLOAT_EQ(banker->local_position().y, 700);  // collected by the house
}

// The credit is 0 against a stake of 500, so there is no profit to show and no effect to play.
// Banker's own entry is 0, not -1, which shows that a position needs no negative mark for its
// chips to be collected.
TEST(ResultMoney, NoWinShowsNothingAndEveryLosingPositionGoesToTheHouse) {
    ResultRoom room;
    Node* banker = room.chips->MakeChip(room.env.at("PanelRoom/delChip1"),
                                        room.env.at("PanelRoom/delBanker"), 3);
    room.env.run_for(0.5);
    room.money->SetResult(final_result(0, {0, 0, 0, 0, -1}), 500);
    EXPECT_FALSE(room.env.at("PanelRoom/LabelResultMoney/labelWin").active_self());
    EXPECT_FALSE(room.env.at("PanelRoom/LabelResultMoney/spriteWinResultBack").active_self());
    EXPECT_TRUE(room.effects.empty());
    // The first run passes the one-second wait that holds even when no win is displayed; the
    // second gives the chips time to finish their flight.
    room.env.run_for(1.05);
    room.env.run_for(3.0);
    EXPECT_FLOAT_EQ(banker->local_position().y, 700);
}

// The label shows the profit, the figure of the winners list: the credit less the stakes.
TEST(ResultMoney, TheWinShownIsTheRoundsProfit) {
    // The Tie row adds up like this: 1,000 on Tie pays 8,000 and returns its stake, and 2,000
    // comes back from Player, so the credit is 11,000. Less the 3,000 staked, that shows +8,000.
    // In the last row the smallest 64-bit value less 1 does not fit the type, so the subtraction
    // must not be done blindly; nothing may be shown.
    struct Case {
        const char* what;
        std::int64_t credit, staked;
        const char* shown;  // nullptr: no win label, no win effect
    } const cases[] = {
        {"Player 3,000 wins 1:1", 6000, 3000, "+3,000"},
        {"a Tie pays 8:1 and hands back 2,000 on Player", 11000, 3000, "+8,000"},
        {"a push hands the stakes back", 3000, 3000, nullptr},
        {"a loss", 0, 5000, nullptr},
        {"no stakes known", 12500, 0, "+12,500"},
        {"figures no settlement gives", std::numeric_limits<std::int64_t>::min(), 1, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new room for each row keeps the label and the effect count of one case from leaking
        // into the next.
        ResultRoom room;
        room.money->SetResult(final_result(k.credit, {0, 1, 0, 0, 0}), k.staked);
        const Node& win = room.env.at("PanelRoom/LabelResultMoney/labelWin");
        EXPECT_EQ(win.active_self(), k.shown != nullptr);
        if (k.shown) {
            EXPECT_EQ(win.get<Label>()->text(), k.shown);
        }
        EXPECT_EQ(room.effects.size(), k.shown ? 1u : 0u);
    }
}

TEST(ResultUsers, ARoundWithoutWinnersSaysSoInsteadOfZeros) {
    ResultRoom room;
    auto* list = room.env.at("PanelRoom/m_ResultUserList").get<BGameResultUserList>();
    // This reads the child's own flag, not whether it is visible on screen. The list node starts
    // inactive and Show is not called in this test, so a check that included the parents would be
    // of no use here.
    auto shown = [&](const char* name) {
        return room.env.at(std::string("PanelRoom/m_ResultUserList/") + name).active_self();
    };
    // The reference follows the live list, so the later checks see what each SetList call left
    // there without fetching it again.
    const auto& lines = room.env.at("PanelRoom/m_ResultUserList/textList").get<TextList>()->lines();
    PTGAME_ROUND_WIN won;
    won.byWinnerCount = 1;
    won.nTotalWinProfit = 3000;
    won.byListCount = 1;
    won.winners[0].nProfit = 3000;
    // A list with a winner goes first so that the empty round has old lines and totals to clear.
    // The same record is set once more at the end to prove that the hidden parts come back.
    list->SetList(won);
    PTGAME_ROUND_WIN none;
    none.byListCount = 1;  // a count of entries with no winner behind them lists nobody
    list->SetList(none);
    EXPECT_EQ(room.label("PanelRoom/m_ResultUserList/LabelMessage").text(),
              "No winners this round");
    EXPECT_FALSE(shown("labelTotalCnt"));
    EXPECT_FALSE(shown("labelTotalMoney"));
    EXPECT_TRUE(lines.empty());
    // Only the heading's backdrop: no empty list box over the cards.
    EXPECT_FALSE(shown("textList"));
    EXPECT_FALSE(shown("back"));
    EXPECT_TRUE(shown("titleBack"));
    list->SetList(won);
    EXPECT_TRUE(shown("textList"));
    EXPECT_TRUE(shown("back"));
    EXPECT_FALSE(shown("titleBack"));
    EXPECT_EQ(room.label("PanelRoom/m_ResultUserList/LabelMessage").text(),
              "Winners of this round");
    EXPECT_TRUE(shown("labelTotalCnt"));
    EXPECT_EQ(room.label("PanelRoom/m_ResultUserList/labelTotalMoney").text(), "3,000BP");
    EXPECT_EQ(lines.size(), 1u);
}

TEST(ResultUsers, ListsAtMostFifteenWinnersForFiveSeconds) {
    ResultRoom room;
    PTGAME_ROUND_WIN info;
    // The winner count is a figure of its own: 40 is displayed although only 15 names are listed.
    // The list count of 200 has to be cut to 15 before it is used to index the winners.
    info.byWinnerCount = 40;
    info.nTotalWinProfit = 1234567;
    info.byListCount = 200;  // more than the record holds
    for (std::size_t i = 0; i < info.winners.size(); ++i) {
        auto id = "user" + std::to_string(i);
        std::memcpy(info.winners[i].szID.data(), id.data(), id.size());
        // Each entry gets its own profit, 1,000 for user0 up to 15,000 for user14, so the first
        // and last lines prove both the order and the cut-off.
        info.winners[i].nProfit = 1000 * static_cast<std::int64_t>(i + 1);
    }
    auto* list = room.env.at("PanelRoom/m_ResultUserList").get<BGameResultUserList>();
    list->SetList(info);
    list->Show(5);
    EXPECT_EQ(room.label("PanelRoom/m_ResultUserList/labelTotalCnt").text(), "40");
    EXPECT_EQ(room.label("PanelRoom/m_ResultUserList/labelTotalMoney").text(), "1,234,567BP");
    const auto& lines = room.env.at("PanelRoom/m_ResultUserList/textList").get<TextList>()->lines();
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines.front(), "1,000BP user0");
    EXPECT_EQ(lines.back(), "15,000BP user14");
    // Setting a shorter list must replace the fifteen lines, not add to them, and must not close a
    // list that is already on show.
    info.byListCount = 2;
    list->SetList(info);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(list->node().active_self());
    room.env.run_for(6.0);
    EXPECT_FALSE(list->node().active_self());
}

TEST(ResultTotals, ZeroHidesAPositionInBothRows) {
    ResultRoom room;
    auto* totals = room.env.at("PanelRoom/labelResultPosMg").get<BBetTotalResultPos>();
    // The casts choose the 64-bit overload, which formats money with separators and a BP suffix.
    // Plain int literals choose the other one, which writes bare counts.
    totals->SetValue(std::int64_t{0}, std::int64_t{25000}, std::int64_t{0}, std::int64_t{1500},
                     std::int64_t{0});
    const bool shown[] = {false, true, false, true, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(totals->labelResult[static_cast<std::size_t>(i)]->node().active_self(), shown[i]);
    EXPECT_EQ(totals->labelResult[1]->text(), "25,000BP");
    // Position 0 goes from hidden to shown and position 1 from shown to hidden, so each call must
    // set the visibility both ways and not rely on the state left by the one before.
    totals->SetValue(3, 0, 0, 12, 0);
    EXPECT_EQ(totals->labelResult[0]->text(), "3");
    EXPECT_TRUE(totals->labelResult[0]->node().active_self());
    EXPECT_FALSE(totals->labelResult[1]->node().active_self());
    EXPECT_EQ(totals->labelResult[3]->text(), "12");
}

}  // namespace
