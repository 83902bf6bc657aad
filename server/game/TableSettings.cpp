/*
 * Supplies the built-in tables, decides whether table and round settings can be run, and works out
 * two durations in milliseconds. Both validators stop at the first rule that fails and return its
 * text, so a caller sees one problem at a time, and nullopt means that no rule failed. The two
 * durations share one array of deal times, indexed by the number of third cards. They check
 * nothing themselves and count on settings that have passed validation.
 */
#include "game/TableSettings.h"

#include <fmt/format.h>

#include <cmath>

namespace bac::server {

std::vector<TableSettings> default_tables() {
    using C = CommissionType;
    using S = SqueezeType;
    const TableLimits low{100, 10'000};
    const TableLimits mid{1'000, 100'000};
    const TableLimits high{10'000, 1'000'000};
    return {
        {1, C::Commission, S::Squeeze, low},   {2, C::NoCommission, S::Squeeze, low},
        {3, C::Commission, S::NoSqueeze, low}, {4, C::NoCommission, S::NoSqueeze, low},
        {5, C::Commission, S::Squeeze, mid},   {6, C::NoCommission, S::NoSqueeze, mid},
        {7, C::Commission, S::NoSqueeze, mid}, {8, C::NoCommission, S::Squeeze, mid},
        {9, C::Commission, S::Squeeze, high},  {10, C::NoCommission, S::NoSqueeze, high},
    };
}

std::optional<std::string> validate(const TableSettings& table) {
    if (table.table_no < 1 || table.table_no > 255) {
        return fmt::format("table number {} is not 1 to 255", table.table_no);
    }
    // An enum with a fixed underlying type can hold numbers that name no enumerator, so a value
    // cast from a plain number has to be compared with both.
    if (table.commission != CommissionType::Commission &&
        table.commission != CommissionType::NoCommission) {
        return fmt::format("table {}: commission type must be 1 or 2", table.table_no);
    }
    if (table.squeeze != SqueezeType::Squeeze && table.squeeze != SqueezeType::NoSqueeze) {
        return fmt::format("table {}: squeeze type must be 1 or 2", table.table_no);
    }
    const TableLimits& l = table.limits;
    // The floor of 10 on max_bet applies on its own: limits of 1 to 5 are in order but still
    // refused.
    if (l.min_bet < 1 || l.max_bet < 10 || l.min_bet > l.max_bet || l.max_bet > kMaxStake) {
        return fmt::format("table {}: limits {} to {} are not 1 <= min <= max, 10 <= max <= {}",
                           table.table_no, l.min_bet, l.max_bet, kMaxStake);
    }
    return std::nullopt;
}

namespace {

// Both ends are included; NaN and the infinities are refused whatever the bounds.
bool in_range(double v, double lo, double hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

}  // namespace

std::optional<std::string> validate(const RoundSettings& round) {
    // The bet start carries the remaining milliseconds in 16 bits.
    if (!in_range(round.bet_seconds, 1.0, 65.0)) {
        return "bet_seconds must lie between 1 and 65";
    }
    if (!in_range(round.shuffle_seconds, 0.0, 600.0)) {
        return "shuffle_seconds must lie between 0 and 600";
    }
    if (!in_range(round.pace, 0.001, 100.0)) {
        return "pace must lie between 0.001 and 100";
    }
    if (!in_range(round.bet_end_seconds, 0.0, 600.0) ||
        !in_range(round.result_seconds, 0.0, 600.0) ||
        !in_range(round.settle_seconds, 0.0, 600.0)) {
        return "bet_end_seconds, result_seconds and settle_seconds must lie between 0 and 600";
    }
    if (round.alarm_interval_ms < 0 || round.alarm_interval_ms > 60'000) {
        return "alarm_interval_ms must lie between 0 and 60000";
    }
    if (round.cut_card_from_end < kMinCutCardFromEnd ||
        round.cut_card_from_end > kMaxCutCardFromEnd) {
        return fmt::format("cut_card_from_end must lie between {} and {}", kMinCutCardFromEnd,
                           kMaxCutCardFromEnd);
    }
    return std::nullopt;
}

namespace {
// The client's deal: four cards and two squeezes take 8.5 s, each third card 3.6 s more, then
// the result shows 1 s after the last card.
constexpr std::int64_t kDealByThirdCards[3] = {9'500, 13'100, 16'700};
}  // namespace

std::int64_t deal_display_ms(const Coup& coup) {
    // The count is the index, so it must be 0, 1 or 2; a coup with two third cards gives 16'700
    // ms.
    return kDealByThirdCards[coup.third_cards()];
}

std::int64_t typical_round_ms(const RoundSettings& round) {
    // With the defaults this is 1 + 13.1 + 7 + 1 = 22.1 s, and the 15 s of betting bring it to
    // 37'100 ms. At pace 0.5 only the 22.1 s shrink, which gives 26'050 ms. Shuffling is not
    // counted.
    const double paced_seconds = round.bet_end_seconds + kDealByThirdCards[1] / 1000.0 +
                                 round.result_seconds + round.settle_seconds;
    return std::llround((round.bet_seconds + paced_seconds * round.pace) * 1000.0);
}

}  // namespace bac::server
