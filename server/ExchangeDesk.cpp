/*
 * Exchanges a player's tokens for points and points back for tokens. A points purchase takes two
 * steps: the request is stored and put to the wallet, and once the wallet has decided, either the
 * client's poll or the periodic sweep settles it through the same code, which books or closes it
 * and forgets it. The way back to tokens is booked at once, without the wallet. The purchases
 * still waiting are held in memory by trade id, so those of an earlier run are voided at start.
 */
#include "server/ExchangeDesk.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <vector>

#include "server/GameSession.h"
#include "server/SessionText.h"
#include "transport/CMarshal.h"

namespace bac::server {
namespace {

using Outcome = WalletSimulator::Outcome;

}  // namespace

ExchangeDesk::ExchangeDesk(ServerContext& context, ExchangeStore& store)
    : ctx_(context), store_(store) {}

void ExchangeDesk::start() {
    // Only point_buy fills open_, so no poll or sweep of this run could settle a purchase left
    // pending by the last one.
    if (int n = store_.void_pending(); n > 0) {
        spdlog::warn(
            "{} point purchases of the last run were still waiting for the wallet; "
            "they are void, nothing moved",
            n);
    }
}

void ExchangeDesk::point_buy(GameSession& session, const PTPOINTBUY& req) {
    // The session must be logged in: the account id is dereferenced unchecked, here and in the
    // other handlers.
    const int64_t id = *session.account_id();
    PTPOINTBUY_RESULT res;
    res.nAmountIn = req.nAmountIn;
    res.nAmountOut = req.nAmountOut;
    try {
        auto account = ctx_.store.find(id);
        if (!account) {
            put_text(res.szMsg, "Account not found.");
            return session.send_body(CMarshal::getByteFromObject(res));
        }
        res.nBalance = account->tokens;
        int64_t points = 0;
        // Each purchase opens a request in the wallet and a row in the store.
        if (!session.take_store_write()) {
            res.nResult = 0;
            put_text(res.szMsg, kTooManyRequests);
        } else if (req.nAmountIn < 1 ||
                   __builtin_mul_overflow(req.nAmountIn, kPointsPerToken, &points) ||
                   points != req.nAmountOut) {
            // An amount whose product overflows is refused like a wrong one. At a rate of 10, say,
            // 3 tokens must ask for exactly 30 points.
            res.nResult = 3;
            put_text(res.szMsg, "The amounts do not match the exchange rate.");
        } else if (req.nAmountIn > account->tokens) {
            // Nothing is reserved here: with 100 tokens, two waiting purchases of 80 both pass.
            // Whether one goes through is decided by complete_purchase at the approval.
            res.nResult = 2;
            put_text(res.szMsg, "Not enough tokens.");
        } else if (store_.pending_of(id) >= kMaxWaiting) {
            res.nResult = 4;
            put_text(res.szMsg, "Too many purchases are waiting for the wallet.");
        } else {
            // The trade id ties together the store row, the wallet request and the open_ entry.
            // The row comes first, so if writing it throws, the wallet is never asked.
            const std::string trade = random_hex_id();
            store_.open_purchase(id, trade, req.nAmountIn, points);
            int64_t request =
                ctx_.wallet.add("point_purchase", account->name, trade,
                                fmt::format("buy {} BP for {} KVT", points, req.nAmountIn),
                                WalletSimulator::Clock::now());
            open_[trade] = id;
            spdlog::info(
                "game connection {}: point purchase {} (wallet request {}): {} KVT for {} "
                "BP",
                session.id(), trade, request, req.nAmountIn, points);
            // Result 1 only says that the purchase is waiting; nBalance is still the balance
            // before it.
            res.nResult = 1;
            put_text(res.szTradeID, trade);
        }
    } catch (const std::exception& e) {
        spdlog::error("game connection {}: point purchase failed: {}", session.id(), e.what());
        res.nResult = 0;
        put_text(res.szMsg, "The exchange is not available now.");
    }
    session.send_body(CMarshal::getByteFromObject(res));
}

// Returns nullopt while the wallet is undecided or the booking failed; the trade then stays in
// open_ for another try. Otherwise the result is 1 for booked, 2 for approved but not completed by
// the store, 3 for denied and 4 for expired or unknown to the wallet. An empty outcome is not
// equal to Pending, so it falls through to the last branch.
std::optional<PTPOINTBUYFINISH_RESULT> ExchangeDesk::settle(const std::string& trade_id) {
    const auto outcome = ctx_.wallet.outcome(trade_id);
    if (outcome == Outcome::Pending) {
        return std::nullopt;
    }
    // Throws when the trade is not in open_, so callers pass only ids they found there.
    const int64_t id = open_.at(trade_id);
    PTPOINTBUYFINISH_RESULT res;
    if (outcome == Outcome::Approved) {
        ExchangeOutcome done;
        try {
            done = store_.complete_purchase(trade_id);
        } catch (const std::exception& e) {
            // The approval stays in the wallet: the next poll or sweep books it.
            spdlog::error("point purchase {}: booking the approval failed: {}", trade_id, e.what());
            return std::nullopt;
        }
        if (done.status == ExchangeOutcome::Status::Done) {
            auto e = store_.find(trade_id);
            res.nResult = 1;
            res.nAlterPoint = e ? e->points : 0;
        } else {
            res.nResult = 2;
        }
        res.nPoint = done.points;
        res.nBalance = done.tokens;
    } else {
        // Denied, expired, or gone from the wallet: nothing moves.
        const bool expired = outcome == Outcome::Expired;
        store_.close_purchase(trade_id, outcome == Outcome::Denied ? "denied"
                                        : expired                  ? "expired"
                                                                   : "void");
        res.nResult = outcome == Outcome::Denied ? 3 : 4;
        if (auto account = ctx_.store.find(id)) {
            res.nPoint = account->points;
            res.nBalance = account->tokens;
        }
    }
    // Dropped only after the store has taken the result: if close_purchase throws, both entries
    // remain and the next poll or sweep tries again.
    ctx_.wallet.take(trade_id);
    open_.erase(trade_id);
    spdlog::info("point purchase {} of account {}: {} (result {})", trade_id, id,
                 outcome ? WalletSimulator::outcome_name(*outcome) : "gone from the wallet",
                 res.nResult);
    return res;
}

// Returns false when the trade is unknown or belongs to another account, true when the poll was
// legitimate, even if no message is sent.
bool ExchangeDesk::point_buy_finish(GameSession& session, const std::string& trade_id) {
    const int64_t id = *session.account_id();
    auto it = open_.find(trade_id);
    if (it == open_.end()) {
        // Polls still on the way after the answer went out are honest.
        auto e = store_.find(trade_id);
        if (e && e->account_id == id) {
            spdlog::debug("game connection {}: purchase finish for trade {}, already answered",
                          session.id(), trade_id);
            return true;
        }
        return false;
    }
    if (it->second != id) {
        return false;
    }
    auto res = settle(trade_id);
    if (!res) {
        res.emplace();
        // Still waiting, which includes an approval whose booking just failed; the client gets its
        // present figures.
        res->nResult = -2;
        if (auto account = ctx_.store.find(id)) {
            res->nPoint = account->points;
            res->nBalance = account->tokens;
        }
    }
    session.send_body(CMarshal::getByteFromObject(*res));
    return true;
}

void ExchangeDesk::sweep() {
    // A copy, because settle erases from open_, which would invalidate the iterator and the trade
    // id still in use.
    std::vector<std::pair<std::string, int64_t>> waiting(open_.begin(), open_.end());
    for (const auto& [trade, id] : waiting) {
        std::optional<PTPOINTBUYFINISH_RESULT> res;
        try {
            res = settle(trade);
        } catch (const std::exception& e) {
            spdlog::error("point purchase {}: {}", trade, e.what());
        }
        if (!res) {
            continue;
        }
        // A player who is not logged in gets no message, but the settlement stands.
        auto s = ctx_.logged_in.find(id);
        if (s != ctx_.logged_in.end()) {
            s->second->send_body(CMarshal::getByteFromObject(*res));
        }
    }
}

void ExchangeDesk::token_gain(GameSession& session, const PTTOKENGAIN& req) {
    const int64_t id = *session.account_id();
    PTTOKENGAIN_RESULT res;
    try {
        auto account = ctx_.store.find(id);
        if (!account) {
            put_text(res.szMsg, "Account not found.");
            return session.send_body(CMarshal::getByteFromObject(res));
        }
        res.nPoint = account->points;
        res.nBalance = account->tokens;
        // The division rounds down, but the checks below refuse a remainder before points is used.
        // With factors of 10 and 3, say, 50 in gives 5 points and must come with 15 out, while 57
        // is refused.
        const int64_t points = req.nAmountIn / kGainPointsFactor;
        if (!session.take_store_write()) {
            res.nResult = 0;
            put_text(res.szMsg, kTooManyRequests);
        } else if (req.nAmountIn < kGainPointsFactor || req.nAmountIn % kGainPointsFactor != 0 ||
                   req.nAmountOut != points * kGainTokensFactor) {
            res.nResult = 3;
            put_text(res.szMsg, "The amounts do not match the exchange rate.");
        } else if (points % kPointsPerToken != 0) {
            // Without this, the division by kPointsPerToken below would lose the rest: at 10
            // points a token, 25 points would be taken for 2 tokens.
            res.nResult = 3;
            put_text(res.szMsg,
                     fmt::format("Points go back in whole tokens of {} BP.", kPointsPerToken));
        } else if (points > account->points) {
            res.nResult = 2;
            put_text(res.szMsg, "Not enough points.");
        } else {
            const std::string trade = random_hex_id();
            auto done = store_.gain(id, trade, points, points / kPointsPerToken);
            // The store has the last word: anything but Done is answered as 2, and its figures
            // replace those read earlier.
            res.nResult = done.status == ExchangeOutcome::Status::Done ? 1 : 2;
            res.nPoint = done.points;
            res.nBalance = done.tokens;
            spdlog::info("game connection {}: token gain {}: {} BP for {} KVT (result {})",
                         session.id(), trade, points, points / kPointsPerToken, res.nResult);
        }
    } catch (const std::exception& e) {
        spdlog::error("game connection {}: token gain failed: {}", session.id(), e.what());
        res.nResult = 0;
        put_text(res.szMsg, "The exchange is not available now.");
    }
    session.send_body(CMarshal::getByteFromObject(res));
}

}  // namespace bac::server
