/*
 * Checks how a coup is built from a list of cards and how it is then encoded. Each test feeds
 * draws in dealing order to coup_from_draws, which yields a coup only if the list is exactly what
 * the drawing rules would take, and then reads points, pairs, winner, wire layout, result flags or
 * cut card slot from it. The coup has to be tested for presence before it is read.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "TestCards.h"
#include "game/Coup.h"

namespace bac::server {
namespace {

using namespace testing;

struct DealCase {
    const char* what;
    std::vector<CardCode> draws;
    // Points after two cards and at the end; they differ only for a hand that took a third card.
    int player_two, banker_two, player_last, banker_last;
    bool player_natural, banker_natural, player_pair, banker_pair;
    Winner winner;
    int code;
    int third_cards;
};

TEST(Coup, DealsByTheTableau) {
    // Cards alternate Player, Banker, Player, Banker, then any thirds. In A, 3, 4, K, 8 the Player
    // has 1 + 4 = 5 and draws 8 for 13, which counts 3; the Banker has 3 and stands against an 8,
    // so it ends 3 : 3. With a 9 instead, the Player ends on 4 and the Banker draws 5 for 8.
    // Without pairs the codes are 1 for Player, 5 for Tie and 9 for Banker; a Player pair turns 1
    // into 2, and both pairs turn 5 into 8.
    const std::vector<DealCase> cases = {
        {"player natural stops both", cards({9, 7, K, K}), 9, 7, 9, 7, true, false, false, false,
         Winner::Player, 1, 0},
        {"banker natural stops a player on 5", cards({3, 8, 2, K}), 5, 8, 5, 8, false, true, false,
         false, Winner::Banker, 9, 0},
        {"banker 3 stands on a player third 8", cards({A, 3, 4, K, 8}), 5, 3, 3, 3, false, false,
         false, false, Winner::Tie, 5, 1},
        {"banker 3 draws on a player third 9", cards({A, 3, 4, K, 9, 5}), 5, 3, 4, 8, false, false,
         false, false, Winner::Banker, 9, 2},
        {"banker 4 stands on a player third ace", cards({A, 4, 4, K, A}), 5, 4, 6, 4, false, false,
         false, false, Winner::Player, 1, 1},
        {"banker 6 draws on a player third 6", cards({2, 6, 3, K, 6, 2}), 5, 6, 1, 8, false, false,
         false, false, Winner::Banker, 9, 2},
        {"banker 6 stands on a player third 5", cards({2, 6, 3, K, 5}), 5, 6, 0, 6, false, false,
         false, false, Winner::Banker, 9, 1},
        {"player stands on 6, banker draws on 5", cards({6, 5, K, K, 4}), 6, 5, 6, 9, false, false,
         false, false, Winner::Banker, 9, 1},
        {"both pairs, both naturals, tie", cards({4, 9, 4, 9}), 8, 8, 8, 8, true, true, true, true,
         Winner::Tie, 8, 0},
        {"player pair only", cards({7, 3, 7, 4, 5}), 4, 7, 9, 7, false, false, true, false,
         Winner::Player, 2, 1},
        {"jack and queen are no pair though both count 0", cards({J, 9, Q, K}), 0, 9, 0, 9, false,
         true, false, false, Winner::Banker, 9, 0},
    };
    for (const DealCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Coup> coup = coup_from_draws(c.draws);
        ASSERT_TRUE(coup.has_value());
        EXPECT_EQ(coup->player.two_card_points(), c.player_two);
        EXPECT_EQ(coup->banker.two_card_points(), c.banker_two);
        EXPECT_EQ(coup->player.points(), c.player_last);
        EXPECT_EQ(coup->banker.points(), c.banker_last);
        EXPECT_EQ(coup->player_natural, c.player_natural);
        EXPECT_EQ(coup->banker_natural, c.banker_natural);
        EXPECT_EQ(coup->player_pair, c.player_pair);
        EXPECT_EQ(coup->banker_pair, c.banker_pair);
        EXPECT_EQ(coup->winner, c.winner);
        EXPECT_EQ(result_code(*coup), c.code);
        EXPECT_EQ(coup->third_cards(), c.third_cards);
    }
}

TEST(Coup, WireOrderAndResultFlags) {
    // Draw order Player, Banker, Player, Banker, then the Banker's third (the Player stood on 6).
    const std::vector<CardCode> draws = cards({6, 5, K, K, 4});
    std::optional<Coup> coup = coup_from_draws(draws);
    ASSERT_TRUE(coup.has_value());
    // Third cards sit at the outer ends: slot 0 the Player's, slots 1 and 2 his first two, slots 3
    // and 4 the Banker's, slot 5 the Banker's third. 0 marks an empty slot. Here the fifth draw
    // belongs to the Banker because the Player stood, so it goes to slot 5.
    const std::array<CardCode, 6> expected = {0, draws[0], draws[2], draws[1], draws[3], draws[4]};
    EXPECT_EQ(wire_cards(*coup), expected);
    // Flags use the same order as stakes: Player pair, Player, Tie, Banker, Banker pair.
    EXPECT_EQ(result_flags(*coup), (std::array<std::uint8_t, 5>{0, 0, 0, 1, 0}));

    coup = coup_from_draws(cards({A, 3, 4, K, 9, 5}));
    ASSERT_TRUE(coup.has_value());
    // With two third cards the Player's comes first, so the fifth draw now lands in slot 0.
    EXPECT_EQ(wire_cards(*coup)[0], coup->draws[4]);
    EXPECT_EQ(wire_cards(*coup)[5], coup->draws[5]);

    coup = coup_from_draws(cards({4, 9, 4, 9}));
    ASSERT_TRUE(coup.has_value());
    // A tie at 8 : 8 with two pairs sets three flags at once.
    EXPECT_EQ(result_flags(*coup), (std::array<std::uint8_t, 5>{1, 0, 1, 0, 1}));
}

TEST(Coup, StoredDrawsMustBeExactlyOneCoup) {
    EXPECT_FALSE(coup_from_draws(cards({9, 7, K})));           // too few
    EXPECT_FALSE(coup_from_draws(cards({9, 7, K, K, 2})));     // a natural takes no third
    EXPECT_FALSE(coup_from_draws(cards({A, 3, 4, K, 8, 2})));  // banker 3 stands on an 8
    // These three lists are 9, 7, K, K with a single bad byte, so only that byte can be the reason
    // for the refusal.
    EXPECT_FALSE(coup_from_draws(std::vector<CardCode>{0x93, 0x70, 0x01, 0xD1}));  // rank 0
    EXPECT_FALSE(coup_from_draws(std::vector<CardCode>{0x93, 0x70, 0xE0, 0xD1}));  // ace as 14
    EXPECT_FALSE(coup_from_draws(std::vector<CardCode>{0x93, 0x74, 0xD0, 0xD1}));  // suit 4
    EXPECT_TRUE(coup_from_draws(cards({9, 7, K, K})));
}

TEST(Coup, CutCardSlotFollowsTheDealingOrder) {
    struct CutCase {
        std::vector<CardCode> draws;
        int cut_before_draw;
        int seq;
    };
    const auto none = cards({9, 7, K, K});
    const auto player_third = cards({A, 4, 4, K, A});
    const auto banker_third = cards({6, 5, K, K, 4});
    const auto both = cards({A, 3, 4, K, 9, 5});
    // Slots number the Player's cards 1 and 2, the Banker's 3 and 4, then the thirds 5 and 6,
    // while draws alternate between the hands; hence draw 1 gives slot 3 and draw 2 gives slot 2.
    // Draw 4 gives 5 or 6 depending on whose third card it is. -1 means no cut card came out,
    // which gives 0.
    const std::vector<CutCase> cases = {
        {none, -1, 0},        {none, 0, 1},         {none, 1, 3}, {none, 2, 2}, {none, 3, 4},
        {player_third, 4, 5}, {banker_third, 4, 6}, {both, 4, 5}, {both, 5, 6},
    };
    for (const CutCase& c : cases) {
        std::optional<Coup> coup = coup_from_draws(c.draws);
        ASSERT_TRUE(coup.has_value());
        // Set by hand, since a plain list of cards does not say where the cut card lay.
        coup->cut_before_draw = c.cut_before_draw;
        EXPECT_EQ(cut_card_seq(*coup), c.seq) << "cut before draw " << c.cut_before_draw;
    }
}

}  // namespace
}  // namespace bac::server
