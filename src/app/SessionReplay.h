#pragma once
// Recording a session (--record FILE) and playing one back (--replay FILE): the bodies the game
// server sent, in the frames the client handed them to its dispatch, and the closes of the
// connection. A replay runs on the manual clock and feeds the same dispatch frame by frame, the
// frame times moving so that each event comes at the time it came live; no network is used.

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/HttpClient.h"
#include "platform/WebSocketClient.h"
#include "protocol/SessionRecording.h"

namespace bac {
class WebGameSocket;
}
namespace bac::platform {
class ManualClock;
}

namespace bac::app {

class SessionRecorder {
  public:
    // Nothing, with the reason in `error`, when the file cannot be written.
    static std::unique_ptr<SessionRecorder> open(const std::string& file, std::string& error);

    // Records what the transport received in this frame; call once per frame, after the
    // transport's hand-off. Each line is flushed, so a client that dies leaves what it had.
    void watch(WebGameSocket& transport);
    void frame(std::uint64_t number, double seconds) {
        frame_ = number;
        seconds_ = seconds;
    }
    void body(std::span<const std::uint8_t> bytes);

  private:
    explicit SessionRecorder(std::ofstream out) : out_(std::move(out)) {}
    void write(const RecordedEvent& event);

    std::ofstream out_;
    std::uint64_t frame_ = 0;
    double seconds_ = 0;
    int closes_seen_ = 0;
    bool failed_ = false;
};

// A connection that is open at once and goes nowhere: what the client sends during a replay is
// dropped, and the replay reports the recorded closes through it.
class ReplaySocket : public platform::WebSocketClient {
  public:
    void set_handlers(Handlers handlers) override { handlers_ = std::move(handlers); }
    void connect() override;
    State state() const override { return state_; }
    void send(std::span<const uint8_t>) override {}
    void close() override;
    void close_from_server(int code);

  private:
    Handlers handlers_;
    State state_ = State::Closed;
};

// HTTP during a replay: every transfer fails, on the next poll as a real one would.
class OfflineHttpClient : public platform::HttpClient {
  public:
    void get(const std::string&, Callback done) override { failed_.push_back(std::move(done)); }
    void post_form(const std::string&, const Form&, Callback done) override {
        failed_.push_back(std::move(done));
    }
    void poll() override;

  private:
    std::vector<Callback> failed_;
};

class SessionReplay {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60;

    // Nothing, with the reason in `error`, when the file cannot be read or is no recording at
    // all; a recording damaged further on plays up to the damage.
    static std::unique_ptr<SessionReplay> load(const std::string& file, std::string& error);

    // Before frame `number`: moves the clock to the time that frame had live (between two
    // events the frames share the time evenly; after the last one, 1/60 s each).
    void before_frame(std::uint64_t number, platform::ManualClock& clock, double now);
    // In the frame's network hand-off: the events of this frame into the transport.
    void deliver(std::uint64_t number, WebGameSocket& transport);

    bool played_out() const { return next_ == recording_.events.size(); }
    // The damage that ends the replay, once everything before it has played.
    const std::optional<RecordingError>& error() const { return recording_.error; }
    const std::string& file() const { return file_; }
    nlohmann::json status(std::uint64_t frame) const;

  private:
    SessionReplay(std::string file, Recording recording)
        : file_(std::move(file)), recording_(std::move(recording)) {}

    std::string file_;
    Recording recording_;
    std::size_t next_ = 0;
    std::uint64_t last_frame_ = 0;
    double last_seconds_ = 0;
};

}  // namespace bac::app
