// Reads arbitrary text as a session recording: the reader must stop with a fault or a list of
// events, never read past the text, and every event it accepts must read back from its own line.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/SessionRecording.h"
#include "transport/FrameFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace bac;
    // Half the inputs get a valid first line, so the event lines are reached.
    std::string text;
    if (size > 0 && (data[0] & 1)) {
        text = std::string(kRecordingHeader) + "\n";
    }
    text.append(reinterpret_cast<const char*>(data), size);
    const Recording r = parse_recording(text);
    if (r.error && (r.error->line == 0 || r.error->offset > text.size())) {
        std::abort();
    }
    for (const RecordedEvent& e : r.events) {
        if (e.frame == 0 || (e.kind == RecordedEvent::Kind::Body &&
                             (e.body.empty() || e.body.size() > MAX_PACKET))) {
            std::abort();
        }
        const Recording again =
            parse_recording(std::string(kRecordingHeader) + "\n" + format_recorded_event(e));
        if (again.error || again.events.size() != 1 || again.events[0].kind != e.kind ||
            again.events[0].frame != e.frame || again.events[0].body != e.body ||
            again.events[0].close_code != e.close_code) {
            std::abort();
        }
    }
    return 0;
}
