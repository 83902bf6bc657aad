#include "server/tables/BetDesk.h"

#include <spdlog/spdlog.h>

#include "game/TableMessages.h"
#include "server/GameSession.h"
#include "transport/CMarshal.h"

namespace bac::server {

std::optional<Money> BetDesk::book(Table& t, int64_t id, Money delta, const Stakes& stakes_after) {
    try {
        return coups_.change_stakes(t.coup_id, id, delta, stakes_after);
    } catch (const std::exception& e) {
        spdlog::error("table {}: storing a stake change of {} for account {} failed: {}",
                      t.number(), delta, id, e.what());
        return std::nullopt;
    }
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
    BetReply reply = t.game.place_bet(clock_(), id, account->name, account->points, amounts);
    Money points = account->points;
    if (reply.code == BetCode::Accepted) {
        if (auto after = book(t, id, -reply.debit, reply.my_totals)) {
            points = *after;
        } else {
            // Nothing was debited, so the table must not hold the stake either.
            for (int i = 0; i < kPositions; ++i) {
                if (reply.accepted[i] > 0) {
                    t.game.cancel_bet_part(clock_(), id, i, reply.accepted[i]);
                }
            }
            reply = BetReply{BetCode::NotEnoughPoints, {}, t.game.stakes_of(id), 0};
        }
    }
    session.send_body(CMarshal::getByteFromObject(make_bet_result(t.game, reply, points)));
}

Money BetDesk::book_cancel(Table& t, const Account& account, CancelReply& reply,
                           const Stakes& taken) {
    if (reply.code != BetCode::Accepted) {
        return account.points;
    }
    if (auto after = book(t, account.id, reply.refund, reply.my_totals)) {
        return *after;
    }
    // Nothing was given back: the stakes go back where they lay.
    t.game.place_bet(clock_(), account.id, account.name, kMaxStake, taken);
    reply = CancelReply{BetCode::NothingToCancel, 0, t.game.stakes_of(account.id)};
    return account.points;
}

void BetDesk::cancel(GameSession& session, Table& t) {
    auto account = store_.find(*session.account_id());
    if (!account) {
        return;
    }
    const Stakes before = t.game.stakes_of(account->id);
    CancelReply reply = t.game.cancel_bets(clock_(), account->id);
    const Money points = book_cancel(t, *account, reply, before);
    session.send_body(CMarshal::getByteFromObject(make_bet_cancel_result(t.game, reply, points)));
}

void BetDesk::cancel_part(GameSession& session, Table& t, const PTGAME_BET_CANCEL_PART& req) {
    auto account = store_.find(*session.account_id());
    if (!account) {
        spdlog::warn("game connection {}: cancel of an account that is gone", session.id());
        return;
    }
    CancelReply reply =
        t.game.cancel_bet_part(clock_(), account->id, req.byBetPosition, req.nCancelMoney);
    Stakes taken{};
    if (reply.code == BetCode::Accepted) {
        taken[req.byBetPosition] = req.nCancelMoney;
    }
    const Money points = book_cancel(t, *account, reply, taken);
    session.send_body(CMarshal::getByteFromObject(
        make_bet_cancel_part_result(t.game, reply, req.byBetPosition, req.nCancelMoney, points)));
}

}  // namespace bac::server
