/*
 * Deals a baccarat coup by the drawing rules and derives its announced forms: card array, result
 * flags, result code and cut card slot. deal_coup pulls cards one at a time from a CardSource, so
 * a live shoe and a stored record go through the same rules. coup_from_draws wraps a list of cards
 * in such a source and replays it. The functions after it only read a finished Coup.
 */
#include "game/Coup.h"

namespace bac::server {

bool player_draws(int player_points) {
    return player_points <= 5;
}

// The value of the third card counts here, not the Player's new total. With the Banker on 3, a
// Player third of 8 makes it stand and a 9 makes it draw.
bool banker_draws(int banker_points, std::optional<int> player_third_value) {
    if (!player_third_value) {
        return banker_points <= 5;
    }
    const int t = *player_third_value;
    switch (banker_points) {
        case 0:
        case 1:
        case 2:
            return true;
        case 3:
            return t != 8;
        case 4:
            return t >= 2 && t <= 7;
        case 5:
            return t >= 4 && t <= 7;
        case 6:
            return t == 6 || t == 7;
        default:
            return false;
    }
}

int hand_points(std::span<const CardCode> cards) {
    int sum = 0;
    for (CardCode c : cards) {
        sum += card_value(c);
    }
    // Only the last digit counts: 7, 8 and 9 add up to 24 and give 4.
    return sum % 10;
}

// Compares ranks, not values: a ten and a king both count 0 but are no pair.
bool is_pair(CardCode a, CardCode b) {
    return card_rank(a) == card_rank(b);
}

namespace {

// Records the card both in the coup's draw order and in the hand. On false nothing is added, but
// cards taken earlier remain in coup, so deal_coup gives up the whole coup.
bool take(CardSource& source, Coup& coup, Hand& hand) {
    std::optional<CardCode> card = source.next();
    if (!card) {
        return false;
    }
    coup.draws[coup.draw_count++] = *card;
    hand.cards[hand.count++] = *card;
    return true;
}

}  // namespace

std::optional<Coup> deal_coup(CardSource& source) {
    Coup coup;
    // The tests run left to right and stop at the first failure, which fixes the order Player,
    // Banker, Player, Banker.
    if (!take(source, coup, coup.player) || !take(source, coup, coup.banker) ||
        !take(source, coup, coup.player) || !take(source, coup, coup.banker)) {
        return std::nullopt;
    }
    const int p2 = coup.player.two_card_points();
    const int b2 = coup.banker.two_card_points();
    coup.player_natural = p2 >= 8;
    coup.banker_natural = b2 >= 8;
    coup.player_pair = is_pair(coup.player.cards[0], coup.player.cards[1]);
    coup.banker_pair = is_pair(coup.banker.cards[0], coup.banker.cards[1]);

    if (!coup.player_natural && !coup.banker_natural) {
        // Stays empty when the Player stands on 6 or 7; the Banker then draws on 0 to 5.
        std::optional<int> player_third;
        if (player_draws(p2)) {
            if (!take(source, coup, coup.player)) {
                return std::nullopt;
            }
            player_third = card_value(coup.player.cards[2]);
        }
        if (banker_draws(b2, player_third) && !take(source, coup, coup.banker)) {
            return std::nullopt;
        }
    }

    const int p = coup.player.points();
    const int b = coup.banker.points();
    coup.winner = p > b ? Winner::Player : (b > p ? Winner::Banker : Winner::Tie);
    return coup;
}

namespace {

class SpanSource final : public CardSource {
  public:
    explicit SpanSource(std::span<const CardCode> cards) : m_cards(cards) {}
    std::optional<CardCode> next() override {
        if (m_next == m_cards.size()) {
            return std::nullopt;
        }
        return m_cards[m_next++];
    }
    std::size_t used() const { return m_next; }

  private:
    std::span<const CardCode> m_cards;
    std::size_t m_next = 0;
};

}  // namespace

std::optional<Coup> coup_from_draws(std::span<const CardCode> draws) {
    for (CardCode c : draws) {
        if (!is_card(c)) {
            return std::nullopt;
        }
    }
    SpanSource source(draws);
    std::optional<Coup> coup = deal_coup(source);
    // Leftover cards mean that the record breaks the rules, for instance a fifth card after a
    // natural.
    if (!coup || source.used() != draws.size()) {
        return std::nullopt;
    }
    return coup;
}

std::array<CardCode, 6> wire_cards(const Coup& coup) {
    return {coup.player.has_third() ? coup.player.cards[2] : CardCode{0},
            coup.player.cards[0],
            coup.player.cards[1],
            coup.banker.cards[0],
            coup.banker.cards[1],
            coup.banker.has_third() ? coup.banker.cards[2] : CardCode{0}};
}

std::array<std::uint8_t, kPositions> result_flags(const Coup& coup) {
    std::array<std::uint8_t, kPositions> flags{};
    flags[kPosPlayerPair] = coup.player_pair ? 1 : 0;
    flags[kPosPlayer] = coup.winner == Winner::Player ? 1 : 0;
    flags[kPosTie] = coup.winner == Winner::Tie ? 1 : 0;
    flags[kPosBanker] = coup.winner == Winner::Banker ? 1 : 0;
    flags[kPosBankerPair] = coup.banker_pair ? 1 : 0;
    return flags;
}

int result_code(const Coup& coup) {
    // The bases lie four apart and the pairs add 0 to 3, so no two results share a code: a Banker
    // win with both pairs is 9 + 1 + 2 = 12.
    int base = coup.winner == Winner::Player ? 1 : (coup.winner == Winner::Tie ? 5 : 9);
    return base + (coup.player_pair ? 1 : 0) + (coup.banker_pair ? 2 : 0);
}

std::uint8_t cut_card_seq(const Coup& coup) {
    // Draw order Player first, Banker first, Player second, Banker second maps to slots 1, 3, 2, 4.
    static constexpr std::uint8_t kFirstFour[4] = {1, 3, 2, 4};
    const int i = coup.cut_before_draw;
    if (i < 0 || i >= coup.draw_count) {
        return 0;
    }
    if (i < 4) {
        return kFirstFour[i];
    }
    // The fifth card is the Player's third when the Player drew, else the Banker's.
    if (i == 4 && coup.player.has_third()) {
        return 5;
    }
    // Index 4 without a Player third, and index 5, are both the Banker's third card.
    return 6;
}

}  // namespace bac::server
