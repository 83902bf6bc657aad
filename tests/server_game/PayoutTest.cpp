/*
 * Settles five fixed coups through settle_stakes and compares the credit, the result marks and the
 * total with literal figures. The five slots of stakes, credit and result run Player pair, Player,
 * Tie, Banker, Banker pair. The coups are built from ranks in draw order, so each case also leans
 * on the drawing rules behind coup_of.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestCards.h"
#include "game/Payout.h"

namespace bac::server {
namespace {

using namespace testing;

TEST(Payout, FollowsTheTable) {
    const Coup player_wins = coup_of({9, 7, K, K});       // Player 9 : 7
    // Two Banker wins are needed because without commission a win on 6 pays half, while a win on 7
    // pays in full.
    const Coup banker_wins_7 = coup_of({6, 5, K, K, 2});  // Banker 7 : 6
    const Coup banker_wins_6 = coup_of({2, 6, 3, K, 5});  // Banker 6 : 0
    const Coup tie_with_pairs = coup_of({4, 9, 4, 9});    // 8 : 8, both pairs
    const Coup banker_pair = coup_of({A, 3, 4, 3, 9});    // Banker pair; 6 stands on a 9 : 4
    using C = CommissionType;
    struct Case {
        const char* what;
        const Coup& coup;
        C commission;
        Stakes stakes;
        // What comes back per position, stake included: 150 on the Banker with commission wins
        // 142.5, cut to 142, so the credit is 292. A lost stake credits 0.
        Stakes credit;
        // 1 for a stake that won or was returned, -1 for a lost one, 0 where nothing was staked.
        std::array<std::int16_t, kPositions> result;
    };
    const std::vector<Case> cases = {
        {"player 1:1",
         player_wins,
         C::Commission,
         {0, 1000, 0, 0, 0},
         {0, 2000, 0, 0, 0},
         {0, 1, 0, 0, 0}},
        {"banker loses on a player win",
         player_wins,
         C::Commission,
         {0, 0, 500, 1000, 0},
         {0, 0, 0, 0, 0},
         {0, 0, -1, -1, 0}},
        {"banker 0.95:1 with commission",
         banker_wins_7,
         C::Commission,
         {0, 0, 0, 1000, 0},
         {0, 0, 0, 1950, 0},
         {0, 0, 0, 1, 0}},
        {"commission rounds down",
         banker_wins_7,
         C::Commission,
         {0, 0, 0, 150, 0},
         {0, 0, 0, 292, 0},
         {0, 0, 0, 1, 0}},
        {"banker 1:1 without commission",
         banker_wins_7,
         C::NoCommission,
         {0, 0, 0, 1000, 0},
         {0, 0, 0, 2000, 0},
         {0, 0, 0, 1, 0}},
        {"banker six 1:2 without commission",
         banker_wins_6,
         C::NoCommission,
         {0, 0, 0, 1000, 0},
         {0, 0, 0, 1500, 0},
         {0, 0, 0, 1, 0}},
        {"half of an odd stake rounds down",
         banker_wins_6,
         C::NoCommission,
         {0, 0, 0, 101, 0},
         {0, 0, 0, 151, 0},
         {0, 0, 0, 1, 0}},
        {"banker six with commission is 0.95:1",
         banker_wins_6,
         C::Commission,
         {0, 0, 0, 1000, 0},
         {0, 0, 0, 1950, 0},
         {0, 0, 0, 1, 0}},
        {"tie 8:1, pairs 11:1, player stake returned",
         tie_with_pairs,
         C::Commission,
         {100, 1000, 200, 0, 300},
         {1200, 1000, 1800, 0, 3600},
         {1, 1, 1, 0, 1}},
        {"banker stake returned on a tie",
         tie_with_pairs,
         C::NoCommission,
         {0, 0, 0, 700, 0},
         {0, 0, 0, 700, 0},
         {0, 0, 0, 1, 0}},
        {"banker pair 11:1, player pair lost",
         banker_pair,
         C::Commission,
         {100, 0, 0, 0, 100},
         {0, 0, 0, 0, 1200},
         {-1, 0, 0, 0, 1}},
        {"no stakes, nothing", player_wins, C::Commission, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Payout p = settle_stakes(c.stakes, c.coup, c.commission);
        EXPECT_EQ(p.credit, c.credit);
        EXPECT_EQ(p.final_result, c.result);
        // Summed from the expected credit, not from p.credit, so a wrong credit cannot hide a
        // wrong total.
        Money sum = 0;
        for (Money m : c.credit) {
            sum += m;
        }
        // alter is gross, not profit: the tie case credits 7,600 for 1,600 staked.
        EXPECT_EQ(p.alter, sum);
    }
}

}  // namespace
}  // namespace bac::server
