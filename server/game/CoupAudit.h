#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/Coup.h"
#include "game/Payout.h"

namespace bac::server {

// One bettor's part of a stored coup.
struct StoredBet {
    std::int64_t bettor_id = 0;
    Stakes stakes{};
    // What the settlement credited (nAlterPoint).
    Money alter = 0;
    // Kept when the store has them; checked when present.
    std::optional<Stakes> credits;
    std::optional<std::array<std::int16_t, kPositions>> final_result;
};

// A coup as the store keeps it.
struct StoredCoup {
    CommissionType commission = CommissionType::Commission;
    // Cards in the order they left the shoe.
    std::vector<CardCode> draws;
    int result_code = 0;
    std::optional<std::array<CardCode, 6>> wire_cards;
    std::vector<StoredBet> bets;
};

struct CoupAuditReport {
    bool cards_ok = true;
    bool payouts_ok = true;
    // One line per fault found, for the operator.
    std::vector<std::string> problems;

    bool ok() const { return cards_ok && payouts_ok; }
};

// Whether the cards follow the drawing rules and agree with the stored result, and whether every
// payout follows the payout table.
CoupAuditReport audit_coup(const StoredCoup& stored);

}  // namespace bac::server
