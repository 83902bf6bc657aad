#pragma once
// Takes a card code apart: the high nibble is the rank, the low nibble the suit. DECIMAL_NUM and
// EXTRACT_HANDRANK have no caller; they complete the set of readings of a code that the card
// definitions are written in, and cost nothing.

namespace bac {

class RankConverter {
  public:
    static constexpr int EXTRACT_NUM(int i) { return (i >> 4) & 0xF; }
    static constexpr int DECIMAL_NUM(int i) { return (i >> 4) & 0xF; }
    static constexpr int EXTRACT_TYPE(int i) { return i & 0xF; }
    static constexpr int EXTRACT_HANDRANK(int i) { return i & 0xF0; }
};

}  // namespace bac
