/*
 * Turns a bet or cancel request into a decision by the table's game, a booking in the store and an
 * answer to the session. The game changes its stakes first; only an accepted reply goes on to
 * book, which moves the points through CoupStore::change_stakes and pauses the table when that
 * fails. The reply is then rewritten as TablePaused before it is sent. session.take_store_write()
 * is asked before the game, so a TooFast request reaches neither the game's rules nor the booking.
 */
#include "server/tables/BetDesk.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "game/TableMessages.h"
#include "server/GameSession.h"
#include "transport/CMarshal.h"

namespace bac::server {

// delta is signed from the player's side: a bet of 100 comes in as -100, a cancel of 100 as 100.
// The game has already taken the change, so a refusal and an exception both end in a paused table;
// an exception let out of here would leave stakes on the table that no points paid for.
std::optional<Money> BetDesk::book(Table& t, int64_t id, Money delta, const Stakes& stakes_after) {
    try {
        if (auto after = coups_.change_stakes(t.coup_id, id, delta, stakes_after)) {
            return after;
        }
        // The table checked the points; the store holds fewer than the table was told.
        t.channel.pause(fmt::format("account {} holds fewer points than its bet", id));
    } catch (const std::exception& e) {
        t.channel.pause(
            fmt::format("storing a stake change of {} for account {}: {}", delta, id, e.what()));
    }
    return std::nullopt;
}

void BetDesk::bet(GameSession& session, Table& t, const PTGAME_BET& req) {
    const int64_t id = *session.account_id();
    auto account = store_.find(id);
    if (!account) {
        spdlog::warn("game connection {}: bet of an account that is gone", session.id());
        return;
    }
    Stakes amounts{};
    std::copy(req.nBetData.begin(), req.nBetData.end(), amounts.begin());
    BetReply reply = session.take_store_write()
                         ? t.game.place_bet(clock_(), id, account->name, account->points, amounts)
                         : BetReply{BetCode::TooFast, {}, t.game.stakes_of(id), 0};
    Money points = account->points;
    if (reply.code == BetCode::Accepted) {
        if (auto after = book(t, id, -reply.debit, reply.my_totals)) {
            points = *after;
        } else {
            // Nothing was debited, and the paused table holds no stakes: what this coup took
            // goes back through the refund queue.
            reply = BetReply{BetCode::TablePaused, {}, {}, 0};
        }
    }
    session.send_record(make_bet_result(t.game, reply, points));
}

Money BetDesk::book_cancel(Table& t, const Account& account, CancelReply& reply) {
    // A refused cancel moved nothing, so the points read before the request still hold.
    if (reply.code != BetCode::Accepted) {
        return account.points;
    }
    if (auto after = book(t, account.id, reply.refund, reply.my_totals)) {
        return *after;
    }
    // Nothing was given back here; the paused table's refund gives back every stake of the coup.
    reply = CancelReply{BetCode::TablePaused, 0, {}};
    return account.points;
}

void BetDesk::cancel(GameSession& session, Table& t) {
    auto account = store_.find(*session.account_id());
    if (!account) {
        return;
    }
    CancelReply reply = session.take_store_write()
                            ? t.game.cancel_bets(clock_(), account->id)
                            : CancelReply{BetCode::TooFast, 0, t.game.stakes_of(account->id)};
    // Must run before the answer is built, because it may replace the reply.
    const Money points = book_cancel(t, *account, reply);
    session.send_record(make_bet_cancel_result(t.game, reply, points));
}

void BetDesk::cancel_part(GameSession& session, Table& t, const PTGAME_BET_CANCEL_PART& req) {
    auto account = store_.find(*session.account_id());
    if (!account) {
        spdlog::warn("game connection {}: cancel of an account that is gone", session.id());
        return;
    }
    CancelReply reply =
        session.take_store_write()
            ? t.game.cancel_bet_part(clock_(), account->id, req.byBetPosition, req.nCancelMoney)
            : CancelReply{BetCode::TooFast, 0, t.game.stakes_of(account->id)};
    const Money points = book_cancel(t, *account, reply);
    session.send_record(
        make_bet_cancel_part_result(t.game, reply, req.byBetPosition, req.nCancelMoney, points));
}

}  // namespace bac::server
