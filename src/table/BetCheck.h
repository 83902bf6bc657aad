#pragma once
// The local checks of the user's bets, apart from the screen so that each rule can be tried on
// its own: table limits per position, the single-bet checks in their order, the limit check of
// a rebet or double, the chips an accepted stake is drawn with and what an undo cancels.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>
#include "session/BetHistoryInfo.h"
#include "session/MyInfo.h"

namespace bac::table {

inline constexpr std::array<std::int64_t, 5> kChipValues{100, 500, 1000, 5000, 10000};
// A stake is drawn with at most this many chips.
inline constexpr std::size_t kMaxChipsPerStake = 100;

// Sums and multiples of amounts that come from the server, clamped to the 64-bit range: a
// damaged answer must not overflow into a negative stake or a balance that passes a check.
std::int64_t saturating_add(std::int64_t a, std::int64_t b);
std::int64_t saturating_mul(std::int64_t a, std::int64_t factor);

// Player and Banker allow the table's maximum; the pairs and the tie a tenth of it.
std::int64_t bet_limit(std::int64_t max_bet, int pos);

enum class BetVerdict {
    Send,            // the request goes out
    NoChip,          // "select Chip"
    ZeroChip,        // a chip worth nothing: only the labels are refreshed
    BadPosition,     // silent
    Excluded,        // Player against Banker chips or the reverse: silent
    NegativeChip,    // a chip of a damaged scene worth less than nothing: logged, never sent
    NotEnoughMoney,  // "DO not have enough BP."
    OverLimit,       // "Exceeded maximum betting money.."
};

struct SingleBet {
    std::optional<std::int64_t> chip;  // value of the selected chip, none when no chip is on
    int pos = 0;
    bool allowed_by_chips = true;  // the chips on the table allow this position
    std::int64_t balance = 0;
    std::int64_t max_bet = 0;
    // Stake confirmed on this position in this period; counts only once a bet of the period
    // was accepted, before that it still holds the previous period's stake.
    std::int64_t confirmed = 0;
    bool period_has_bets = false;
};

BetVerdict check_single_bet(const SingleBet& bet);

// The first position whose factor × stake is above its limit, or none.
std::optional<int> first_over_limit(const std::array<std::int64_t, 5>& stakes, int factor,
                                    std::int64_t max_bet);

// Chip indexes (0 for the 100 chip … 4 for the 10,000 chip) that draw an amount, largest first.
std::vector<int> chip_split(std::int64_t amount);

struct PartCancel {
    int pos = 0;
    std::int64_t money = 0;
};
// What undoing a single-bet entry cancels: its highest position with an amount.
std::optional<PartCancel> part_cancel_of(const session::BetHistoryInfo& entry);

}  // namespace bac::table
