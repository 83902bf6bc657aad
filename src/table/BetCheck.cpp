/*
 * Decides whether bets may be sent and how stakes are split into chips, using plain values and no
 * shared state. The single-bet check and the rebet or double check both go through the saturating
 * arithmetic and bet_limit, so they apply the same table limits.
 */
#include "table/BetCheck.h"

#include <limits>

namespace bac::table {

namespace {
constexpr std::int64_t clamp_toward(bool negative) {
    return negative ? std::numeric_limits<std::int64_t>::min()
                    : std::numeric_limits<std::int64_t>::max();
}
}  // namespace

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    // A sum can overflow only when both operands have the same sign, so the sign of a alone gives
    // the direction.
    return __builtin_add_overflow(a, b, &r) ? clamp_toward(a < 0) : r;
}

std::int64_t saturating_mul(std::int64_t a, std::int64_t factor) {
    std::int64_t r = 0;
    return __builtin_mul_overflow(a, factor, &r) ? clamp_toward((a < 0) != (factor < 0)) : r;
}

std::int64_t bet_limit(std::int64_t max_bet, int pos) {
    // Integer division drops the remainder: a maximum of 50000 gives 5000 on positions 0, 2 and 4,
    // and 50005 gives 5000 too.
    return pos == 1 || pos == 3 ? max_bet : max_bet / 10;
}

BetVerdict check_single_bet(const SingleBet& bet) {
    if (!bet.chip)
        return BetVerdict::NoChip;
    const std::int64_t v = *bet.chip;
    if (v == 0)
        return BetVerdict::ZeroChip;
    if (v < 0)
        return BetVerdict::NegativeChip;
    if (bet.pos < 0 || bet.pos > 4)
        return BetVerdict::BadPosition;
    if (!bet.allowed_by_chips)
        return BetVerdict::Excluded;
    if (bet.balance < v)
        return BetVerdict::NotEnoughMoney;
    // With a maximum of 50000, a 1000 chip on a tie already holding 4500 makes 5500, above 5000,
    // and is refused. A total equal to the limit passes.
    const std::int64_t total = saturating_add(v, bet.period_has_bets ? bet.confirmed : 0);
    if (total > bet_limit(bet.max_bet, bet.pos))
        return BetVerdict::OverLimit;
    return BetVerdict::Send;
}

std::optional<int> first_over_limit(const std::array<std::int64_t, 5>& stakes, int factor,
                                    std::int64_t max_bet) {
    for (int i = 0; i < 5; ++i)
        if (saturating_mul(stakes[static_cast<std::size_t>(i)], factor) > bet_limit(max_bet, i))
            return i;
    return std::nullopt;
}

std::vector<int> chip_split(std::int64_t amount) {
    std::vector<int> chips;
    while (chips.size() < kMaxChipsPerStake && amount >= kChipValues[0]) {
        // Takes the largest chip that fits: 6700 gives indexes 3, 2, 1, 0, 0. The loop condition
        // keeps amount at 100 or more, so c cannot fall below 0; a rest under 100 is not drawn.
        int c = 4;
        while (amount < kChipValues[static_cast<std::size_t>(c)])
            --c;
        chips.push_back(c);
        amount -= kChipValues[static_cast<std::size_t>(c)];
    }
    return chips;
}

std::optional<PartCancel> part_cancel_of(const session::BetHistoryInfo& entry) {
    for (int i = 4; i >= 0; --i)
        if (entry.nBetMoney[static_cast<std::size_t>(i)] > 0)
            return PartCancel{i, entry.nBetMoney[static_cast<std::size_t>(i)]};
    return std::nullopt;
}

}  // namespace bac::table
