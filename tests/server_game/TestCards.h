#pragma once
// Card sequences written as ranks for the tests of the table logic.

#include <initializer_list>
#include <vector>

#include "game/Coup.h"

namespace bac::server::testing {

inline constexpr int A = 1, J = 11, Q = 12, K = 13;

// Suits rotate so that a pair is never a pair of identical codes.
inline std::vector<CardCode> cards(std::initializer_list<int> ranks) {
    std::vector<CardCode> out;
    int suit = 0;
    for (int r : ranks) {
        out.push_back(make_card(r, suit++ % kSuits));
    }
    return out;
}

// The coup these ranks make in draw order; they must be exactly one coup.
inline Coup coup_of(std::initializer_list<int> ranks) {
    return *coup_from_draws(cards(ranks));
}

}  // namespace bac::server::testing
