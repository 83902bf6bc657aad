#include <gtest/gtest.h>

#include "TestCards.h"
#include "game/ShoeHistory.h"

namespace bac::server {
namespace {

using namespace testing;

TEST(ShoeHistory, CountsAndWritesTheScoreboard) {
    ShoeHistory h;
    h.add(coup_of({9, 7, 13, 13}));   // Player, 1
    h.add(coup_of({4, 9, 4, 9}));     // Tie with both pairs, 8
    h.add(coup_of({1, 3, 4, 3, 9}));  // Banker with a Banker pair, 11
    EXPECT_EQ(h.text(), "1|8|11|");
    EXPECT_EQ(h.round(), 3);
    EXPECT_EQ(h.player_wins(), 1);
    EXPECT_EQ(h.ties(), 1);
    EXPECT_EQ(h.banker_wins(), 1);
    EXPECT_EQ(h.player_pairs(), 1);
    EXPECT_EQ(h.banker_pairs(), 2);
    h.clear();
    EXPECT_EQ(h.text(), "");
    EXPECT_EQ(h.round(), 0);
}

TEST(ShoeHistory, DropsWholeOldCodesToFitTheField) {
    ShoeHistory h;
    const Coup banker_pair = coup_of({1, 3, 4, 3, 9});  // "11|", three bytes
    const Coup player = coup_of({9, 7, 13, 13});        // "1|", two bytes
    h.add(player);
    for (int i = 0; i < 70; ++i) {
        h.add(banker_pair);
    }
    // 70 × 3 = 210 bytes: the leading "1|" goes, then whole "11|" until 66 × 3 = 198 remain.
    EXPECT_EQ(h.text().size(), 198u);
    EXPECT_EQ(h.text().substr(0, 3), "11|");
    EXPECT_EQ(h.round(), 71);
    EXPECT_EQ(h.banker_wins(), 70);
}

}  // namespace
}  // namespace bac::server
