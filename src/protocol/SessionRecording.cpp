/*
 * Turns the text of a recorded session into events, and single events back into lines of that
 * text. parse_recording walks the text line by line, demands the header on the first line, skips
 * blank and # lines, and hands the rest to parse_event, which peels words off the front with
 * next_word and parse_number. The first fault stops the walk, and the events read before it stay
 * in the result beside the error.
 */
#include "protocol/SessionRecording.h"

#include <fmt/format.h>
#include <charconv>
#include <cmath>

#include "protocol/Hex.h"
#include "transport/FrameFormat.h"

namespace bac {

std::string RecordingError::describe() const {
    return fmt::format("line {} (byte {}): {}", line, offset, what);
}

namespace {

// Splits off the word before the next space; empty when there is none.
std::string_view next_word(std::string_view& rest) {
    const std::size_t space = rest.find(' ');
    // With no space left, find gives npos, so the word is the whole remainder and rest becomes
    // empty. Two spaces in a row give an empty word, which parse_number refuses.
    const std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
    return word;
}

template <typename T>
bool parse_number(std::string_view word, T& out) {
    if (word.empty()) {
        return false;
    }
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    // The number must fill the word: "12x" stops at the x and fails, as does a value too large for
    // T.
    return ec == std::errc{} && end == word.data() + word.size();
}

// One event line into `event`; the fault otherwise.
std::optional<std::string> parse_event(std::string_view line, RecordedEvent& event) {
    std::string_view rest = line;
    if (!parse_number(next_word(rest), event.frame) || event.frame == 0) {
        return "no frame number (a whole number from 1)";
    }
    // from_chars also reads "inf" and "nan" as doubles, hence the isfinite test.
    if (!parse_number(next_word(rest), event.seconds) || !std::isfinite(event.seconds) ||
        event.seconds < 0) {
        return "no time in seconds";
    }
    const std::string_view kind = next_word(rest);
    if (kind == "body") {
        event.kind = RecordedEvent::Kind::Body;
        if (rest.empty()) {
            return "empty body";
        }
        if (rest.size() > 2 * static_cast<std::size_t>(MAX_PACKET)) {
            return fmt::format("body longer than {} bytes", MAX_PACKET);
        }
        if (rest.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
            return "body is not hex";
        }
        // Non-hex characters were refused above, so a failure here can be put down to an odd digit
        // count.
        auto bytes = hex_decode(rest);
        if (!bytes) {
            return "body has an odd number of hex digits";
        }
        event.body = std::move(*bytes);
        return std::nullopt;
    }
    if (kind == "close") {
        event.kind = RecordedEvent::Kind::Close;
        // Takes the whole remainder rather than the next word, so text after the code is a fault.
        if (!parse_number(rest, event.close_code) || event.close_code < 1000 ||
            event.close_code > 4999) {
            return "no close code (1000-4999)";
        }
        return std::nullopt;
    }
    return fmt::format("unknown event '{}'", kind.substr(0, 20));
}

}  // namespace

Recording parse_recording(std::string_view text) {
    Recording out;
    std::size_t offset = 0;
    std::size_t line_number = 0;
    // Captures by reference, so the error carries the line number and offset as they stand at the
    // call.
    auto fail = [&](std::string what) {
        out.error = RecordingError{line_number, offset, std::move(what)};
        return out;
    };
    while (offset < text.size()) {
        ++line_number;
        const std::size_t end = text.find('\n', offset);
        if (end == std::string_view::npos) {
            return fail("truncated: the line has no end");
        }
        std::string_view line = text.substr(offset, end - offset);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line_number == 1) {
            if (line != kRecordingHeader) {
                return fail(
                    fmt::format("not a recording: the first line is not '{}'", kRecordingHeader));
            }
        } else if (!line.empty() && line.front() != '#') {
            RecordedEvent event;
            if (auto what = parse_event(line, event)) {
                return fail(std::move(*what));
            }
            if (!out.events.empty()) {
                const RecordedEvent& last = out.events.back();
                // Equal values pass, since several events may share one frame.
                if (event.frame < last.frame || event.seconds < last.seconds) {
                    return fail("goes back in time");
                }
            }
            out.events.push_back(std::move(event));
        }
        offset = end + 1;
    }
    // Empty text never enters the loop, so the line is set by hand to keep counting from 1.
    if (line_number == 0) {
        line_number = 1;
        return fail("empty file");
    }
    return out;
}

std::string format_recorded_event(const RecordedEvent& event) {
    if (event.kind == RecordedEvent::Kind::Close) {
        // Seconds are rounded to four decimals, so 1.23456 is written as 1.2346 and reads back as
        // that.
        return fmt::format("{} {:.4f} close {}\n", event.frame, event.seconds, event.close_code);
    }
    return fmt::format("{} {:.4f} body {}\n", event.frame, event.seconds, hex_encode(event.body));
}

}  // namespace bac
