/*
 * Keeps the exchange rows of purchases and gains and moves both sides of an exchange through the
 * account store. A purchase starts as a pending row and leaves that state once, for done, short,
 * void or the state its caller names; a gain is written as done straight away. The store works on
 * the account store's own database connection, so one transaction here spans the balance changes
 * and the exchange row. The audit reads ledger and rows back and compares them in both directions.
 */
#include "server/ExchangeStore.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <map>

namespace bac::server {
namespace {

// Both names serve as the exchange's kind and as the ledger kind of its balance changes. They must
// match the CHECK on the kind column, and audit() looks for ledger rows by them.
constexpr const char* kPurchase = "point_purchase";
constexpr const char* kGain = "token_gain";

// The ledger reference that ties a balance change to its exchange: trade "ab12" gives "exchange
// ab12". audit() cuts the trade id back out by the length of the prefix, so the two must change
// together.
std::string reference_of(const std::string& trade_id) {
    return "exchange " + trade_id;
}

// Reads by position, so the column numbers must follow the order in kSelectExchanges.
Exchange read_exchange(SQLite::Statement& q) {
    Exchange e;
    e.id = q.getColumn(0).getInt64();
    e.trade_id = q.getColumn(1).getString();
    e.account_id = q.getColumn(2).getInt64();
    e.kind = q.getColumn(3).getString();
    e.tokens = q.getColumn(4).getInt64();
    e.points = q.getColumn(5).getInt64();
    e.state = q.getColumn(6).getString();
    return e;
}

// Ends in a space because callers append their own WHERE or JOIN to it; e is the alias they use.
constexpr const char* kSelectExchanges =
    "SELECT e.id, e.trade_id, e.account_id, e.kind, e.tokens, e.points, e.state FROM exchanges e ";

// Closes a pending exchange. The condition on the state makes the first closing final: a second
// call for the same trade matches no row and leaves state and closing time alone.
void set_exchange_state(SQLite::Database& db, const std::string& trade_id,
                        const std::string& state) {
    SQLite::Statement up(db,
                         "UPDATE exchanges SET state = ?, closed_at = ? "
                         "WHERE trade_id = ? AND state = 'pending'");
    up.bind(1, state);
    up.bind(2, unix_ms_now());
    up.bind(3, trade_id);
    up.exec();
}

}  // namespace

// Shares the connection of the account store, which must outlive this object. The tables are
// created only when the file is not merely being inspected.
ExchangeStore::ExchangeStore(AccountStore& accounts) : accounts_(accounts), db_(accounts.db()) {
    if (accounts.inspecting()) {
        return;  // a file looked at as it is: audit and recall
    }
    // The UNIQUE trade id makes a second insert for the same trade fail, and the CHECKs refuse
    // zero or negative amounts. closed_at stays NULL while the exchange is pending.
    db_.exec(
        "CREATE TABLE IF NOT EXISTS exchanges("
        " id INTEGER PRIMARY KEY,"
        " trade_id TEXT NOT NULL UNIQUE,"
        " account_id INTEGER NOT NULL REFERENCES accounts(id),"
        " kind TEXT NOT NULL CHECK(kind IN ('point_purchase', 'token_gain')),"
        " tokens INTEGER NOT NULL CHECK(tokens > 0),"
        " points INTEGER NOT NULL CHECK(points > 0),"
        " state TEXT NOT NULL"
        "  CHECK(state IN ('pending', 'done', 'denied', 'expired', 'short', 'void')),"
        " opened_at INTEGER NOT NULL,"
        " closed_at INTEGER)");
    db_.exec("CREATE INDEX IF NOT EXISTS exchanges_account ON exchanges(account_id, id)");
    db_.exec("CREATE INDEX IF NOT EXISTS exchanges_state ON exchanges(state)");
}

// Works across all accounts at once and moves no balance, since a pending purchase has not touched
// one. The count returned is the number of rows changed.
int ExchangeStore::void_pending() {
    SQLite::Statement up(db_,
                         "UPDATE exchanges SET state = 'void', closed_at = ? "
                         "WHERE state = 'pending'");
    up.bind(1, unix_ms_now());
    return up.exec();
}

// Records the purchase without reserving its tokens; the balance is charged only in
// complete_purchase(), which is why the tokens can be gone by then.
void ExchangeStore::open_purchase(int64_t account_id, const std::string& trade_id, int64_t tokens,
                                  int64_t points) {
    SQLite::Statement ins(db_,
                          "INSERT INTO exchanges(trade_id, account_id, kind, tokens, points, "
                          "state, opened_at) VALUES(?, ?, ?, ?, ?, 'pending', ?)");
    ins.bind(1, trade_id);
    ins.bind(2, account_id);
    ins.bind(3, kPurchase);
    ins.bind(4, tokens);
    ins.bind(5, points);
    ins.bind(6, unix_ms_now());
    ins.exec();
}

std::optional<Exchange> ExchangeStore::find(const std::string& trade_id) {
    SQLite::Statement q(db_, std::string(kSelectExchanges) + "WHERE e.trade_id = ?");
    q.bind(1, trade_id);
    if (!q.executeStep()) {
        return std::nullopt;
    }
    return read_exchange(q);
}

// COUNT(*) yields one row even when nothing matches, so the step needs no check and an account
// without purchases gives 0.
int ExchangeStore::pending_of(int64_t account_id) {
    SQLite::Statement q(
        db_, "SELECT COUNT(*) FROM exchanges WHERE account_id = ? AND state = 'pending'");
    q.bind(1, account_id);
    q.executeStep();
    return q.getColumn(0).getInt();
}

// Charges the tokens first and credits the points only if that succeeded. A purchase of 5 tokens
// at the rate of 100 makes -5 KVT and +500 BP. An unknown or already closed trade returns the
// default outcome, NoAccount, and moves nothing, so a repeated call does not book twice.
ExchangeOutcome ExchangeStore::complete_purchase(const std::string& trade_id) {
    auto e = find(trade_id);
    if (!e || e->state != "pending") {
        return {};
    }
    const std::string ref = reference_of(trade_id);
    {
        // Leaving this block without the commit rolls back whatever was changed in it, also when a
        // call throws.
        SQLite::Transaction tx(db_);
        auto tokens = accounts_.change_balance_within(e->account_id, Currency::Tokens, -e->tokens,
                                                      kPurchase, ref);
        auto points = tokens ? accounts_.change_balance_within(e->account_id, Currency::Points,
                                                               e->points, kPurchase, ref)
                             : std::nullopt;
        if (tokens && points) {
            // Marked done before the commit, so that the moved balances and the closed state
            // become permanent together.
            set_exchange_state(db_, trade_id, "done");
            tx.commit();
            return {ExchangeOutcome::Status::Done, *points, *tokens};
        }
    }  // neither row stays
    // Must stay outside the block above: inside it, the rollback would undo the short state too
    // and leave the purchase pending.
    set_exchange_state(db_, trade_id, "short");
    auto account = accounts_.find(e->account_id);
    if (!account) {
        return {};
    }
    return {ExchangeOutcome::Status::Short, account->points, account->tokens};
}

void ExchangeStore::close_purchase(const std::string& trade_id, const std::string& state) {
    set_exchange_state(db_, trade_id, state);
}

// The mirror of complete_purchase(): the points are charged first, then the tokens credited. No
// pending row comes before it, so a gain that falls short leaves no trace in either table.
ExchangeOutcome ExchangeStore::gain(int64_t account_id, const std::string& trade_id, int64_t points,
                                    int64_t tokens) {
    {
        SQLite::Transaction tx(db_);
        const std::string ref = reference_of(trade_id);
        auto points_after =
            accounts_.change_balance_within(account_id, Currency::Points, -points, kGain, ref);
        auto tokens_after = points_after ? accounts_.change_balance_within(
                                               account_id, Currency::Tokens, tokens, kGain, ref)
                                         : std::nullopt;
        if (points_after && tokens_after) {
            // Inserted in the same transaction as the balance changes. A trade id already in use
            // makes the insert throw, and both changes are rolled back with it.
            SQLite::Statement ins(db_,
                                  "INSERT INTO exchanges(trade_id, account_id, kind, tokens, "
                                  "points, state, opened_at, closed_at) "
                                  "VALUES(?, ?, ?, ?, ?, 'done', ?, ?)");
            // Read once, so that a gain opens and closes at the same moment.
            const int64_t now = unix_ms_now();
            ins.bind(1, trade_id);
            ins.bind(2, account_id);
            ins.bind(3, kGain);
            ins.bind(4, tokens);
            ins.bind(5, points);
            ins.bind(6, now);
            ins.bind(7, now);
            ins.exec();
            tx.commit();
            return {ExchangeOutcome::Status::Done, *points_after, *tokens_after};
        }
    }  // neither row stays
    auto account = accounts_.find(account_id);
    if (!account) {
        return {};
    }
    return {ExchangeOutcome::Status::Short, account->points, account->tokens};
}

// Joins on the account name, so an unknown name gives an empty list rather than an error.
std::vector<Exchange> ExchangeStore::recall(const std::string& account_name, int limit) {
    std::vector<Exchange> out;
    SQLite::Statement q(db_, std::string(kSelectExchanges) +
                                 "JOIN accounts a ON a.id = e.account_id WHERE a.name = ? "
                                 "ORDER BY e.id DESC LIMIT ?");
    q.bind(1, account_name);
    q.bind(2, limit);
    while (q.executeStep()) {
        out.push_back(read_exchange(q));
    }
    return out;
}

// First sums the ledger per trade, then holds each stored exchange against its sums, and last
// reports trades that have ledger rows but no exchange. It only reads; an empty result means that
// no mismatch was found.
std::vector<std::string> ExchangeStore::audit(int64_t* checked) {
    std::vector<std::string> problems;
    // What the ledger moved for each exchange: (account, currency) -> (sum, rows).
    struct Moved {
        // Keyed by account as well as currency, so that a row booked on a wrong account shows up
        // as a side of its own.
        std::map<std::pair<int64_t, std::string>, std::pair<int64_t, int>> sides;
        bool claimed = false;
    };
    std::map<std::string, Moved> moved;
    {
        SQLite::Statement q(db_,
                            "SELECT reference, account_id, currency, kind, SUM(amount), COUNT(*) "
                            "FROM ledger WHERE reference LIKE 'exchange %' OR kind IN (?, ?) "
                            "GROUP BY reference, account_id, currency, kind");
        q.bind(1, kPurchase);
        q.bind(2, kGain);
        while (q.executeStep()) {
            const std::string ref = q.getColumn(0).getString();
            const std::string kind = q.getColumn(3).getString();
            // The query takes rows that match by reference or by kind; a row must match by both to
            // count. This finds an exchange kind under a foreign reference and the reverse.
            if (!ref.starts_with("exchange ") || (kind != kPurchase && kind != kGain)) {
                problems.push_back(
                    fmt::format("ledger: a {} row with the reference \"{}\"", kind, ref));
                continue;
            }
            // 9 is the length of "exchange " with its space.
            auto& side =
                moved[ref.substr(9)].sides[{q.getColumn(1).getInt64(), q.getColumn(2).getString()}];
            // Added up rather than assigned, because the query also groups by kind and one side
            // can arrive in two groups.
            side.first += q.getColumn(4).getInt64();
            side.second += q.getColumn(5).getInt();
        }
    }
    SQLite::Statement q(db_, kSelectExchanges);
    while (q.executeStep()) {
        const Exchange e = read_exchange(q);
        if (checked) {
            // Adds to the caller's number, which is not reset here.
            ++*checked;
        }
        // Creates an empty entry when the ledger has nothing for the trade, so a done exchange
        // without rows is compared as 0 in 0 rows and reported.
        Moved& m = moved[e.trade_id];
        m.claimed = true;
        const std::string what = fmt::format("exchange {} ({} of account {}, {})", e.trade_id,
                                             e.kind, e.account_id, e.state);
        if (e.points != e.tokens * kPointsPerToken) {
            problems.push_back(fmt::format("{}: {} BP for {} KVT is not the rate of {}", what,
                                           e.points, e.tokens, kPointsPerToken));
        }
        // Tests for rows, not sums: two rows that cancel out are still reported.
        if (e.state != "done") {
            if (!m.sides.empty()) {
                problems.push_back(fmt::format("{}: not done, yet the ledger moved money", what));
            }
            continue;
        }
        // Points rise in a purchase and fall in a gain, tokens the other way. For 5 tokens and 500
        // points, a purchase expects +500 BP and -5 KVT, a gain -500 BP and +5 KVT.
        const int64_t sign = e.kind == kPurchase ? 1 : -1;
        const std::pair<int64_t, int> want_points{sign * e.points, 1};
        const std::pair<int64_t, int> want_tokens{-sign * e.tokens, 1};
        auto side = [&](const char* currency) {
            auto it = m.sides.find({e.account_id, currency});
            return it == m.sides.end() ? std::pair<int64_t, int>{0, 0} : it->second;
        };
        const auto points = side("BP");
        const auto tokens = side("KVT");
        // The size check catches an extra side, on another account or in another currency, when
        // the two expected sides are right.
        if (points != want_points || tokens != want_tokens || m.sides.size() != 2) {
            problems.push_back(fmt::format(
                "{}: the ledger moved {} BP in {} rows and {} KVT in {} rows (expected {} BP and "
                "{} KVT, one row each, on its own account)",
                what, points.first, points.second, tokens.first, tokens.second, want_points.first,
                want_tokens.first));
        }
    }
    for (const auto& [trade, m] : moved) {
        if (!m.claimed) {
            problems.push_back(
                fmt::format("ledger: exchange rows for the trade {}, which is not stored", trade));
        }
    }
    return problems;
}

}  // namespace bac::server
