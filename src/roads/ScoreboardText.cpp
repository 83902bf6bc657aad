/*
 * Turns bar-terminated text into result codes, all or nothing: the pieces gather in a local
 * ScoreCodes that is copied to the caller only after the last bar.
 */
#include "roads/ScoreboardText.h"

#include <spdlog/spdlog.h>
#include <charconv>

#include "roads/ResultCode.h"

namespace bac::roads {

ScoreboardError parse_scoreboard_text(std::string_view text, ScoreCodes& out) {
    ScoreCodes parsed;
    std::size_t start = 0;
    for (std::size_t bar = text.find('|'); bar != std::string_view::npos;
         bar = text.find('|', start)) {
        const std::string_view piece = text.substr(start, bar - start);
        start = bar + 1;
        int value = 0;
        const char* first = piece.data();
        const char* last = piece.data() + piece.size();
        const auto [end, ec] = std::from_chars(first, last, value);
        // from_chars stops at the first character it cannot use, so "12x" yields 12 and is caught
        // only by end != last; a number too large for int is caught by ec.
        if (piece.empty() || ec != std::errc{} || end != last) {
            return ScoreboardError::NotANumber;
        }
        if (!is_result_code(value)) {
            spdlog::warn("scoreboard code {} skipped", value);
            ++parsed.skipped;
            continue;
        }
        if (parsed.count == ScoreCodes::kCapacity) {
            return ScoreboardError::TooManyCodes;
        }
        parsed.codes[parsed.count++] = value;
    }
    out = parsed;
    return ScoreboardError::None;
}

}  // namespace bac::roads
