#pragma once
// The coups of the tables beside the accounts: every coup from its bet start, the stakes of each
// bettor as they change, and at the settlement the cards, the result and each payout. A stake
// never changes without its ledger row in the same transaction, so a coup that was never
// settled (the server died) can be refunded exactly, and audit() can re-derive every stake and
// payout from the ledger.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/GameTable.h"
#include "server/AccountStore.h"

namespace bac::server {

// One bettor's part of a coup as recall shows it.
struct RecalledCoup {
    int64_t coup_id = 0;
    int table_no = 0;
    int64_t shoe_no = 0;
    int round = 0;
    std::string state;  // "open", "settled" or "refunded"
    std::vector<CardCode> wire_cards;
    int result_code = 0;
    Stakes stakes{};
    Money alter = 0;
};

struct StoreAuditReport {
    std::vector<std::string> problems;
    int64_t coups_checked = 0;
    int64_t coups_open = 0;
    bool ok() const { return problems.empty(); }
};

class CoupStore {
  public:
    explicit CoupStore(AccountStore& accounts);

    // A new coup whose betting has opened; returns its id.
    int64_t open_coup(int table_no, int64_t shoe_no, int round, CommissionType commission);
    // Debits (delta < 0, a bet) or gives back (delta > 0, a cancel) one bettor's points and
    // records the stakes that now lie, in one transaction. nullopt (nothing written) when the
    // balance cannot take it.
    std::optional<Money> change_stakes(int64_t coup_id, int64_t account_id, Money delta,
                                       const Stakes& stakes_after);
    // Stores the cards and the result, credits each payout with its ledger row and closes the
    // coup, in one transaction. Returns each bettor's points after, in the settlement's order.
    std::vector<Money> settle(int64_t coup_id, const CoupSettlement& settlement);
    // Gives back the stakes of every coup that was never settled; returns how many coups.
    int refund_unsettled();
    // Gives back the stakes of one open coup in one transaction; each bettor's account and
    // points after, or nullopt when the coup is not open (nothing to give back). Throws when the
    // store refuses, leaving the coup open.
    std::optional<std::vector<std::pair<int64_t, Money>>> refund_coup(int64_t coup_id);
    // The shoe number a table's next shoe should carry, so that numbers run on across restarts.
    int64_t next_shoe_no(int table_no);

    std::vector<RecalledCoup> recall(const std::string& account_name, int limit = 10);
    // The accounts' audit (integrity, the ledger replayed), then stakes and payouts against their
    // ledger rows, every settled coup's cards and payouts against the rules, each round settled
    // once, and no cards in a coup that was given up. Each problem names its coup and account.
    StoreAuditReport audit();

  private:
    void audit_coups(StoreAuditReport& report);

    AccountStore& accounts_;
    SQLite::Database& db_;
};

}  // namespace bac::server
