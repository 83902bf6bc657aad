#pragma once
// The table's announcements and answers as the records the client reads.

#include <cstdint>

#include "game/GameTable.h"
#include "protocol/SessionRecords.h"
#include "protocol/TableRecords.h"

namespace bac::server {

// The kind of system message that tells the players at a table that it paused (the client
// shows every kind alike); nSubData carries the table number.
inline constexpr std::int32_t kSysMsgTablePaused = 10100;

PTGAME_STATE make_state(const GameTable& table, std::int64_t now_ms);
PTGAME_HISTORY make_history(const GameTable& table);
PTTABLE_SCOREBOARD_UPDATE make_scoreboard_update(const GameTable& table);
PTTABLE_LIST_INFO make_table_list_info(const GameTable& table);
PTGAME_PLAY_BET_START make_bet_start(const GameTable& table, std::uint16_t remain_ms);
PTGAME_PLAY_START make_play_start(const CoupRecord& coup);
// points_after: the bettor's points once the settlement's credit is booked.
PTGAME_PLAY_FINAL_BETRESULT make_final_bet_result(const GameTable& table,
                                                  const BettorSettlement& bettor,
                                                  Money points_after);
PTGAME_ROUND_WIN make_round_win(const GameTable& table, const RoundWinList& list);
PTGAME_BET_ALARM make_bet_alarm(const GameTable& table, const BetTotals& totals);
// points_after: the bettor's points once the reply's debit or refund is booked.
PTGAME_BET_RESULT make_bet_result(const GameTable& table, const BetReply& reply,
                                  Money points_after);
PTGAME_BET_CANCEL_RESULT make_bet_cancel_result(const GameTable& table, const CancelReply& reply,
                                                Money points_after);
// The pop-up that tells the players at a table that it paused and that the stakes of the
// coup it gave up go back.
PTSYSMSG_NOTIFY make_paused_notice(const GameTable& table);
PTGAME_BET_CANCEL_PART_RESULT make_bet_cancel_part_result(const GameTable& table,
                                                          const CancelReply& reply, int position,
                                                          Money amount, Money points_after);

}  // namespace bac::server
