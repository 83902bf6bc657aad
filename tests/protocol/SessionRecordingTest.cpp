/*
 * Pins the text format of session recordings in both directions. Formatted events must parse back
 * equal, and a damaged line must end the reading with the earlier events kept and its position
 * reported. kHead supplies the header line that the parser demands before any event.
 */
#include "protocol/SessionRecording.h"

#include <gtest/gtest.h>
#include <string>

namespace bac {
namespace {

const std::string kHead = std::string(kRecordingHeader) + "\n";

TEST(SessionRecording, EventsWrittenAreReadBack) {
    RecordedEvent body{RecordedEvent::Kind::Body, 4, 0.1827, {0x01, 0x26, 0xff}, 0};
    RecordedEvent close{RecordedEvent::Kind::Close, 4, 0.1827, {}, 4403};
    // 4090 bytes is accepted, while the damage table below refuses 4091 (8182 digits).
    RecordedEvent later{RecordedEvent::Kind::Body, 90, 12.5, std::vector<uint8_t>(4090, 7), 0};
    const std::string text = kHead + format_recorded_event(body) + "# a note\n\n" +
                             format_recorded_event(close) + format_recorded_event(later);
    // body and close share frame 4 and time 0.1827: neighbours may be equal, and only a step
    // backwards is damage. The note and the blank line yield no events.
    const Recording r = parse_recording(text);
    ASSERT_FALSE(r.error) << r.error->describe();
    EXPECT_EQ(r.events, (std::vector<RecordedEvent>{body, close, later}));
    EXPECT_EQ(format_recorded_event(body), "4 0.1827 body 0126ff\n");

    // Windows line ends read the same
    const Recording crlf =
        parse_recording(std::string(kRecordingHeader) + "\r\n4 0.5 close 1000\r\n");
    ASSERT_FALSE(crlf.error);
    EXPECT_EQ(crlf.events.size(), 1u);
}

TEST(SessionRecording, DamageStopsAtItsLineWithWhatCameBefore) {
    struct Case {
        std::string text;
        std::size_t events;  // read before the damage
        std::size_t line;
        std::size_t offset;
        std::string what;
    };
    const std::string good = "3 0.2 body 01\n";  // 14 bytes
    // Errors point at the start of the damaged line, counted in bytes from the start of the text,
    // not at the offending character.
    const std::size_t second = kHead.size() + good.size();
    // A last line without its newline is reported as truncated even though its digit count is odd
    // too. The nan case needs a check of its own kind, since ordered comparisons with NaN are
    // false and a plain "earlier than" test would let it pass.
    const Case cases[] = {
        {"", 0, 1, 0, "empty file"},
        {"baccarat-recording 2\n3 0.2 body 01\n", 0, 1, 0, "not a recording"},
        {kHead + good + "3 0.2 body 0", 1, 3, second, "truncated"},
        {kHead + good + "3 0.2 body 012\n", 1, 3, second, "odd number"},
        {kHead + good + "3 0.2 body 01zz\n", 1, 3, second, "not hex"},
        {kHead + good + "3 0.2 body \n", 1, 3, second, "empty body"},
        {kHead + good + "3 0.2 body " + std::string(8182, 'a') + "\n", 1, 3, second, "longer"},
        {kHead + good + "2 0.3 body 01\n", 1, 3, second, "back in time"},
        {kHead + good + "3 0.1 body 01\n", 1, 3, second, "back in time"},
        {kHead + good + "0 0.3 body 01\n", 1, 3, second, "frame"},
        {kHead + good + "x 0.3 body 01\n", 1, 3, second, "frame"},
        {kHead + good + "4 -1 body 01\n", 1, 3, second, "time"},
        {kHead + good + "4 nan body 01\n", 1, 3, second, "time"},
        {kHead + good + "4 0.3 close 999\n", 1, 3, second, "close code"},
        {kHead + good + "4 0.3 close 1000x\n", 1, 3, second, "close code"},
        {kHead + good + "4 0.3 send 01\n", 1, 3, second, "unknown event"},
        {kHead + good + "4\n", 1, 3, second, "time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        const Recording r = parse_recording(c.text);
        ASSERT_TRUE(r.error.has_value());
        EXPECT_EQ(r.events.size(), c.events);
        EXPECT_EQ(r.error->line, c.line);
        EXPECT_EQ(r.error->offset, c.offset);
        EXPECT_NE(r.error->what.find(c.what), std::string::npos) << r.error->what;
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(r.error->describe().rfind("line " + std::to_string(c.line) + " (byte ", 0), 0u);
    }
}

}  // namespace
}  // namespace bac
