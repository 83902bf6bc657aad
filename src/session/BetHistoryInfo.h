#pragma once
// One entry of the table's bet history: the amounts of one accepted request and the totals
// after it.

#include <array>
#include <cstdint>

#include "session/MyInfo.h"

namespace bac::session {

class BetHistoryInfo {
  public:
    std::array<std::int64_t, kBetPositions> nBetMoney{};
    std::array<std::int64_t, kBetPositions> nTotBetMoney{};
    // A rebet or double: undoing it cancels every bet instead of one position.
    bool nRebet = false;
};

}  // namespace bac::session
