#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "game/Card.h"
#include "protocol/BetProtocol.h"

namespace bac::server {

// Bet positions, in the order of every per-position array.
inline constexpr int kPositions = BetProtocol::DEF_BET_POSITION_MAX;
inline constexpr int kPosPlayerPair = BetProtocol::DEF_BET_POSITION_INDEX_PP;
inline constexpr int kPosPlayer = BetProtocol::DEF_BET_POSITION_INDEX_Player;
inline constexpr int kPosTie = BetProtocol::DEF_BET_POSITION_INDEX_Tie;
inline constexpr int kPosBanker = BetProtocol::DEF_BET_POSITION_INDEX_Banker;
inline constexpr int kPosBankerPair = BetProtocol::DEF_BET_POSITION_INDEX_BP;

enum class Winner : std::uint8_t { Player, Banker, Tie };

// Gives the next card of the coup, or nullopt when there is none (a short stored record).
class CardSource {
  public:
    virtual ~CardSource() = default;
    virtual std::optional<CardCode> next() = 0;
};

// The tableau: the Player draws on 0–5 unless either hand is a natural.
bool player_draws(int player_points);
// The Banker's draw on its two-card points, given the value of the Player's third card or
// nullopt when the Player stood. Naturals are decided before this is asked.
bool banker_draws(int banker_points, std::optional<int> player_third_value);

int hand_points(std::span<const CardCode> cards);
bool is_pair(CardCode a, CardCode b);

struct Hand {
    std::array<CardCode, 3> cards{};
    int count = 0;

    int points() const { return hand_points(std::span(cards.data(), count)); }
    int two_card_points() const { return hand_points(std::span(cards.data(), 2)); }
    bool has_third() const { return count == 3; }
};

// One dealt coup and everything the table announces about it.
struct Coup {
    Hand player;
    Hand banker;
    // Cards in the order they left the shoe: Player, Banker, Player, Banker, then the thirds.
    std::array<CardCode, 6> draws{};
    int draw_count = 0;
    // Index into draws of the card the cut card came out before, or -1.
    int cut_before_draw = -1;

    bool player_natural = false;
    bool banker_natural = false;
    bool player_pair = false;
    bool banker_pair = false;
    Winner winner = Winner::Tie;

    int third_cards() const { return (player.has_third() ? 1 : 0) + (banker.has_third() ? 1 : 0); }
};

// Deals a coup from source. nullopt when the source runs dry before the coup is complete.
std::optional<Coup> deal_coup(CardSource& source);

// Deals from a stored draw order; nullopt when the cards are too few, too many, or not cards.
std::optional<Coup> coup_from_draws(std::span<const CardCode> draws);

// The card array of the play-start message: Player third, Player first, Player second, Banker
// first, Banker second, Banker third; 0 for a third card not drawn.
std::array<CardCode, 6> wire_cards(const Coup& coup);

// The five result flags (1 where the position wins), indexed like the bet positions.
std::array<std::uint8_t, kPositions> result_flags(const Coup& coup);

// The round result code: 1 Player, 5 Tie, 9 Banker, plus 1 for a Player pair and 2 for a
// Banker pair.
int result_code(const Coup& coup);

// Where the client's deal shows the cut card: 0 none; 1–4 in front of the card of that slot
// (1 Player first, 2 Player second, 3 Banker first, 4 Banker second); 5 or 6 with the third
// cards (Player third, Banker third).
std::uint8_t cut_card_seq(const Coup& coup);

}  // namespace bac::server
