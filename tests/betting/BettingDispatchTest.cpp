// The betting and result messages of the open table reach the table screen of the client's own
// scene files through the controller; the chips come from the scene's chip toggles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "cards/BChipAniManager.h"
#include "cards/BChipItem.h"
#include "core/BBacaraGame.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/TextInput.h"
#include "platform/Toggle.h"
#include "platform/headless/HeadlessEnv.h"
#include "session/BIndexDefind.h"
#include "support/ClientScene.h"
#include "table/BRoom.h"
#include "transport/CMarshal.h"

namespace bac {
namespace {

using platform::Label;
using platform::Toggle;

// Adds short ways to read the scene. Both helpers dereference what they find, so the path must
// lead to a node that carries the component.
struct Client : test::ClientScene {
    std::string text(const std::string& path) const { return env.at(path).get<Label>()->text(); }
    BChipAniManager& chips() { return *env.at("PanelRoom/chipAniManager").get<BChipAniManager>(); }
};

// Checks data in the scene file that the betting code relies on: a chip toggle's value and a
// position's index are both stored in a BIndexDefind on the node.
TEST(BettingDispatch, SceneChipsCarryTheirValuesInOneGroupAndPositionsTheirIndexes) {
    Client c;
    ASSERT_NE(c.room, nullptr);
    // Ascending order matters: a chip's place in delChip is also the index that stands for its
    // value, so 10,000 must be at 4.
    const std::int64_t values[] = {100, 500, 1000, 5000, 10000};
    for (std::size_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(c.room->delChip[i]) << i;
        const auto* tag = c.room->delChip[i]->node().get<session::BIndexDefind>();
        ASSERT_NE(tag, nullptr) << i;
        EXPECT_EQ(tag->iIndex, values[i]);
        // Toggles with the same group number exclude one another; a chip in a different group
        // could stay selected beside a second one.
        EXPECT_EQ(c.room->delChip[i]->group(), 11);
        const auto* pos = c.room->GetBetPos(static_cast<int>(i))->get<session::BIndexDefind>();
        ASSERT_NE(pos, nullptr) << i;
        EXPECT_EQ(pos->iIndex, static_cast<int>(i));
    }
    // One chip at a time, and none at all after the selected one is tapped again.
    c.room->delChip[4]->on_click();
    // The loop stops before index 4, the chip just tapped, and shows that selecting it left the
    // other four off.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FALSE(c.room->delChip[i]->is_on()) << i;
    c.room->delChip[4]->on_click();
    EXPECT_FALSE(c.room->delChip[4]->is_on());
}

// Serves the messages of a round one after another and reads the effect from the labels, the chips
// and the player's money. The order matters, since each step starts from the balance and bet
// history left by the one before.
TEST(BettingDispatch, AnswersForTheOpenTableReachTheScreenAndOthersAreDropped) {
    Client c;
    c.sit_at(3);
    ASSERT_EQ(c.room->m_iTableNo, 3);

    PTGAME_BET_RESULT bet;
    // The player sits at table 3, so an answer for table 4 must add neither a history entry nor
    // chips.
    bet.byTableNo = 4;
    bet.nResult = 1;
    bet.nPoint = 1;
    bet.nBetData = {0, 0, 0, 16550, 0};
    bet.nMyTotBetData = bet.nBetData;
    c.serve(bet);
    EXPECT_EQ(c.room->BetHistoryCnt(), 0) << "another table's answer is dropped";

    c.game->m_MyInfo.fMyCurrentGameMoney = 50000;
    bet.byTableNo = 3;
    // 50,000 less the stake of 16,550. The balance is taken over from the message, while the
    // history grows by one entry.
    bet.nPoint = 33450;
    c.serve(bet);
    EXPECT_EQ(c.game->m_MyInfo.fMyCurrentGameMoney, 33450);
    EXPECT_EQ(c.room->BetHistoryCnt(), 1);
    EXPECT_EQ(c.text("PanelRoom/roomTop/labelBetTotalMoney3/labelMoney"), "16,550");
    EXPECT_EQ(c.text("PanelRoom/roomTop/labelMyCurrentMoney"), "33,450");
    // 16,550 is drawn as 10,000, 5,000, 1,000 and 500, each with its chip toggle's look.
    const auto& lying = c.chips().m_ListChipObjectPos[3];
    ASSERT_EQ(lying.size(), 4u);
    const char* looks[] = {"chip10000", "chip5000", "chip1000", "chip500"};
    for (std::size_t i = 0; i < lying.size(); ++i) {
        const auto* item = lying[i]->get<BChipItem>();
        ASSERT_TRUE(item && item->sprite) << i;
        EXPECT_EQ(item->sprite->sprite_name(), looks[i]) << i;
    }

    // A partial cancel of another table still refreshes the lobby's money label.
    PTGAME_BET_CANCEL_PART_RESULT part;
    part.byTableNo = 4;
    part.nResult = 1;
    part.nPoint = 1;
    c.serve(part);
    EXPECT_EQ(c.room->BetHistoryCnt(), 1);
    // The label shows the 33,450 already held and not the 1 carried by the other table's message,
    // and the bet history keeps its entry.
    EXPECT_EQ(c.text("LobbyList/m_labelMoney"), "33,450 BP");
    // The same message for the open table does count: the last entry leaves the history and the
    // balance of 50,000 is taken over.
    part.byTableNo = 3;
    part.nPoint = 50000;
    c.serve(part);
    EXPECT_EQ(c.room->BetHistoryCnt(), 0);
    EXPECT_EQ(c.text("LobbyList/m_labelMoney"), "50,000 BP");

    // Carries the table's totals for all players. The Banker figures belong to position 3 and land
    // in the two labels whose names end in 3, the money with its unit and the count without.
    PTGAME_BET_ALARM alarm;
    alarm.byTableNo = 3;
    alarm.nTotBetMoney_Banker = 7000;
    alarm.nBetCount_Banker = 2;
    c.serve(alarm);
    EXPECT_EQ(c.text("PanelRoom/labelResultPosMg/labelResult3"), "7,000BP");
    EXPECT_EQ(c.text("PanelRoom/labelUserTotal/labelResult3"), "2");

    PTGAME_BET_CANCEL_RESULT clear;
    clear.byTableNo = 3;
    clear.nResult = 1;
    clear.nPoint = 49000;
    c.serve(clear);
    EXPECT_EQ(c.game->m_MyInfo.fMyCurrentGameMoney, 49000);

    PTGAME_ROUND_WIN win;
    win.byTableNo = 3;
    // The number of winners may be larger than the number of listed lines, and the total is the
    // one kept here.
    win.byWinnerCount = 40;
    win.byListCount = 15;
    c.serve(win);
    EXPECT_EQ(c.room->m_recvinfo.byWinnerCount, 40);

    PTGAME_PLAY_FINAL_BETRESULT result;
    result.byTableNo = 3;
    // 49,000 + 12,500 gives the 61,500 below. No stake of the player's is left in this round, so
    // the label shows the whole credit as profit.
    result.nAlterPoint = 12500;
    result.nPoint = 61500;
    c.serve(result);
    EXPECT_EQ(c.game->m_MyInfo.fMyCurrentGameMoney, 61500);
    EXPECT_EQ(c.text("PanelRoom/LabelResultMoney/labelWin"), "+12,500");
    EXPECT_EQ(c.text("PanelRoom/roomTop/labelMyCurrentMoney"), "61,500");
}

// One coup, one figure: the win label and the winners list both give the round's profit.
TEST(BettingDispatch, TheWinLabelAndTheWinnersListGiveTheSameProfit) {
    Client c;
    c.serve(test::seated(3));
    c.room->SetRoomBetStart(10);
    PTGAME_BET_RESULT bet;
    bet.byTableNo = 3;
    bet.nResult = 1;
    bet.nBetData = {0, 3000, 0, 0, 0};
    bet.nMyTotBetData = bet.nBetData;
    c.serve(bet);
    // nBetData holds just the new bet, nMyTotBetData everything staked so far: after 3,000 on
    // position 1 and 1,000 on position 2 the total lists both.
    bet.nBetData = {0, 0, 1000, 0, 0};
    bet.nMyTotBetData = {0, 3000, 1000, 0, 0};
    c.serve(bet);
    PTGAME_BET_CANCEL_PART_RESULT undo;  // the Tie bet taken back
    undo.byTableNo = 3;
    undo.nResult = 1;
    // The remaining stake is 3,000 again. If the undone 1,000 still counted, the win label would
    // show 6,000 - 4,000 = 2,000 instead of 3,000.
    undo.nMyTotBetData = {0, 3000, 0, 0, 0};
    c.serve(undo);

    PTGAME_ROUND_WIN win;
    win.byTableNo = 3;
    win.byWinnerCount = 1;
    // The server states the winners' profit with the stake already taken off, whereas the final
    // result below credits stake and winnings together. The label has to subtract the 3,000 staked
    // to agree with the list.
    win.nTotalWinProfit = 3000;
    win.byListCount = 1;
    win.winners[0].nProfit = 3000;
    std::memcpy(win.winners[0].szID.data(), "guest_1", 7);
    c.serve(win);
    PTGAME_PLAY_FINAL_BETRESULT result;  // Player won 1:1: 6,000 credited for 3,000 staked
    result.byTableNo = 3;
    result.nAlterPoint = 6000;
    result.nPoint = 1'003'000;
    result.nMyBetFinalResult = {0, 1, 0, 0, 0};
    c.serve(result);
    EXPECT_EQ(c.text("PanelRoom/LabelResultMoney/labelWin"), "+3,000");
    // The list is filled from the winners message served earlier, so this call has to come after
    // it.
    c.room->ShowSucessUserList();
    const auto& lines =
        c.env.at("PanelRoom/m_ResultUserList/textList").get<platform::TextList>()->lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "3,000BP guest_1");
}

}  // namespace
}  // namespace bac
