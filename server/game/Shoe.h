#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/Card.h"
#include "game/RandomSource.h"

namespace bac::server {

inline constexpr int kShoeDecks = 8;
inline constexpr int kShoeSize = kShoeDecks * kDeckSize;
inline constexpr int kDefaultCutCardFromEnd = 16;
// After the cut card comes out, the running coup and one more are dealt: at most 5 + 6 cards.
inline constexpr int kMinCutCardFromEnd = 12;
inline constexpr int kMaxCutCardFromEnd = 300;

// Shuffles the cards in place: Fisher–Yates with unbiased draws.
template <typename T>
void fisher_yates(std::span<T> cards, RandomSource& rng) {
    for (std::size_t i = cards.size(); i > 1; --i) {
        std::size_t j = static_cast<std::size_t>(rng.uniform_below(i));
        std::swap(cards[i - 1], cards[j]);
    }
}

// One card taken from the shoe; cut_before is set for the card that the cut card came out in
// front of.
struct DrawnCard {
    CardCode code = 0;
    bool cut_before = false;
};

// Eight decks, shuffled once, the first card's burn taken, and a cut card placed a set number of
// cards from the end.
class Shoe {
  public:
    // An empty shoe: remaining() is 0 until shuffle().
    explicit Shoe(int cut_card_from_end = kDefaultCutCardFromEnd);

    // A new shoe: every card of eight decks shuffled by rng, then the burn.
    void shuffle(RandomSource& rng);
    // A shoe in a given order (tests and replays); the burn is taken as in shuffle().
    void load(std::vector<CardCode> cards);

    // nullopt when the shoe is empty.
    std::optional<DrawnCard> draw();

    std::size_t remaining() const { return m_cards.size() - m_next; }
    bool cut_card_out() const { return m_cut_out; }
    int cut_card_from_end() const { return m_cut_from_end; }
    // The shown first card followed by the cards it sent to the burn.
    const std::vector<CardCode>& burned() const { return m_burned; }

  private:
    void burn();

    int m_cut_from_end;
    std::vector<CardCode> m_cards;
    std::size_t m_next = 0;
    bool m_cut_out = false;
    std::vector<CardCode> m_burned;
};

// Every card of eight decks in a fixed order (deck by deck, suit by suit, ace to king).
std::vector<CardCode> ordered_shoe_cards();

}  // namespace bac::server
