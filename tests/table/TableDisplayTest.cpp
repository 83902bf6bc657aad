/*
 * Hands history, state and player records to a room built by RoomFixture and reads back what its
 * nodes then show: label text, visibility and marked road cells. Nodes are found by their path
 * under PanelRoom, so renaming one in the scene breaks the lookups here. Each test builds its own
 * fixture and several reuse it from step to step, so the order of calls inside a test matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include "RoomFixture.h"
#include "platform/Pointer.h"
#include "platform/Sprite.h"
#include "roads/BBigLoad.h"
#include "roads/BHistoryM.h"
#include "roads/BItemHistoryOne.h"
#include "table/BBetMoney.h"
#include "table/BPanelScoor.h"
#include "table/BRoomTop.h"
#include "table/BSaveBetSpriteHistory.h"

namespace bac {
namespace {

using test::RoomFixture;

// The five win counters differ from one another, so a label fed from the wrong field shows a wrong
// number. They are not worked out from board. Only the characters of board are copied, not its
// terminator, and they have to fit in szScoreBoard.
PTGAME_HISTORY history(const char* board) {
    PTGAME_HISTORY h;
    h.byTableNo = 3;
    h.byRound = 12;
    h.sRemainCard = 290;
    h.byWinCount_Player = 5;
    h.byWinCount_Banker = 4;
    h.byWinCount_Tie = 1;
    h.byWinCount_PP = 2;
    h.byWinCount_BP = 0;
    std::memcpy(h.szScoreBoard.data(), board, std::strlen(board));
    return h;
}

// Goes by iType alone, so a cell whose sprite is hidden still counts; big_road_cell looks at the
// sprite too. Children without a BItemHistoryOne are passed over.
int cells_marked(const platform::Node& table) {
    int n = 0;
    for (auto& cell : table.children())
        if (auto* c = cell->get<BItemHistoryOne>(); c && c->iType != 0 && c->iType != 100)
            ++n;
    return n;
}

TEST(TableDisplay, HistoryWritesCountersAndEveryScoreboard) {
    RoomFixture f;
    f.room->SetRoomHistory(history("1|9|9|5|12|"));
    EXPECT_EQ(f.text("PanelRoom/roomTop/labelRound"), "12");
    EXPECT_EQ(f.text("PanelRoom/roomTop/labelREmainCard"), "290");
    EXPECT_EQ(f.text("PanelRoom/roomTop/labelCountPlayer"), "5");
    EXPECT_EQ(f.text("PanelRoom/roomTop/labelCountBP"), "0");
    EXPECT_EQ(f.room->m_strHistory, "1|9|9|5|12|");
    EXPECT_GT(cells_marked(*f.find("PanelRoom/historyM/gTable")), 0);
    // The hidden scoreboard panel takes the text and the counters but draws only when shown.
    BPanelScoor& panel = *f.room->m_PanelScoor;
    EXPECT_EQ(panel.m_strData, "1|9|9|5|12|");
    EXPECT_EQ(f.text("PanelRoom/m_PanelScoor/m_label1"), "5");
    EXPECT_EQ(f.text("PanelRoom/m_PanelScoor/m_label4"), "2");
    // The panel has its data by now but its cells are still blank, which separates storing a
    // history from drawing it.
    EXPECT_EQ(cells_marked(*f.find("PanelRoom/m_PanelScoor/m_bigLoad/gTable")), 0);

    f.room->InClickScoor(nullptr);
    EXPECT_TRUE(f.shown("PanelRoom/m_PanelScoor"));
    EXPECT_GT(cells_marked(*f.find("PanelRoom/m_PanelScoor/m_bigLoad/gTable")), 0);
    EXPECT_EQ(cells_marked(*f.find("PanelRoom/m_PanelScoor/m_breadroad/gTable")), 5);
    f.env.step(test::kFrame);
    // A shown panel redraws with each history.
    f.room->SetRoomHistory(history("1|1|1|1|9|9|"));
    // Six results now: a panel still showing the first board would count five.
    EXPECT_EQ(cells_marked(*f.find("PanelRoom/m_PanelScoor/m_breadroad/gTable")), 6);
    panel.OnClickClose(nullptr);
    EXPECT_FALSE(f.shown("PanelRoom/m_PanelScoor"));
}

// What the big road's cell at grid column x, row y of its 50 x 6 window shows (0: nothing).
int big_road_cell(RoomFixture& f, int x, int y) {
    const platform::Node& table = *f.find("PanelRoom/m_PanelScoor/m_bigLoad/gTable");
    // Cells lie row by row, so column 1, row 4 is child 4 * 50 + 1 = 201.
    const auto* cell = table.child(static_cast<std::size_t>(y * 50 + x))->get<BItemHistoryOne>();
    // A cell that has a type but a hidden sprite reads as 0, which is how the off phase of a blink
    // is seen.
    return cell->m_spriteHistoryOne->active_self() ? cell->iType : 0;
}

// On this board the four results after the 1 fill rows 0 to 3 of column 1. Asking for a 9
// therefore tries row 4 of that column, while a 1 opens column 2 at row 0. Both asks run on one
// fixture, so the second also shows that the first left nothing behind.
TEST(TableDisplay, AskButtonsBlinkTheNextCellForThreeSeconds) {
    RoomFixture f;
    f.room->SetRoomHistory(history("1|9|9|5|12|"));
    f.room->InClickScoor(nullptr);
    BPanelScoor& panel = *f.room->m_PanelScoor;
    const int marked = cells_marked(*f.find("PanelRoom/m_PanelScoor/m_bigLoad/gTable"));
    struct Case {
        const char* button;
        int code;
        int x, y;  // where that result would land on the big road
    };
    for (const Case& c : {Case{"delAskBanker", 9, 1, 4}, Case{"delAskPlayer", 1, 2, 0}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(
            platform::Pointer::tap(*f.find(std::string("PanelRoom/m_PanelScoor/") + c.button)));
        EXPECT_EQ(panel.asking(), c.code);
        // on, off, on ... every quarter second (looked at in the middle of each)
        for (int i = 0; i < 7; ++i)
            f.env.step(test::kFrame);
        // Seven frames have passed, about half of a 15-frame quarter. Twelve quarters add 180
        // frames, so the checks after the loop look at frame 187, just beyond three seconds.
        for (int quarter = 0; quarter < 12; ++quarter) {
            EXPECT_EQ(big_road_cell(f, c.x, c.y), quarter % 2 == 0 ? c.code : 0) << quarter;
            for (int i = 0; i < 15; ++i)
                f.env.step(test::kFrame);
        }
        EXPECT_FALSE(panel.asking());
        EXPECT_EQ(big_road_cell(f, c.x, c.y), 0);
        EXPECT_EQ(cells_marked(*f.find("PanelRoom/m_PanelScoor/m_bigLoad/gTable")), marked);
    }
    // a new scoreboard ends the ask and shows itself; so does closing the panel
    panel.Ask(BPanelScoor::kAskBanker);
    f.room->SetRoomHistory(history("1|9|9|5|12|1|"));
    EXPECT_FALSE(panel.asking());
    // The new 1 opens column 2, so seeing it there proves that the board was redrawn and not
    // merely that the blink stopped.
    EXPECT_EQ(big_road_cell(f, 2, 0), 1);
    panel.Ask(BPanelScoor::kAskPlayer);
    panel.OnClickClose(nullptr);
    EXPECT_FALSE(panel.asking());
}

// With a maximum of 2,500,000 the tenth is 250,000; the minimum of 1,000 is the same for all five
// spots.
TEST(TableDisplay, EverySpotShowsItsOwnLimits) {
    RoomFixture f;
    PTGAME_STATE st;
    st.byTableNo = 3;
    st.nMinBetMoney = 1000;
    st.nMaxBetMoney = 2500000;
    st.byGAmeState = 1;
    f.room->SetRoomState(st);
    // Player and Banker to the table's maximum, the Tie and the pairs to a tenth of it
    const std::pair<const char*, const char*> spots[] = {{"pp", "1,000 - 250,000"},
                                                         {"player", "1,000 - 2,500,000"},
                                                         {"tie", "1,000 - 250,000"},
                                                         {"banker", "1,000 - 2,500,000"},
                                                         {"bp", "1,000 - 250,000"}};
    for (const auto& [spot, text] : spots)
        EXPECT_EQ(f.text(std::string("PanelRoom/spots/") + spot + "/limit"), text) << spot;
    // Unlike the spots, this label prints its minimum without a thousands separator.
    EXPECT_EQ(f.text("PanelRoom/roomTop/labelSideMoney"), "1000 ~ 250,000");
}

TEST(TableDisplay, OwnStakeLabelsHideWithoutAStake) {
    RoomFixture f;
    BBetMoney& m = *f.room->roomTop->labelBetTotalMoney[1];
    m.SetMoney(12000);
    EXPECT_TRUE(m.labelMoney->node().active_self());
    EXPECT_EQ(m.labelMoney->text(), "12,000");
    for (std::int64_t none : {0LL, -500LL}) {
        // Starting each round from a visible stake keeps the second value from passing on what the
        // first one left.
        m.SetMoney(12000);
        m.SetMoney(none);
        EXPECT_FALSE(m.labelMoney->node().active_self());
        EXPECT_EQ(m.labelMoney->text(), "");
    }
    m.SetMoney(700);
    f.room->roomTop->InitBetTotalMoney();
    EXPECT_FALSE(m.labelMoney->node().active_self());
}

// Five positions share four slots. Stakes on positions 0 and 2 fill the first two slots, leaving
// no gap for position 1; when all five are staked the slots run out and the last position gets no
// mark.
TEST(TableDisplay, PositionMarksArePackedInPositionOrder) {
    struct Case {
        std::array<std::int32_t, 5> staked;
        std::vector<const char*> marks;
    };
    const auto& k = BSaveBetSpriteHistory::kMarkSprites;
    for (const Case& c : {Case{{1, 0, 1, 0, 0}, {k[0], k[2]}}, Case{{0, 0, 0, 0, 0}, {}},
                          Case{{1, 0, 1, 1, 1}, {k[0], k[2], k[3], k[4]}},
                          Case{{1, 1, 1, 1, 1}, {k[0], k[1], k[2], k[3]}}}) {
        RoomFixture f;
        f.host.info.nMySaveBetHistory = c.staked;
        f.room->UpdateBottomInfo();
        BSaveBetSpriteHistory& h = *f.room->saveBetHistoryMg;
        const std::array<platform::Sprite*, 4> slots = {h.sprite1.get(), h.sprite2.get(),
                                                        h.sprite3.get(), h.sprite4.get()};
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const bool used = i < c.marks.size();
            EXPECT_EQ(slots[i]->node().active_self(), used) << i;
            if (used) {
                EXPECT_EQ(slots[i]->sprite_name(), c.marks[i]) << i;
            }
        }
    }
}

TEST(TableDisplay, BottomLabelsShowBalanceAndLastStakeGrouped) {
    RoomFixture f;
    f.host.info.fMyCurrentGameMoney = 9876543;
    f.host.info.fMySaveBetMoney = 15000;
    f.room->UpdateBottomInfo();
    EXPECT_EQ(f.text("PanelRoom/roomTop/labelMyCurrentMoney"), "9,876,543");
    EXPECT_EQ(f.text("PanelRoom/roomTop/labelSaveBetMoney"), "15,000");
}

}  // namespace
}  // namespace bac
