#pragma once
// The scoreboard text: the shoe's result codes, oldest first, each written in decimal and
// followed by "|" ("9|9|5|1|10|"). Every scoreboard view parses it and replays the codes into its
// grids, so the parsed form is a fixed array that a rebuild can use without allocating.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace bac::roads {

struct ScoreCodes {
    // The text travels in a 200-byte field and every code takes at least two characters.
    static constexpr std::size_t kCapacity = 100;

    std::array<int, kCapacity> codes{};
    std::size_t count = 0;
    // Pieces that were numbers but no result code (outside 1-12); they are not in `codes`.
    int skipped = 0;

    std::span<const int> view() const { return {codes.data(), count}; }
    const int* begin() const { return codes.data(); }
    const int* end() const { return codes.data() + count; }
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    // Appends one code; false, and nothing changed, when the array is full.
    bool push_back(int code) {
        if (count == kCapacity) {
            return false;
        }
        codes[count++] = code;
        return true;
    }
};

enum class ScoreboardError {
    None,
    NotANumber,    // a piece before the last "|" is empty or not a decimal integer
    TooManyCodes,  // more result codes than the field can carry
};

// Splits at every "|", drops the piece after the last one and parses the rest in order. Codes
// outside 1-12 are left out (one log line each) and counted in `skipped`. On error `out` is left
// as it was, so a view that fails to parse keeps its picture.
ScoreboardError parse_scoreboard_text(std::string_view text, ScoreCodes& out);

}  // namespace bac::roads
