/*
 * Keeps accounts and balances in SQLite, where a change of balance and the ledger row that
 * explains it are written together. Opening a store to serve checks the file first and only then
 * writes settings and tables, while opening it to inspect stops before both. login() and
 * change_balance() hold their own transaction; change_balance_within() works in one that its
 * caller holds, and it reads, checks and writes in that order. The repeated statements come from
 * the cache behind prepared(), whose handles must go before the same SQL can use the kept
 * statement again. audit() replays the ledger and compares the result with the stored balances.
 */
#include "AccountStore.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <system_error>

namespace bac::server {
namespace {

// These two texts are stored in the ledger. They must stay equal to those in the table's CHECK and
// to those that ledger() and audit() compare with.
const char* currency_name(Currency c) {
    return c == Currency::Points ? "BP" : "KVT";
}

// Reads by position: the SELECTs in login() and find() must both list these eight columns in this
// order.
Account read_account(SQLite::Statement& q) {
    Account a;
    a.id = q.getColumn(0).getInt64();
    a.name = q.getColumn(1).getString();
    a.nickname = q.getColumn(2).getString();
    a.points = q.getColumn(3).getInt64();
    a.tokens = q.getColumn(4).getInt64();
    a.music = static_cast<int16_t>(q.getColumn(5).getInt());
    a.voice = static_cast<int16_t>(q.getColumn(6).getInt());
    a.sound = static_cast<int16_t>(q.getColumn(7).getInt());
    return a;
}

// Opens no transaction and takes the balance after as given, so it must run inside the transaction
// that wrote that balance. Otherwise a failure between the two would leave one without the other.
void insert_ledger(AccountStore& store, int64_t account, Currency c, const std::string& kind,
                   int64_t amount, int64_t after, const std::string& reference) {
    auto ins = store.prepared(
        "INSERT INTO ledger(account_id, currency, kind, amount, balance_after, reference, at) "
        "VALUES(?, ?, ?, ?, ?, ?, ?)");
    ins->bind(1, account);
    ins->bind(2, currency_name(c));
    ins->bind(3, kind);
    ins->bind(4, amount);
    ins->bind(5, after);
    ins->bind(6, reference);
    ins->bind(7, unix_ms_now());
    ins->exec();
}

}  // namespace

// This clock can step back when the system time is set. The ledger is read and replayed by row id,
// which does not depend on it.
int64_t unix_ms_now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

namespace {

// rfind with position 0 tests for a prefix only. SQLite gives an empty path a temporary database
// of its own, so there is no file to examine for it either.
bool in_memory(const std::string& path) {
    return path.empty() || path == ":memory:" || path.rfind("file::memory:", 0) == 0;
}

// SQLite takes an empty file for an empty database and would start the server on it with
// nothing in it: a file that lost its content (a full disk, a bad copy) must be looked at.
const std::string& not_empty(const std::string& path, StoreOpen mode) {
    std::error_code ec;
    // A missing file is not a regular file and passes, so that Serve can create it. The error_code
    // overloads do not throw, so a path that cannot be looked up is left for SQLite to report.
    if (!in_memory(path) && std::filesystem::is_regular_file(path, ec) &&
        std::filesystem::file_size(path, ec) == 0 && !ec) {
        throw StoreError(fmt::format(
            "{} is empty (0 bytes), so it holds no accounts. If it should hold them, restore it "
            "from a backup{}; for a new database, delete it or set database.path to a file that "
            "does not exist yet.",
            path, mode == StoreOpen::Serve ? " before starting the server" : ""));
    }
    // Returned so that the check can run within the initializer of db_, before SQLite opens or
    // creates anything.
    return path;
}

// Without OPEN_CREATE an inspected path that does not exist fails to open, where a new empty
// database would hide a mistyped name.
int open_flags(StoreOpen mode) {
    return mode == StoreOpen::Serve ? SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE
                                    : SQLite::OPEN_READWRITE;
}

std::string damaged(const std::string& path, const std::string& what) {
    return fmt::format(
        "{} is damaged ({}). Nothing was written to it. Run \"baccarat-server audit --db {}\" "
        "for every fault it holds, then restore the file from a backup, or move it aside to "
        "start with an empty database.",
        path, what, path);
}

}  // namespace

AccountStore::AccountStore(const std::string& path, StoreOpen mode)
    : mode_(mode), db_(not_empty(path, mode), open_flags(mode)) {
    // Other processes write to the same file now and then (the marquee command): a write of
    // ours waits for theirs, which takes microseconds, instead of failing.
    db_.setBusyTimeout(250);
    if (mode == StoreOpen::Inspect) {
        return;
    }
    // Before anything is written: a damaged file would otherwise start the server and fail
    // later, halfway through some player's request.
    try {
        // The check stops after four findings, and a sound file gives the single row "ok". It
        // skips the comparison of indexes with their tables that integrity_check makes in audit(),
        // which keeps the start quicker.
        SQLite::Statement check(db_, "PRAGMA quick_check(4)");
        std::string found;
        while (check.executeStep()) {
            const std::string line = check.getColumn(0).getString();
            if (line != "ok") {
                found += (found.empty() ? "" : "; ") + line;
            }
        }
        // StoreError is not an SQLite::Exception, so this throw passes the handler below and keeps
        // its text.
        if (!found.empty()) {
            throw StoreError(damaged(path, found));
        }
    } catch (const SQLite::Exception& e) {
        // Extended result codes carry the primary code in their low byte: 267
        // (SQLITE_CORRUPT_VTAB) & 0xff gives 11, SQLITE_CORRUPT. Without the mask such a variant
        // would be reported as a file that cannot be read.
        const int code = e.getErrorCode() & 0xff;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
            throw StoreError(damaged(path, e.what()));
        }
        // Not the file's fault (a full disk, a failing device, no permission): restoring a
        // backup over a sound file would lose what it holds.
        throw StoreError(
            fmt::format("{} cannot be read ({}). Nothing was written to it; free the "
                        "disk or fix what the error names, then start again.",
                        path, e.what()));
    }
    db_.exec("PRAGMA journal_mode=WAL");
    // In WAL mode NORMAL syncs the file at checkpoints and not at each commit, which keeps the
    // many small commits cheap.
    db_.exec("PRAGMA synchronous=NORMAL");
    // SQLite keeps this setting per connection and not in the file, so it must be made at each
    // open. Inside a transaction it would have no effect.
    db_.exec("PRAGMA foreign_keys=ON");
    // UNIQUE on the name gives login() an index to search and rules out a second account of the
    // same name. The CHECKs on the balances back the refusal in change_balance_within().
    db_.exec(
        "CREATE TABLE IF NOT EXISTS accounts("
        " id INTEGER PRIMARY KEY,"
        " name TEXT NOT NULL UNIQUE,"
        " nickname TEXT NOT NULL,"
        " points INTEGER NOT NULL CHECK(points >= 0),"
        " tokens INTEGER NOT NULL CHECK(tokens >= 0),"
        " music INTEGER NOT NULL, voice INTEGER NOT NULL, sound INTEGER NOT NULL,"
        " created_at INTEGER NOT NULL)");
    // The id is SQLite's rowid and grows as rows are added, so ORDER BY id gives the order of
    // writing that the replay in audit() depends on.
    db_.exec(
        "CREATE TABLE IF NOT EXISTS ledger("
        " id INTEGER PRIMARY KEY,"
        " account_id INTEGER NOT NULL REFERENCES accounts(id),"
        " currency TEXT NOT NULL CHECK(currency IN ('BP', 'KVT')),"
        " kind TEXT NOT NULL,"
        " amount INTEGER NOT NULL,"
        " balance_after INTEGER NOT NULL,"
        " reference TEXT NOT NULL,"
        " at INTEGER NOT NULL)");
    // No index by account: every bet and payout would insert into it at its account's place,
    // one page of the commit each, and a settlement's thousand bettors dirtied a thousand pages
    // of it (twice the settlement's time on a ledger of some 300,000 rows). Only ledger() reads
    // by account, and the audit reads in row order. Files of earlier versions lose it here.
    db_.exec("DROP INDEX IF EXISTS ledger_account");
}

