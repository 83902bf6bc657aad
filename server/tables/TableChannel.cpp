/*
 * Carries the game engine's events to the players and, for the start and settlement of a coup, to
 * the store first. The table's coup_id links the two: it is set when betting opens, used to
 * settle, and handed to the refund queue when the table pauses. Pausing holds the game and sets
 * the time of the next try; resuming lets the game run again, which may lead straight back into a
 * pause.
 */
#include "server/tables/TableChannel.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "game/TableMessages.h"
#include "server/GameSession.h"
#include "server/tables/CoupStore.h"
#include "server/tables/RefundQueue.h"
#include "server/tables/Seating.h"
#include "server/tables/Table.h"
#include "transport/CMarshal.h"

namespace bac::server {

namespace {

template <Record R>
auto body_of(const R& record) {
    return CMarshal::getByteFromObject(record);
}

}  // namespace

void TableChannel::on_shuffle(const GameTable& table) {
    PTGAME_PLAY_SHUFFLE m;
    m.byTableNo = static_cast<uint8_t>(table.settings().table_no);
    links_.seating.send_to_table(t_, body_of(m));
}

void TableChannel::on_bet_start(const GameTable& table, std::uint16_t remain_ms) {
    links_.refunds.retry();
    // Cleared before the store is asked: if opening fails, pause() would otherwise queue the
    // previous coup's id for a refund.
    t_.coup_id = 0;
    try {
        t_.coup_id =
            links_.coups.open_coup(table.settings().table_no, table.shoe_no(),
                                   table.history().round() + 1, table.settings().commission);
    } catch (const std::exception& e) {
        // Returns before the bet start is sent, so players are not invited to bet on a coup the
        // store does not hold.
        return pause(fmt::format("opening a coup: {}", e.what()));
    }
    links_.seating.send_to_table(t_, body_of(make_bet_start(table, remain_ms)));
}

void TableChannel::on_bet_end(const GameTable& table) {
    PTGAME_PLAY_BET_END m;
    m.byTableNo = static_cast<uint8_t>(table.settings().table_no);
    links_.seating.send_to_table(t_, body_of(m));
}

void TableChannel::on_play_start(const GameTable&, const CoupRecord& coup) {
    links_.seating.send_to_table(t_, body_of(make_play_start(coup)));
}

void TableChannel::on_coup_settled(const GameTable& table, const CoupSettlement& settlement) {
    std::vector<Money> points;
    try {
        // Settled in the store before anything is sent, so no player sees a result that was not
        // booked. The points come back in the order of settlement.bettors, which is why both loops
        // below use the same index.
        points = links_.coups.settle(t_.coup_id, settlement);
    } catch (const std::exception& e) {
        // The coup stays open in the store: its stakes go back as soon as the store takes
        // the refund (at the latest on the next start), not at some later restart only.
        return pause(fmt::format("settling coup {}: {}", t_.coup_id, e.what()));
    }
    for (std::size_t i = 0; i < settlement.bettors.size(); ++i) {
        const BettorSettlement& b = settlement.bettors[i];
        GameSession* s = links_.seating.session_of(b.id);
        // A bettor may have logged out or moved to the lobby since betting; the coup is settled
        // for them all the same, only the message is left out.
        if (s && t_.seated.count(s)) {
            s->send_result(body_of(make_final_bet_result(table, b, points[i])));
        }
    }
    links_.seating.send_to_table(t_, body_of(make_round_win(table, settlement.round_win)));
    ServerContext* ctx = links_.seating.context();
    if (!ctx || ctx->coup_watchers.empty()) {
        return;
    }
    std::vector<SettledBet> bets;
    bets.reserve(settlement.bettors.size());
    for (std::size_t i = 0; i < settlement.bettors.size(); ++i) {
        const BettorSettlement& b = settlement.bettors[i];
        bets.push_back({b.id, b.name, b.staked(), b.payout.alter, points[i]});
    }
    for (CoupWatcher* w : ctx->coup_watchers) {
        try {
            w->coup_settled(t_.number(), t_.coup_id, bets);
        } catch (const std::exception& e) {
            // The coup is settled and paid; what a watcher adds to it must not undo that.
            spdlog::error("table {}: after coup {}: {}", table.settings().table_no, t_.coup_id,
                          e.what());
        }
    }
}

void TableChannel::on_settle(const GameTable& table) {
    PTGAME_PLAY_SETTLE m;
    m.byTableNo = static_cast<uint8_t>(table.settings().table_no);
    links_.seating.send_to_table(t_, body_of(m));
}

void TableChannel::on_history(const GameTable& table) {
    links_.seating.send_to_table(t_, body_of(make_history(table)));
    links_.seating.send_to_lobby(body_of(make_scoreboard_update(table)));
}

void TableChannel::on_bet_totals(const GameTable& table, const BetTotals& totals) {
    links_.seating.send_to_table(t_, body_of(make_bet_alarm(table, totals)));
}

void TableChannel::pause(const std::string& why) {
    // Must be read before retry_due_ms is overwritten below, as that field is what marks a table
    // as paused.
    const bool was_paused = t_.retry_due_ms != GameTable::kNever;
    const std::int64_t now = links_.clock();
    if (t_.coup_id != 0) {
        links_.refunds.add(t_.coup_id);
        // Zeroed once queued, so that a second pause before the next coup does not queue the same
        // one twice.
        t_.coup_id = 0;
    }
    t_.game.hold();
    t_.retry_due_ms = now + links_.retry_ms;
    // A failed retry only moves the next try on. Paused at 50,000 ms and refused again at 51,000,
    // the table keeps 50,000 as its start, so resuming at 52,000 logs 2,000 ms, and the players
    // are told once.
    if (was_paused) {
        spdlog::debug("table {}: still paused: {}", t_.number(), why);
        return;
    }
    t_.paused_since_ms = now;
    spdlog::error("table {}: paused, the store refused a write ({}); trying again every {} ms",
                  t_.number(), why, links_.retry_ms);
    links_.refunds.retry();
    links_.seating.send_to_table(t_, body_of(make_paused_notice(t_.game)));
}

void TableChannel::try_resume() {
    links_.refunds.retry();
    const std::int64_t now = links_.clock();
    t_.game.resume(now);
    // Resuming can reach on_bet_start(), which holds the game again if the store refuses. Only a
    // game still running here has its retry time cleared; otherwise the time set by pause()
    // stands.
    if (!t_.game.held()) {
        t_.retry_due_ms = GameTable::kNever;
        spdlog::info("table {}: deals again after {} ms paused", t_.number(),
                     now - t_.paused_since_ms);
    }
}

}  // namespace bac::server
