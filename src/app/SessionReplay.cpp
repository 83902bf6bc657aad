/*
 * Records server messages and connection closes as timed events, and feeds such a file back into
 * the transport. While recording, the frame's number and time are set first, and the bodies and
 * then a close are stamped with them. In playback before_frame() moves the clock and deliver()
 * then hands over the events due. Both look at the same next event, but only deliver() steps past
 * it, so they must run in that order for each frame.
 */
#include "app/SessionReplay.h"

#include <spdlog/spdlog.h>
#include <iterator>
#include <sstream>
#include <utility>

#include "platform/headless/ManualClock.h"
#include "transport/WebGameSocket.h"

namespace bac::app {

std::unique_ptr<SessionRecorder> SessionRecorder::open(const std::string& file,
                                                       std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write the recording " + file;
        return nullptr;
    }
    out << kRecordingHeader << '\n' << std::flush;
    return std::unique_ptr<SessionRecorder>(new SessionRecorder(std::move(out)));
}

// The first failure sets failed_ for good, so it is logged once and the session goes on
// unrecorded. Flushing each event makes the failure show at that event.
void SessionRecorder::write(const RecordedEvent& event) {
    if (failed_) {
        return;
    }
    out_ << format_recorded_event(event) << std::flush;
    if (!out_) {
        failed_ = true;
        spdlog::error(
            "the session recording cannot be written any more (disk full?); it ends "
            "at frame {}",
            frame_);
    }
}

void SessionRecorder::body(std::span<const std::uint8_t> bytes) {
    RecordedEvent event;
    event.frame = frame_;
    event.seconds = seconds_;
    event.body.assign(bytes.begin(), bytes.end());
    write(event);
}

// A close is noticed by the transport's counter moving. Coming after the frame's bodies, it is
// also replayed after them.
void SessionRecorder::watch(WebGameSocket& transport) {
    const int closes = transport.closes();
    if (closes == closes_seen_) {
        return;
    }
    closes_seen_ = closes;
    RecordedEvent event;
    event.kind = RecordedEvent::Kind::Close;
    event.frame = frame_;
    event.seconds = seconds_;
    event.close_code = transport.last_close_code();
    write(event);
}

// The state changes before the handler runs, so a handler that asks already sees an open
// connection. Handlers must be set before this call, as on_open runs inside it.
void ReplaySocket::connect() {
    state_ = State::Open;
    if (handlers_.on_open) {
        handlers_.on_open();
    }
}

void ReplaySocket::close() {
    state_ = State::Closed;
}

// A socket the client has already closed stays silent, so a recorded close is not reported twice.
void ReplaySocket::close_from_server(int code) {
    if (state_ == State::Closed) {
        return;
    }
    state_ = State::Closed;
    if (handlers_.on_close) {
        handlers_.on_close(code);
    }
}

void OfflineHttpClient::poll() {
    platform::HttpResponse response;
    response.error = "no network during a replay";
    // A callback may ask again; that one fails on the next poll.
    for (Callback& done : std::exchange(failed_, {})) {
        done(response);
    }
}

std::unique_ptr<SessionReplay> SessionReplay::load(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the recording " + file;
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Recording recording = parse_recording(text.str());
    // Damage after at least one good event is kept in the recording and reported through error()
    // once those events have played.
    if (recording.error && recording.events.empty()) {
        error = "replay " + file + ": " + recording.error->describe();
        return nullptr;
    }
    return std::unique_ptr<SessionReplay>(new SessionReplay(file, std::move(recording)));
}

void SessionReplay::before_frame(std::uint64_t number, platform::ManualClock& clock, double now) {
    double target = now + kFrameSeconds;
    if (!played_out()) {
        const RecordedEvent& next = recording_.events[next_];
        if (next.frame <= number) {
            target = next.seconds;
        } else {
            // With the last event at frame 10, 2.0 s, and the next at frame 14, 3.0 s, frame 11
            // gets 2.0 + 1.0 * 1/4 = 2.25 s. The divisor is at least 1, since delivered events lie
            // at or before this frame and the next one after it.
            const double share = static_cast<double>(number - last_frame_) /
                                 static_cast<double>(next.frame - last_frame_);
            target = last_seconds_ + (next.seconds - last_seconds_) * share;
        }
    }
    // Time never runs backwards: a target already passed leaves the clock where it is.
    if (target > now) {
        clock.advance(target - now);
    }
}

void SessionReplay::deliver(std::uint64_t number, WebGameSocket& transport) {
    // Several events may share a frame, and any from an earlier frame are caught up here too.
    while (!played_out() && recording_.events[next_].frame <= number) {
        const RecordedEvent& event = recording_.events[next_];
        if (event.kind == RecordedEvent::Kind::Body) {
            transport.ProcessPacket(event.body);
        } else if (auto* socket = dynamic_cast<ReplaySocket*>(transport.socket())) {
            socket->close_from_server(event.close_code);
        }
        // The event just played becomes the starting point from which before_frame() spreads the
        // following frames.
        last_frame_ = event.frame;
        last_seconds_ = event.seconds;
        ++next_;
    }
}

nlohmann::json SessionReplay::status(std::uint64_t frame) const {
    return {{"file", file_},
            {"frame", frame},
            {"events", recording_.events.size()},
            {"played", next_},
            {"done", played_out()}};
}

}  // namespace bac::app
