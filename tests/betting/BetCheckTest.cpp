/*
 * Pins down the arithmetic that decides whether a stake may be sent, doubled, drawn as chips or
 * taken back. Positions are indexes 0 to 4: 1 and 3 may hold the full table maximum, the other
 * three a tenth of it. The functions are pure, so a case is just inputs and an expected result.
 * Amounts can come from the server, hence the checks at both ends of the 64-bit range.
 */
#include <gtest/gtest.h>

#include <limits>

#include "table/BetCheck.h"

using namespace bac::table;
using V = BetVerdict;

namespace {

// Fields left out of a bet take SingleBet's own defaults, so a case spells out only what matters
// to it. The name is printed when the verdict differs.
struct Case {
    const char* name;
    SingleBet bet;
    BetVerdict want;
};

// Several cases break more than one rule to fix which verdict wins: a zero chip on position 9 is
// ZeroChip and not BadPosition, and an excluded position with no balance is Excluded. The
// confirmed stake counts only within the same period: 6,000 + 5,000 exceeds 10,000, while without
// the period flag 5,000 passes.
TEST(BetCheck, SingleBetChecksInOrder) {
    // Player = 1, Tie = 2, Banker = 3; a maximum of 10,000 gives side limits of 1,000.
    const Case cases[] = {
        {"no chip", {.chip = std::nullopt, .pos = 1, .balance = 0, .max_bet = 0}, V::NoChip},
        {"zero chip skips the checks", {.chip = 0, .pos = 9, .balance = 0}, V::ZeroChip},
        {"position above 4",
         {.chip = 500, .pos = 5, .balance = 10000, .max_bet = 10000},
         V::BadPosition},
        {"excluded wins over the balance",
         {.chip = 500, .pos = 3, .allowed_by_chips = false, .balance = 0, .max_bet = 10000},
         V::Excluded},
        {"balance 400, chip 500",
         {.chip = 500, .pos = 1, .balance = 400, .max_bet = 10000},
         V::NotEnoughMoney},
        {"balance 500, chip 500",
         {.chip = 500, .pos = 1, .balance = 500, .max_bet = 10000},
         V::Send},
        {"5,000 on Tie over the side limit",
         {.chip = 5000, .pos = 2, .balance = 100000, .max_bet = 10000},
         V::OverLimit},
        {"5,000 on Player", {.chip = 5000, .pos = 1, .balance = 100000, .max_bet = 10000}, V::Send},
        {"6,000 confirmed plus 5,000 in the period",
         {.chip = 5000,
          .pos = 1,
          .balance = 100000,
          .max_bet = 10000,
          .confirmed = 6000,
          .period_has_bets = true},
         V::OverLimit},
        {"previous period's 6,000 does not count",
         {.chip = 5000,
          .pos = 1,
          .balance = 100000,
          .max_bet = 10000,
          .confirmed = 6000,
          .period_has_bets = false},
         V::Send},
        {"exactly the limit",
         {.chip = 1000, .pos = 4, .balance = 100000, .max_bet = 10000},
         V::Send},
        {"maximum 55: side limit 5",
         {.chip = 100, .pos = 0, .balance = 100000, .max_bet = 55},
         V::OverLimit},
        {"maximum 0 allows nothing",
         {.chip = 100, .pos = 1, .balance = 100000, .max_bet = 0},
         V::OverLimit},
        {"a negative chip is never sent",
         {.chip = -500, .pos = 1, .balance = 0, .max_bet = 10000},
         V::NegativeChip},
        {"a negative chip is refused before the position",
         {.chip = -500, .pos = 9, .balance = 100000, .max_bet = 10000},
         V::NegativeChip},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check_single_bet(c.bet), c.want) << c.name;
}

// Arguments are the stakes, the factor they are multiplied by and the table maximum. The result is
// the lowest position whose multiplied stake is above its limit, or nothing.
TEST(BetCheck, DoubleStopsAtTheFirstPositionOverItsLimit) {
    const std::array<std::int64_t, 5> stakes{0, 3000, 600, 0, 0};
    EXPECT_EQ(first_over_limit(stakes, 2, 10000), 2);  // Tie: 1,200 > 1,000
    // With factor 1 the stakes stay as they are: 3,000 is within 10,000 and 600 within 1,000.
    EXPECT_EQ(first_over_limit(stakes, 1, 10000), std::nullopt);
    // Positions 0, 1 and 4 are all over their limits here, with 4,000, 12,000 and 4,000; the first
    // one is reported.
    EXPECT_EQ(first_over_limit({2000, 6000, 0, 0, 2000}, 2, 10000), 0);
    EXPECT_EQ(first_over_limit({0, 6000, 0, 0, 0}, 2, 10000), 1);
}

TEST(BetCheck, ServerAmountsNeverOverflowAStakeCheck) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // Results that do not fit stop at the nearest end of the range. kMin * -1 would be one above
    // kMax and becomes kMax; -kMax + -2 would be one below kMin and becomes kMin; kMin + 2 fits
    // and is exact.
    const struct {
        std::int64_t a, b, sum, product;
    } cases[] = {
        {2, 3, 5, 6},           {kMax, 1, kMax, kMax},     {kMax, 2, kMax, kMax},
        {kMin, -1, kMin, kMax}, {kMin, 2, kMin + 2, kMin}, {-kMax, -2, kMin, kMax},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(saturating_add(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(saturating_mul(c.a, c.b), c.product) << c.a << " * " << c.b;
    }
    // A stake the server confirmed at the top of the range is over any limit, not below zero.
    EXPECT_EQ(check_single_bet({.chip = 100,
                                .pos = 1,
                                .balance = kMax,
                                .max_bet = 10000,
                                .confirmed = kMax,
                                .period_has_bets = true}),
              V::OverLimit);
    // Doubling kMax stays at kMax and so exceeds 10,000. With wrapping arithmetic it would turn
    // into -2 and pass the limit.
    EXPECT_EQ(first_over_limit({0, kMax, 0, 0, 0}, 2, 10000), 1);
}

TEST(BetCheck, ChipSplitIsGreedyAndBounded) {
    // The numbers are chip indexes, 0 to 4 for 100, 500, 1,000, 5,000 and 10,000. 16,550 takes one
    // each of 4, 3, 2 and 1; the last 50 is smaller than any chip and is left out.
    EXPECT_EQ(chip_split(16550), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(chip_split(99), std::vector<int>{});
    EXPECT_EQ(chip_split(0), std::vector<int>{});
    EXPECT_EQ(chip_split(-500), std::vector<int>{});
    // 1,800 is 1,000 + 500 + three times 100, largest first.
    EXPECT_EQ(chip_split(1800), (std::vector<int>{2, 1, 0, 0, 0}));
    // A stake of a thousand top chips is drawn with the first hundred only.
    const auto big = chip_split(10'000'000);
    EXPECT_EQ(big.size(), kMaxChipsPerStake);
    EXPECT_EQ(big.front(), 4);
}

// An entry holds one amount per position, and one undo names a single position with its money.
// With 100 on position 0 and 200 on position 2, the answer is position 2; an entry without money
// gives nothing to cancel.
TEST(BetCheck, UndoCancelsTheHighestPositionOfTheEntry) {
    bac::session::BetHistoryInfo single;
    single.nBetMoney = {0, 0, 0, 500, 0};
    ASSERT_TRUE(part_cancel_of(single));
    EXPECT_EQ(part_cancel_of(single)->pos, 3);
    EXPECT_EQ(part_cancel_of(single)->money, 500);
    bac::session::BetHistoryInfo two;
    two.nBetMoney = {100, 0, 200, 0, 0};
    EXPECT_EQ(part_cancel_of(two)->pos, 2);
    EXPECT_FALSE(part_cancel_of(bac::session::BetHistoryInfo{}));
}

}  // namespace
