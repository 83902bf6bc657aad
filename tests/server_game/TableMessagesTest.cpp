/*
 * Checks how table records, replies and live table state are turned into the fixed-layout messages
 * sent to clients. Some tests fill a record or reply by hand and convert it; the history and state
 * test drives a real GameTable through its clock first. Text fields are compared through text_of.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/TableMessages.h"
#include "transport/CMarshal.h"

namespace bac::server {
namespace {

struct NullSink : TableSink {};

// Reads a fixed-size text field up to its first zero byte, or whole if it has none.
std::string text_of(const auto& field) {
    return std::string(field.begin(), std::find(field.begin(), field.end(), 0));
}

TEST(TableMessages, PlayStartCarriesTheCoupInWireOrder) {
    CoupRecord record;
    record.table_no = 4;
    record.remaining_cards = 377;
    record.cut_card_seq = 5;
    // Banker 3 draws on a Player third 9: Player 1+4+9 = 4, Banker 3+K+5 = 8.
    record.coup = *coup_from_draws(std::vector<CardCode>{0x11, 0x32, 0x43, 0xD0, 0x91, 0x52});
    const PTGAME_PLAY_START r = make_play_start(record);
    EXPECT_EQ(r.byTableNo, 4);
    EXPECT_EQ(r.sRemainCard, 377);
    // The Player's third card leads, then the Player's first two, the Banker's first two and the
    // Banker's third, unlike the alternating draw order above.
    EXPECT_EQ(r.cardInfo, (std::array<std::uint8_t, 6>{0x91, 0x11, 0x43, 0x32, 0xD0, 0x52}));
    EXPECT_EQ(r.byPlayer2sheetPoint, 5);
    EXPECT_EQ(r.byBanker2sheetPoint, 3);
    EXPECT_EQ(r.byPlayerLastPoint, 4);
    EXPECT_EQ(r.byBankerLastPoint, 8);
    // Only the winning position is marked; losing ones stay 0 here, not -1 as in a settlement.
    EXPECT_EQ(r.result, (std::array<std::uint8_t, 5>{0, 0, 0, 1, 0}));
    EXPECT_EQ(r.bIsPlayerNatural + r.bIsBankerNatural + r.bIsPlayerPair + r.bIsBankerPair, 0);
    EXPECT_EQ(r.byCutCard_seq, 5);
}

TEST(TableMessages, RoundWinListsAtMostFifteenAndCountsAll) {
    NullSink sink;
    GameTable table({}, {}, make_random_source(1), sink);
    RoundWinList list;
    list.winner_count = 300;
    list.total_profit = 123'456;
    for (int i = 0; i < 20; ++i) {
        list.listed.push_back({i, "player" + std::to_string(i), 1000 - i});
    }
    list.listed[0].name = std::string(25, 'x');  // longer than the 20-byte field
    const PTGAME_ROUND_WIN r = make_round_win(table, list);
    // The count stops at the byte's maximum; 300 merely truncated would read 44.
    EXPECT_EQ(r.byWinnerCount, 255);
    EXPECT_EQ(r.byListCount, 15);
    EXPECT_EQ(r.nTotalWinProfit, 123'456);
    // A name that does not fit leaves the field empty instead of being cut short.
    EXPECT_EQ(text_of(r.winners[0].szID), "");
    EXPECT_EQ(text_of(r.winners[14].szID), "player14");
    EXPECT_EQ(r.winners[14].nProfit, 986);
}

TEST(TableMessages, HistoryAndStateFollowTheTable) {
    NullSink sink;
    TableSettings settings;
    settings.table_no = 7;
    settings.commission = CommissionType::NoCommission;
    settings.limits = {1'000, 100'000};
    // The fixed seed makes the coups the same on every run.
    GameTable table(settings, {}, make_random_source(1), sink);
    table.start(0);
    table.advance(5'000);
    ASSERT_EQ(table.place_bet(6'000, 1, "a", 10'000, {0, 0, 700, 0, 0}).code, BetCode::Accepted);
    const PTGAME_STATE s = make_state(table, 8'500);
    EXPECT_EQ(s.byTableNo, 7);
    EXPECT_EQ(s.byCommissionType, 2);
    EXPECT_EQ(s.nMaxBetMoney, 100'000);
    EXPECT_EQ(s.byGAmeState, 2);
    // Betting ends at 20,000 on the table's clock, and 20,000 - 8,500 = 11,500.
    EXPECT_EQ(s.nBetRemainTime, 11'500);
    EXPECT_EQ(s.nTotalBetMoney_Tie, 700);
    EXPECT_EQ(s.nBetCount_Tie, 1);

    // Far enough ahead for at least one coup to finish, so the scoreboard has text.
    table.advance(200'000);
    const PTGAME_HISTORY h = make_history(table);
    const std::string text = text_of(h.szScoreBoard);
    EXPECT_EQ(h.byRound, table.history().round());
    EXPECT_EQ(text, table.history().text());
    EXPECT_FALSE(text.empty());
    // Each coup has exactly one outcome, so the three counts add up to the rounds.
    EXPECT_EQ(h.byWinCount_Player + h.byWinCount_Banker + h.byWinCount_Tie, h.byRound);
}

TEST(TableMessages, RefusalsCarryTheirCodeAndText) {
    NullSink sink;
    GameTable table({}, {}, make_random_source(1), sink);
    BetReply refused;
    refused.code = BetCode::NotEnoughPoints;
    const PTGAME_BET_RESULT r = make_bet_result(table, refused, 400);
    EXPECT_EQ(r.nResult, 3);
    EXPECT_EQ(r.nPoint, 400);
    EXPECT_EQ(text_of(r.szErrMsg), "DO not have enough BP.");

    CancelReply none;
    none.code = BetCode::NothingToCancel;
    const PTGAME_BET_CANCEL_PART_RESULT p = make_bet_cancel_part_result(table, none, 2, 500, 900);
    EXPECT_EQ(p.nResult, 7);
    EXPECT_EQ(p.byBetPosition, 2);
    // Nothing was cancelled, so neither 500 nor 900 may show up as the cancelled amount.
    EXPECT_EQ(p.nCancelMoney, 0);
}

}  // namespace
}  // namespace bac::server
