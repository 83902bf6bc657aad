/*
 * Holds a shoe as a card list with a read position: load() resets what the last shoe left and
 * takes the burn, and draw() then moves the position forward, reporting once when the cut card
 * comes out.
 */
#include "game/Shoe.h"

#include <algorithm>
#include <stdexcept>

namespace bac::server {

Shoe::Shoe(int cut_card_from_end) : m_cut_from_end(cut_card_from_end) {
    if (cut_card_from_end < kMinCutCardFromEnd || cut_card_from_end > kMaxCutCardFromEnd) {
        throw std::invalid_argument("cut card position out of range");
    }
}

std::vector<CardCode> ordered_shoe_cards() {
    std::vector<CardCode> cards;
    cards.reserve(kShoeSize);
    for (int deck = 0; deck < kShoeDecks; ++deck) {
        for (int suit = 0; suit < kSuits; ++suit) {
            for (int rank = 1; rank <= kRanks; ++rank) {
                cards.push_back(make_card(rank, suit));
            }
        }
    }
    return cards;
}

void Shoe::shuffle(RandomSource& rng) {
    std::vector<CardCode> cards = ordered_shoe_cards();
    fisher_yates(std::span<CardCode>(cards), rng);
    load(std::move(cards));
}

void Shoe::load(std::vector<CardCode> cards) {
    m_cards = std::move(cards);
    m_next = 0;
    m_cut_out = false;
    m_burned.clear();
    burn();
}

void Shoe::burn() {
    if (m_cards.empty()) {
        return;
    }
    CardCode first = m_cards[m_next++];
    m_burned.push_back(first);
    // A loaded order may be shorter than the burn asks for, so the count stops at the cards left.
    std::size_t count = std::min<std::size_t>(burn_count(first), remaining());
    for (std::size_t i = 0; i < count; ++i) {
        m_burned.push_back(m_cards[m_next++]);
    }
}

std::optional<DrawnCard> Shoe::draw() {
    if (remaining() == 0) {
        return std::nullopt;
    }
    DrawnCard card;
    // Tested before the card is taken: with a setting of 16, the card drawn while 16 remain
    // carries the mark. The <= also covers a shoe loaded with fewer cards than that.
    if (!m_cut_out && remaining() <= static_cast<std::size_t>(m_cut_from_end)) {
        m_cut_out = true;
        card.cut_before = true;
    }
    card.code = m_cards[m_next++];
    return card;
}

}  // namespace bac::server
