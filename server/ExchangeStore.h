#pragma once
// The exchanges between game points and wallet tokens beside the accounts: one row per point
// purchase (tokens to points, once the wallet approves) and per token gain (points to tokens, at
// once). Both sides of an exchange move in one transaction with a ledger row each, referenced
// "exchange TRADE", at one rate in both directions, so that the points and tokens of every
// exchange add up to nothing and audit() can prove it from the ledger.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/AccountStore.h"

namespace bac::server {

// 1 token buys 100 points (the client asks for amount × 100), and 100 points give 1 token back.
inline constexpr int64_t kPointsPerToken = 100;

struct Exchange {
    int64_t id = 0;
    std::string trade_id;
    int64_t account_id = 0;
    std::string kind;  // "point_purchase" or "token_gain"
    int64_t tokens = 0;
    int64_t points = 0;
    // pending (waiting for the wallet), done, denied, expired, short (approved, but the tokens
    // were gone by then) or void (still pending when the server stopped: the wallet's requests
    // do not outlive it).
    std::string state;
};

// What an exchange did to the account: the balances after, or the ones it still has.
struct ExchangeOutcome {
    enum class Status { Done, Short, NoAccount } status = Status::NoAccount;
    int64_t points = 0;
    int64_t tokens = 0;
};

class ExchangeStore {
  public:
    explicit ExchangeStore(AccountStore& accounts);

    // The purchases a previous run left waiting become void; returns how many.
    int void_pending();
    void open_purchase(int64_t account_id, const std::string& trade_id, int64_t tokens,
                       int64_t points);
    std::optional<Exchange> find(const std::string& trade_id);
    int pending_of(int64_t account_id);
    // An approved purchase: its tokens become points in one transaction. Short (the purchase
    // closed as short, nothing moved) when the account no longer holds the tokens.
    ExchangeOutcome complete_purchase(const std::string& trade_id);
    // A purchase the wallet denied or let expire; nothing moves.
    void close_purchase(const std::string& trade_id, const std::string& state);
    // Points become tokens in one transaction, recorded as done. Short (nothing written) when
    // the account does not hold the points.
    ExchangeOutcome gain(int64_t account_id, const std::string& trade_id, int64_t points,
                         int64_t tokens);

    // The account's latest exchanges, newest first.
    std::vector<Exchange> recall(const std::string& account_name, int limit);
    // One line per exchange whose ledger rows are missing, extra, or do not add up at the rate;
    // checked, when given, takes the number of exchanges looked at.
    std::vector<std::string> audit(int64_t* checked = nullptr);

  private:
    AccountStore& accounts_;
    SQLite::Database& db_;
};

}  // namespace bac::server
