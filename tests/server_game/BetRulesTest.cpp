/*
 * Runs the bet and cancel checks over tables of hand-picked requests and compares each returned
 * code with the expected one. The checks receive everything as arguments (whether betting is open,
 * the balance, the stakes already placed, the request), so no game table is needed and no state
 * passes from one case to the next. Stakes are indexed Player pair, Player, Tie, Banker, Banker
 * pair.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/BetRules.h"

namespace bac::server {
namespace {

TEST(BetRules, CheckBet) {
    const TableLimits limits{100, 10'000};  // side positions up to 1,000
    constexpr Money kMax = std::numeric_limits<Money>::max();
    struct Case {
        const char* what;
        bool open;
        Money balance;
        // Already on the table before the request. Limits apply to the two together: 6,000 + 4,000
        // on Player meets the maximum of 10,000 exactly, 6,000 + 5,000 exceeds it.
        Stakes stakes;
        Stakes amounts;
        BetCode code;
    };
    // Rows with two faults fix the order of the checks: closed betting comes before a negative
    // amount, a negative amount before a short balance, and the balance before the limits (kMax is
    // far above 10,000 too). Signs have to be checked per position, since 500 - 500 sums to 0 and
    // would fit a balance of 0.
    const std::vector<Case> cases = {
        {"a chip on player", true, 5000, {}, {0, 500, 0, 0, 0}, BetCode::Accepted},
        {"betting closed", false, 5000, {}, {0, 500, 0, 0, 0}, BetCode::NotBettingTime},
        {"closed comes before any other fault",
         false,
         0,
         {},
         {-1, 0, 0, 0, 0},
         BetCode::NotBettingTime},
        {"more than the balance", true, 400, {}, {0, 500, 0, 0, 0}, BetCode::NotEnoughPoints},
        {"exactly the balance", true, 500, {}, {0, 500, 0, 0, 0}, BetCode::Accepted},
        {"sum over the balance", true, 1000, {}, {300, 500, 300, 0, 0}, BetCode::NotEnoughPoints},
        {"amounts that overflow a sum",
         true,
         kMax,
         {},
         {0, kMax, kMax, 0, 0},
         BetCode::NotEnoughPoints},
        {"negative amount", true, 5000, {}, {0, 500, -100, 0, 0}, BetCode::BadAmount},
        {"negative that would pay for the rest",
         true,
         0,
         {},
         {0, 500, -500, 0, 0},
         BetCode::BadAmount},
        {"nothing at all", true, 5000, {}, {}, BetCode::BadAmount},
        {"player up to the maximum",
         true,
         20'000,
         {0, 6000, 0, 0, 0},
         {0, 4000, 0, 0, 0},
         BetCode::Accepted},
        {"player above the maximum with earlier stakes",
         true,
         20'000,
         {0, 6000, 0, 0, 0},
         {0, 5000, 0, 0, 0},
         BetCode::OverLimit},
        {"tie above a tenth", true, 20'000, {}, {0, 0, 5000, 0, 0}, BetCode::OverLimit},
        {"pair up to a tenth",
         true,
         20'000,
         {500, 0, 0, 0, 0},
         {500, 0, 0, 0, 0},
         BetCode::Accepted},
        {"banker pair above a tenth", true, 20'000, {}, {0, 0, 0, 0, 1001}, BetCode::OverLimit},
        {"player and banker in one request",
         true,
         20'000,
         {},
         {0, 100, 0, 100, 0},
         BetCode::PlayerAndBanker},
        {"banker onto a player stake",
         true,
         20'000,
         {0, 100, 0, 0, 0},
         {0, 0, 0, 100, 0},
         BetCode::PlayerAndBanker},
        {"tie beside a banker stake",
         true,
         20'000,
         {0, 0, 0, 100, 0},
         {0, 0, 100, 0, 0},
         BetCode::Accepted},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check_bet(c.open, c.balance, c.stakes, c.amounts, limits), c.code) << c.what;
    }
    // The tenth is rounded down: 55 / 10 gives 5.
    EXPECT_EQ(TableLimits({1, 55}).position_limit(kPosTie), 5);
}

TEST(BetRules, CheckCancels) {
    const Stakes some{0, 500, 100, 0, 0};
    EXPECT_EQ(check_cancel(true, some), BetCode::Accepted);
    EXPECT_EQ(check_cancel(false, some), BetCode::NotBettingTime);
    EXPECT_EQ(check_cancel(true, Stakes{}), BetCode::NothingToCancel);

    struct Case {
        bool open;
        int position;
        Money amount;
        BetCode code;
    };
    // The stakes hold 500 on Player, so 200 or 500 can be taken back but not 501. A negative
    // amount would pass a plain "amount <= stake" test and needs its own refusal. Positions are
    // plain ints here, so -1, kPositions (one past the last) and 255 must be refused before they
    // index the stakes.
    const std::vector<Case> cases = {
        {true, kPosPlayer, 500, BetCode::Accepted},
        {true, kPosPlayer, 200, BetCode::Accepted},
        {false, kPosPlayer, 500, BetCode::NotBettingTime},
        {true, kPosPlayer, 501, BetCode::NothingToCancel},
        {true, kPosBanker, 100, BetCode::NothingToCancel},
        {true, kPosPlayer, 0, BetCode::NothingToCancel},
        {true, kPosPlayer, -500, BetCode::NothingToCancel},
        {true, -1, 100, BetCode::NothingToCancel},
        {true, kPositions, 100, BetCode::NothingToCancel},
        {true, 255, 100, BetCode::NothingToCancel},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check_cancel_part(c.open, some, c.position, c.amount), c.code)
            << "position " << c.position << " amount " << c.amount;
    }
}

}  // namespace
}  // namespace bac::server
