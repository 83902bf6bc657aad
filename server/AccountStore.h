#pragma once
// Accounts and their ledger in SQLite (WAL). A balance never changes without a ledger row in
// the same transaction, so every balance can be re-derived from the ledger (audit()); a crash
// between two statements loses nothing that was confirmed.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bac::server {

struct Account {
    int64_t id = 0;
    std::string name;
    std::string nickname;
    int64_t points = 0;
    int64_t tokens = 0;  // wallet tokens
    int16_t music = 80;  // stored volumes, 0..100
    int16_t voice = 80;
    int16_t sound = 80;
};

enum class Currency { Points, Tokens };

// Milliseconds since 1970 on the system clock: the time stamps of the stored rows.
int64_t unix_ms_now();

struct LedgerRow {
    int64_t account_id = 0;
    Currency currency = Currency::Points;
    std::string kind;
    int64_t amount = 0;
    int64_t balance_after = 0;
    std::string reference;
};

// How a store opens its file.
enum class StoreOpen {
    // The server's own: created when missing, its tables made, and refused (StoreError) when the
    // file is empty or SQLite finds it damaged, before anything is written to it.
    Serve,
    // A look at an existing file as it is (audit, recall): nothing created, nothing checked.
    Inspect,
};

// A database the server must not run on, with what is wrong and what to do about it.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A statement of the store's cache, ready for its bindings; reset when the handle goes, so that
// no statement keeps a read snapshot open past its use.
class Prepared {
  public:
    Prepared(SQLite::Statement& kept, bool& busy) : statement_(&kept), busy_(&busy) {
        *busy_ = true;
    }
    // The same SQL already in use further up the stack gets a statement of its own.
    explicit Prepared(std::unique_ptr<SQLite::Statement> own)
        : own_(std::move(own)), statement_(own_.get()) {}
    ~Prepared() {
        statement_->tryReset();
        if (busy_) {
            *busy_ = false;
        }
    }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    SQLite::Statement& operator*() { return *statement_; }
    SQLite::Statement* operator->() { return statement_; }

  private:
    std::unique_ptr<SQLite::Statement> own_;
    SQLite::Statement* statement_;
    bool* busy_ = nullptr;
};

class AccountStore {
  public:
    // Opens the database as `mode` says; throws StoreError (or SQLite::Exception) when it cannot.
    explicit AccountStore(const std::string& path, StoreOpen mode = StoreOpen::Serve);

    // The account of that name, created with the starting points and tokens (and their ledger
    // rows) when it does not exist yet.
    Account login(const std::string& name, int64_t starting_points, int64_t starting_tokens = 0);
    std::optional<Account> find(int64_t id);

    // Adds delta (negative to take) to one balance and writes the ledger row, in one
    // transaction. Refused (nullopt, nothing written) when the account does not exist or the
    // balance would fall below zero or overflow. Returns the balance after.
    std::optional<int64_t> change_balance(int64_t account_id, Currency currency, int64_t delta,
                                          const std::string& kind, const std::string& reference);

    // The same inside a transaction the caller holds, so that the change and the caller's own
    // rows commit or vanish together.
    std::optional<int64_t> change_balance_within(int64_t account_id, Currency currency,
                                                 int64_t delta, const std::string& kind,
                                                 const std::string& reference);

    void save_volumes(int64_t account_id, int16_t music, int16_t voice, int16_t sound);

    // One account's rows in order; a scan of the whole ledger (for tests, not for a request:
    // the ledger keeps no index by account).
    std::vector<LedgerRow> ledger(int64_t account_id);

    // Trusts nothing: SQLite's integrity and foreign-key checks first, then every account's
    // ledger replayed row by row (each balance after, never below zero, and the end the balance
    // stored). One line per fault, naming the account; empty when all hold.
    std::vector<std::string> audit();

    // Whether the file was opened to be looked at only: its tables are neither made nor changed.
    bool inspecting() const { return mode_ == StoreOpen::Inspect; }

    // For the tables that later features keep beside the accounts.
    SQLite::Database& db() { return db_; }

    // The statement for sql, prepared at its first use and kept: the bets and settlements run
    // the same few statements thousands of times a second, and parsing them each time cost more
    // than running them. For SQL that the hot paths run; a one-off query prepares its own.
    Prepared prepared(std::string_view sql);

  private:
    struct Kept {
        std::unique_ptr<SQLite::Statement> statement;
        bool busy = false;
    };

    StoreOpen mode_;
    SQLite::Database db_;
    // Declared after db_, so that the statements are finalized before the database closes.
    std::map<std::string, Kept, std::less<>> kept_;
};

}  // namespace bac::server
