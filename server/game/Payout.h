#pragma once

#include <array>
#include <cstdint>

#include "game/Coup.h"

namespace bac::server {

using Money = std::int64_t;
using Stakes = std::array<Money, kPositions>;

enum class CommissionType : std::uint8_t {
    Commission = BetProtocol::DEF_TABLE_COMMISSION,
    NoCommission = BetProtocol::DEF_TABLE_NO_COMMISSION,
};

// Stakes above this are refused everywhere, so that 12 × stake and the sum of five credits stay
// far inside an int64.
inline constexpr Money kMaxStake = 1'000'000'000'000'000;

// What the settlement of one bettor's stakes gives back.
struct Payout {
    // Per position: stake returned plus winnings (0 for a lost or empty position).
    Stakes credit{};
    // nAlterPoint: the sum of the credits.
    Money alter = 0;
    // nMyBetFinalResult: 1 where a stake won or came back, -1 where it was lost, 0 where none lay.
    std::array<std::int16_t, kPositions> final_result{};
};

// Player 1:1; Banker 0.95:1 with commission, else 1:1 but 1:2 on a Banker six; Tie 8:1 with the
// Player and Banker stakes returned; each pair 11:1. Fractions of a point are dropped. Every
// stake must lie in [0, kMaxStake].
Payout settle_stakes(const Stakes& stakes, const Coup& coup, CommissionType commission);

// The sum of the five stakes.
Money stake_sum(const Stakes& stakes);

}  // namespace bac::server