// The lookup and the insert share one transaction, so an account appears with its opening ledger
// rows or not at all. An exception on the way leaves tx uncommitted, and its destructor rolls
// back. Negative starting balances fail the table's CHECK and throw.
Account AccountStore::login(const std::string& name, int64_t starting_points,
                            int64_t starting_tokens) {
    SQLite::Transaction tx(db_);
    std::optional<Account> known;
    {
        // The inner block ends the handle before the commit, which resets the statement, so that
        // no open read outlasts the transaction.
        auto q = prepared(
            "SELECT id, name, nickname, points, tokens, music, voice, sound FROM accounts "
            "WHERE name = ?");
        q->bind(1, name);
        if (q->executeStep()) {
            known = read_account(*q);
        }
    }
    if (known) {
        tx.commit();
        return *known;
    }
    Account a;
    {
        auto ins = prepared(
            "INSERT INTO accounts(name, nickname, points, tokens, music, voice, sound, "
            "created_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
        ins->bind(1, name);
        ins->bind(2, name);
        ins->bind(3, starting_points);
        ins->bind(4, starting_tokens);
        // The volumes are the defaults of Account, 80 each, so the row and the returned account
        // agree.
        ins->bind(5, a.music);
        ins->bind(6, a.voice);
        ins->bind(7, a.sound);
        ins->bind(8, unix_ms_now());
        ins->exec();
    }
    // Must be read before the ledger rows go in: each insert on this connection replaces the last
    // rowid.
    a.id = db_.getLastInsertRowid();
    a.name = a.nickname = name;
    a.points = starting_points;
    a.tokens = starting_tokens;
    insert_ledger(*this, a.id, Currency::Points, "open", starting_points, starting_points, "");
    // A currency without ledger rows counts as 0 in audit(), so a start with no tokens needs no
    // row.
    if (starting_tokens != 0) {
        insert_ledger(*this, a.id, Currency::Tokens, "open", starting_tokens, starting_tokens, "");
    }
    tx.commit();
    return a;
}

std::optional<Account> AccountStore::find(int64_t id) {
    auto q = prepared(
        "SELECT id, name, nickname, points, tokens, music, voice, sound FROM accounts "
        "WHERE id = ?");
    q->bind(1, id);
    if (!q->executeStep()) {
        return std::nullopt;
    }
    return read_account(*q);
}

// Finds the statement by its exact SQL text, and the transparent comparison of the map spares a
// string copy on each hit. A map does not move its entries, so the statement and busy flag that a
// handle refers to stay in place while other SQL is added.
Prepared AccountStore::prepared(std::string_view sql) {
    auto it = kept_.find(sql);
    if (it == kept_.end()) {
        it = kept_.emplace(std::string(sql), Kept{}).first;
        it->second.statement = std::make_unique<SQLite::Statement>(db_, it->first);
    }
    // Binding the kept statement again would mean resetting it, and the user further up would lose
    // its place among its rows.
    if (it->second.busy) {
        return Prepared(std::make_unique<SQLite::Statement>(db_, it->first));
    }
    return Prepared(*it->second.statement, it->second.busy);
}

// A refusal returns without the commit, and the destructor of tx then ends the transaction with
// nothing written.
std::optional<int64_t> AccountStore::change_balance(int64_t account_id, Currency currency,
                                                    int64_t delta, const std::string& kind,
                                                    const std::string& reference) {
    SQLite::Transaction tx(db_);
    auto after = change_balance_within(account_id, currency, delta, kind, reference);
    if (after) {
        tx.commit();
    }
    return after;
}

// Computes the new balance here and stores it as an absolute value. The caller's transaction must
// therefore span the read and the write, or a change made by another connection in between would
// be overwritten. Both refusals come before the first write, so nullopt leaves the caller's
// transaction as it was.
std::optional<int64_t> AccountStore::change_balance_within(int64_t account_id, Currency currency,
                                                           int64_t delta, const std::string& kind,
                                                           const std::string& reference) {
    const bool points = currency == Currency::Points;
    int64_t before = 0;
    {
        auto q = prepared(points ? "SELECT points FROM accounts WHERE id = ?"
                                 : "SELECT tokens FROM accounts WHERE id = ?");
        q->bind(1, account_id);
        if (!q->executeStep()) {
            return std::nullopt;
        }
        before = q->getColumn(0).getInt64();
    }
    int64_t after = 0;
    // The builtin detects the overflow that a plain signed addition would leave undefined. From a
    // balance of 50, a delta of -50 gives 0 and is accepted, while -80 gives -30 and is refused.
    if (__builtin_add_overflow(before, delta, &after) || after < 0) {
        return std::nullopt;
    }
    {
        auto up = prepared(points ? "UPDATE accounts SET points = ? WHERE id = ?"
                                  : "UPDATE accounts SET tokens = ? WHERE id = ?");
        up->bind(1, after);
        up->bind(2, account_id);
        up->exec();
    }
    insert_ledger(*this, account_id, currency, kind, delta, after, reference);
    return after;
}

// Volumes have no ledger row, so one statement is enough, and it commits by itself when no
// transaction is open. An unknown id matches no row and changes nothing.
void AccountStore::save_volumes(int64_t account_id, int16_t music, int16_t voice, int16_t sound) {
    auto up = prepared("UPDATE accounts SET music = ?, voice = ?, sound = ? WHERE id = ?");
    up->bind(1, music);
    up->bind(2, voice);
    up->bind(3, sound);
    up->bind(4, account_id);
    up->exec();
}

std::vector<LedgerRow> AccountStore::ledger(int64_t account_id) {
    std::vector<LedgerRow> rows;
    SQLite::Statement q(db_,
                        "SELECT currency, kind, amount, balance_after, reference FROM ledger "
                        "WHERE account_id = ? ORDER BY id");
    q.bind(1, account_id);
    while (q.executeStep()) {
        LedgerRow r;
        r.account_id = account_id;
        // The table's CHECK admits only BP and KVT, so whatever is not BP is the tokens.
        r.currency = q.getColumn(0).getString() == "BP" ? Currency::Points : Currency::Tokens;
        r.kind = q.getColumn(1).getString();
        r.amount = q.getColumn(2).getInt64();
        r.balance_after = q.getColumn(3).getInt64();
        r.reference = q.getColumn(4).getString();
        rows.push_back(std::move(r));
    }
    return rows;
}

// The parts run in a fixed order because the ledger part needs the accounts that the part before
// it collected. Findings are gathered and not thrown, so one call reports as much as can be read.
std::vector<std::string> AccountStore::audit() {
    std::vector<std::string> problems;
    // Each part reads on its own: a part that cannot be read is a finding, and the others still
    // report what they find.
    auto part = [&](const char* what, auto&& run) {
        try {
            run();
        } catch (const std::exception& e) {
            problems.push_back(fmt::format("{}: cannot be read: {}", what, e.what()));
        }
    };
    part("integrity check", [&] {
        SQLite::Statement q(db_, "PRAGMA integrity_check");
        while (q.executeStep()) {
            // SQLite heads its findings with a line naming the schema; one finding per line.
            std::istringstream lines(q.getColumn(0).getString());
            for (std::string line; std::getline(lines, line);) {
                if (line != "ok" && line.rfind("*** in database", 0) != 0) {
                    problems.push_back("integrity check: " + line);
                }
            }
        }
    });
    part("foreign keys", [&] {
        // This check works whether or not foreign keys are enforced on the connection, and an
        // inspected file is opened without enforcement.
        SQLite::Statement q(db_, "PRAGMA foreign_key_check");
        while (q.executeStep()) {
            problems.push_back(fmt::format("table {} row {}: names a row of {} that does not exist",
                                           q.getColumn(0).getString(), q.getColumn(1).getInt64(),
                                           q.getColumn(2).getString()));
        }
    });
    struct Held {
        std::string name;
        int64_t balance[2] = {0, 0};  // BP, KVT as stored
    };
    // Shared by the next two parts. If reading the accounts fails midway it holds those read so
    // far, and ledger rows of the others are reported under the name "?".
    std::map<int64_t, Held> accounts;
    part("accounts", [&] {
        SQLite::Statement q(db_, "SELECT id, name, points, tokens FROM accounts ORDER BY id");
        while (q.executeStep()) {
            Held& h = accounts[q.getColumn(0).getInt64()];
            h.name = q.getColumn(1).getString();
            h.balance[0] = q.getColumn(2).getInt64();
            h.balance[1] = q.getColumn(3).getInt64();
            for (int c = 0; c < 2; ++c) {
                if (h.balance[c] < 0) {
                    problems.push_back(fmt::format("account {} (id {}): {} {} below zero", h.name,
                                                   q.getColumn(0).getInt64(), c == 0 ? "BP" : "KVT",
                                                   h.balance[c]));
                }
            }
        }
    });
    part("ledger", [&] {
        // Every row replayed in order: its balance after must follow from the rows before it.
        std::map<std::pair<int64_t, int>, int64_t> running;
        SQLite::Statement q(db_,
                            "SELECT id, account_id, currency, kind, amount, balance_after "
                            "FROM ledger ORDER BY id");
        while (q.executeStep()) {
            const int64_t row = q.getColumn(0).getInt64();
            const int64_t account = q.getColumn(1).getInt64();
            const std::string currency = q.getColumn(2).getString();
            const int64_t amount = q.getColumn(4).getInt64();
            const int64_t after = q.getColumn(5).getInt64();
            auto who = accounts.find(account);
            const std::string name = who == accounts.end() ? "?" : who->second.name;
            if (currency != "BP" && currency != "KVT") {
                problems.push_back(fmt::format("account {} (id {}): ledger row {} in currency {}",
                                               name, account, row, currency));
                // Skipped before it touches a running balance, so a row of unknown currency cannot
                // disturb the replay of the other two.
                continue;
            }
            // A pair seen for the first time starts at 0, so an opening row of 1000 must say 1000
            // after.
            int64_t& sum = running[{account, currency == "BP" ? 0 : 1}];
            int64_t next = 0;
            // With 1000 so far and an amount of -200 the row must say 800; one that says 850 is
            // reported, and the replay goes on from 850. On overflow next holds the wrapped value,
            // which is what the message prints.
            if (__builtin_add_overflow(sum, amount, &next) || next != after || after < 0) {
                problems.push_back(fmt::format(
                    "account {} (id {}): ledger row {} ({} {} {}) says {} after, the rows "
                    "before it give {}",
                    name, account, row, q.getColumn(3).getString(), amount, currency, after, next));
            }
            sum = after;  // one bad row is one finding, not one for every row after it
        }
        for (const auto& [id, h] : accounts) {
            for (int c = 0; c < 2; ++c) {
                auto it = running.find({id, c});
                // No rows at all means a balance of 0, which fits login() leaving out the opening
                // row for zero tokens.
                const int64_t derived = it == running.end() ? 0 : it->second;
                if (derived != h.balance[c]) {
                    problems.push_back(
                        fmt::format("account {} (id {}): {} {} but the ledger gives {}", h.name, id,
                                    c == 0 ? "BP" : "KVT", h.balance[c], derived));
                }
            }
        }
    });
    return problems;
}

}  // namespace bac::server
