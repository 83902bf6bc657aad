#pragma once

#include <cstdint>

namespace bac::server {

// A card travels as one byte: rank in the high nibble (ace 1 … king 13), suit in the low nibble
// (0 clover, 1 heart, 2 diamond, 3 spade). 0 means "no card".
using CardCode = std::uint8_t;

inline constexpr int kRanks = 13;
inline constexpr int kSuits = 4;
inline constexpr int kDeckSize = kRanks * kSuits;

constexpr CardCode make_card(int rank, int suit) {
    return static_cast<CardCode>((rank << 4) | suit);
}
constexpr int card_rank(CardCode code) {
    return code >> 4;
}
constexpr int card_suit(CardCode code) {
    return code & 0x0F;
}

// The server writes the ace as 1 only, so 14 is not accepted here.
constexpr bool is_card(CardCode code) {
    return card_rank(code) >= 1 && card_rank(code) <= kRanks && card_suit(code) < kSuits;
}

// Baccarat value: pips count their number, tens and faces count 0.
constexpr int card_value(CardCode code) {
    int rank = card_rank(code);
    return rank >= 10 ? 0 : rank;
}

// How many cards the first card of a new shoe sends to the burn after itself.
constexpr int burn_count(CardCode code) {
    int rank = card_rank(code);
    return rank >= 10 ? 10 : rank;
}

}  // namespace bac::server
