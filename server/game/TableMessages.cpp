/*
 * Copies table state, coups and bet replies into the records sent to the client. Each make_
 * function builds one record by value and changes nothing in the table. Small numbers are cast or
 * clamped to the width of their field, and text goes through put_ascii for the scoreboard or
 * put_text for names and messages. Balances are not kept here, so the caller passes them in as
 * points_after.
 */
#include "game/TableMessages.h"

#include <algorithm>

#include "transport/DataManager.h"

namespace bac::server {

namespace {

// The cast keeps the low eight bits, so a table number must lie in 0 to 255; 256 would go out as
// 0.
std::uint8_t table_byte(const GameTable& table) {
    return static_cast<std::uint8_t>(table.settings().table_no);
}

// Counts stop at 255 instead of wrapping: 260 is sent as 255, where a plain cast would give 4.
std::uint8_t clamp_byte(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// The scoreboard text is ASCII and already fits with its terminating zero.
template <std::size_t N>
void put_ascii(Text<N>& field, const std::string& text) {
    // Leaves at least the last byte untouched and writes no zero itself, so the terminator is
    // whatever the record was created with.
    const std::size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.begin(), n, field.begin());
}

// A text that cannot be encoded or does not fit is left empty rather than cut inside a
// character.
template <std::size_t N>
void put_text(Text<N>& field, std::string_view text) {
    if (DataManager::StringToByte_Euckr(text, field) != TextStatus::Ok) {
        field.fill(0);
    }
}

}  // namespace

// Phase, time left, cards and totals come from one snapshot at now_ms, so they describe the same
// instant. Totals are picked by position constant, so the record's field order need not match the
// Stakes array.
PTGAME_STATE make_state(const GameTable& table, std::int64_t now_ms) {
    const TableSnapshot s = table.snapshot(now_ms);
    const TableSettings& t = table.settings();
    PTGAME_STATE r;
    r.byTableNo = table_byte(table);
    r.byCommissionType = static_cast<std::uint8_t>(t.commission);
    r.bySqueezeType = static_cast<std::uint8_t>(t.squeeze);
    r.nMinBetMoney = t.limits.min_bet;
    r.nMaxBetMoney = t.limits.max_bet;
    r.sRemainCard = s.remaining_cards;
    r.byGAmeState = static_cast<std::uint8_t>(s.phase);
    r.nBetRemainTime = s.bet_remain_ms;
    r.nTotalBetMoney_PP = s.totals.money[kPosPlayerPair];
    r.nTotalBetMoney_Player = s.totals.money[kPosPlayer];
    r.nTotalBetMoney_Tie = s.totals.money[kPosTie];
    r.nTotalBetMoney_Banker = s.totals.money[kPosBanker];
    r.nTotalBetMoney_BP = s.totals.money[kPosBankerPair];
    r.nBetCount_PP = s.totals.counts[kPosPlayerPair];
    r.nBetCount_Player = s.totals.counts[kPosPlayer];
    r.nBetCount_Tie = s.totals.counts[kPosTie];
    r.nBetCount_Banker = s.totals.counts[kPosBanker];
    r.nBetCount_BP = s.totals.counts[kPosBankerPair];
    return r;
}

// The counts cover the whole shoe while the text may have dropped its oldest codes, so byRound can
// exceed the number of codes in szScoreBoard.
PTGAME_HISTORY make_history(const GameTable& table) {
    const ShoeHistory& h = table.history();
    PTGAME_HISTORY r;
    r.byTableNo = table_byte(table);
    r.byRound = clamp_byte(h.round());
    r.sRemainCard = table.remaining_cards();
    r.byWinCount_Player = clamp_byte(h.player_wins());
    r.byWinCount_Banker = clamp_byte(h.banker_wins());
    r.byWinCount_Tie = clamp_byte(h.ties());
    r.byWinCount_PP = clamp_byte(h.player_pairs());
    r.byWinCount_BP = clamp_byte(h.banker_pairs());
    put_ascii(r.szScoreBoard, h.text());
    return r;
}

PTTABLE_SCOREBOARD_UPDATE make_scoreboard_update(const GameTable& table) {
    PTTABLE_SCOREBOARD_UPDATE r;
    r.byTableNo = table_byte(table);
    put_ascii(r.szScoreBoard, table.history().text());
    return r;
}

PTTABLE_LIST_INFO make_table_list_info(const GameTable& table) {
    const TableSettings& t = table.settings();
    PTTABLE_LIST_INFO r;
    r.byTableNo = table_byte(table);
    r.byCommissionType = static_cast<std::uint8_t>(t.commission);
    r.bySqueezeType = static_cast<std::uint8_t>(t.squeeze);
    r.nMinBetMoney = t.limits.min_bet;
    r.nMaxBetMoney = t.limits.max_bet;
    put_ascii(r.szScoreBoard, table.history().text());
    return r;
}

PTGAME_PLAY_BET_START make_bet_start(const GameTable& table, std::uint16_t remain_ms) {
    PTGAME_PLAY_BET_START r;
    r.byTableNo = table_byte(table);
    r.sRemainTime = remain_ms;
    return r;
}

// Needs only the record, which names its own table. The coup is already decided when play starts,
// so the final points and result travel with the cards.
PTGAME_PLAY_START make_play_start(const CoupRecord& record) {
    const Coup& c = record.coup;
    PTGAME_PLAY_START r;
    r.byTableNo = static_cast<std::uint8_t>(record.table_no);
    r.sRemainCard = record.remaining_cards;
    r.cardInfo = wire_cards(c);
    r.bIsPlayerPair = c.player_pair ? 1 : 0;
    r.bIsBankerPair = c.banker_pair ? 1 : 0;
    r.bIsPlayerNatural = c.player_natural ? 1 : 0;
    r.bIsBankerNatural = c.banker_natural ? 1 : 0;
    r.byPlayer2sheetPoint = static_cast<std::uint8_t>(c.player.two_card_points());
    r.byBanker2sheetPoint = static_cast<std::uint8_t>(c.banker.two_card_points());
    r.byPlayerLastPoint = static_cast<std::uint8_t>(c.player.points());
    r.byBankerLastPoint = static_cast<std::uint8_t>(c.banker.points());
    r.result = result_flags(c);
    r.byCutCard_seq = record.cut_card_seq;
    return r;
}

PTGAME_PLAY_FINAL_BETRESULT make_final_bet_result(const GameTable& table,
                                                  const BettorSettlement& bettor,
                                                  Money points_after) {
    PTGAME_PLAY_FINAL_BETRESULT r;
    r.byTableNo = table_byte(table);
    // This is the full credit, not the profit: a winning Player stake of 100 gives 200, and a lost
    // one 0.
    r.nAlterPoint = bettor.payout.alter;
    r.nPoint = points_after;
    r.nMyBetFinalResult = bettor.payout.final_result;
    return r;
}

PTGAME_ROUND_WIN make_round_win(const GameTable& table, const RoundWinList& list) {
    PTGAME_ROUND_WIN r;
    r.byTableNo = table_byte(table);
    // Counts the winners beyond the list too, so it can be larger than byListCount, which covers
    // just the entries filled below.
    r.byWinnerCount = clamp_byte(list.winner_count);
    r.nTotalWinProfit = list.total_profit;
    // Bounded by the record's array as well as the list, so the loop cannot write past winners.
    const std::size_t n = std::min(list.listed.size(), r.winners.size());
    r.byListCount = static_cast<std::uint8_t>(n);
    for (std::size_t i = 0; i < n; ++i) {
        put_text(r.winners[i].szID, list.listed[i].name);
        r.winners[i].nProfit = list.listed[i].profit;
    }
    return r;
}

// Reports the totals passed in rather than reading the table's, so the message matches the
// announcement being made.
PTGAME_BET_ALARM make_bet_alarm(const GameTable& table, const BetTotals& totals) {
    PTGAME_BET_ALARM r;
    r.byTableNo = table_byte(table);
    r.nTotBetMoney_PP = totals.money[kPosPlayerPair];
    r.nTotBetMoney_Player = totals.money[kPosPlayer];
    r.nTotBetMoney_Tie = totals.money[kPosTie];
    r.nTotBetMoney_Banker = totals.money[kPosBanker];
    r.nTotBetMoney_BP = totals.money[kPosBankerPair];
    r.nBetCount_PP = totals.counts[kPosPlayerPair];
    r.nBetCount_Player = totals.counts[kPosPlayer];
    r.nBetCount_Tie = totals.counts[kPosTie];
    r.nBetCount_Banker = totals.counts[kPosBanker];
    r.nBetCount_BP = totals.counts[kPosBankerPair];
    return r;
}

PTGAME_BET_RESULT make_bet_result(const GameTable& table, const BetReply& reply,
                                  Money points_after) {
    PTGAME_BET_RESULT r;
    r.byTableNo = table_byte(table);
    r.nResult = static_cast<std::int32_t>(reply.code);
    r.nPoint = points_after;
    // For a refused bet these amounts are all zero, while my_totals still shows what the bettor
    // has on the coup.
    r.nBetData = reply.accepted;
    r.nMyTotBetData = reply.my_totals;
    put_text(r.szErrMsg, bet_code_text(reply.code));
    return r;
}

// The refund is not copied into a field of its own; the client sees its effect through
// points_after.
PTGAME_BET_CANCEL_RESULT make_bet_cancel_result(const GameTable& table, const CancelReply& reply,
                                                Money points_after) {
    PTGAME_BET_CANCEL_RESULT r;
    r.byTableNo = table_byte(table);
    r.nResult = static_cast<std::int32_t>(reply.code);
    r.nPoint = points_after;
    put_text(r.szErrMsg, bet_code_text(reply.code));
    return r;
}

PTGAME_BET_CANCEL_PART_RESULT make_bet_cancel_part_result(const GameTable& table,
                                                          const CancelReply& reply, int position,
                                                          Money amount, Money points_after) {
    PTGAME_BET_CANCEL_PART_RESULT r;
    r.byTableNo = table_byte(table);
    r.nResult = static_cast<std::int32_t>(reply.code);
    // Clamped so that an out-of-range position such as 300 goes out as 255, not wrapped to 44.
    r.byBetPosition = static_cast<std::uint8_t>(std::clamp(position, 0, 255));
    // amount is the caller's figure, not part of the reply, so a refused cancellation has to be
    // turned into 0 here.
    r.nCancelMoney = reply.code == BetCode::Accepted ? amount : 0;
    r.nPoint = points_after;
    r.nMyTotBetData = reply.my_totals;
    put_text(r.szErrMsg, bet_code_text(reply.code));
    return r;
}

PTSYSMSG_NOTIFY make_paused_notice(const GameTable& table) {
    PTSYSMSG_NOTIFY r;
    r.nMsgType = kSysMsgTablePaused;
    r.nSubData = table.settings().table_no;
    // The client shows every kind of system message alike, so the text itself has to name the
    // table and say what happens to the stakes.
    put_text(r.szMsg, "Table " + std::to_string(table.settings().table_no) +
                          " paused; this round's stakes go back.");
    return r;
}

}  // namespace bac::server
