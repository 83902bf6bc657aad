#pragma once
// A recorded session: what the game server sent the client, body by body, with the frame and the
// time of the frame in which the client handed each to its dispatch. A text file, one event a
// line, so that a person can read and cut it:
//
//   baccarat-recording 1
//   # a comment line
//   <frame> <seconds> body <hex of the body>
//   <frame> <seconds> close <close code>
//
// Frames count from 1 (the client's first frame); frames and seconds never go back. A body is 1
// to MAX_PACKET bytes. A close is the connection ending with that code (1000-4999).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bac {

inline constexpr std::string_view kRecordingHeader = "baccarat-recording 1";

struct RecordedEvent {
    enum class Kind { Body, Close };

    Kind kind = Kind::Body;
    std::uint64_t frame = 0;
    double seconds = 0;
    std::vector<std::uint8_t> body;  // Body
    int close_code = 0;              // Close

    bool operator==(const RecordedEvent&) const = default;
};

// Where a file stops being a recording: its line (from 1), the byte offset of that line's start
// and what is wrong there.
struct RecordingError {
    std::size_t line = 0;
    std::size_t offset = 0;
    std::string what;

    // "line 7 (byte 312): body is not hex".
    std::string describe() const;
};

struct Recording {
    std::vector<RecordedEvent> events;    // every event before the first fault
    std::optional<RecordingError> error;  // the first fault, if any
};

// Reads a whole file's text. A last line without its end of line is a truncated file.
Recording parse_recording(std::string_view text);

// The event's line, with its end of line.
std::string format_recorded_event(const RecordedEvent& event);

}  // namespace bac
