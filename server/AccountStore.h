#pragma once
// Accounts and their ledger in SQLite (WAL). A balance never changes without a ledger row in
// the same transaction, so every balance can be re-derived from the ledger (audit()); a crash
// between two statements loses nothing that was confirmed.

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>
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

class AccountStore {
  public:
    // Opens or creates the database; throws SQLite::Exception when it cannot.
    explicit AccountStore(const std::string& path);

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

    std::vector<LedgerRow> ledger(int64_t account_id);

    // One line per account whose balance differs from its ledger; empty when all agree.
    std::vector<std::string> audit();

    // For the tables that later features keep beside the accounts.
    SQLite::Database& db() { return db_; }

  private:
    SQLite::Database db_;
};

}  // namespace bac::server
