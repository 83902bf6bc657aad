#pragma once
// An in-memory WebSocketClient for tests: it records what the game sends and lets the test play
// the server's side (open, messages, errors, closes). The events are delivered on the thread
// that calls the play methods, so a test can feed from a thread of its own as the real client
// does from its I/O thread.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/WebSocketClient.h"

namespace bac::platform {

class MemoryWebSocket : public WebSocketClient {
  public:
    explicit MemoryWebSocket(std::string url = {}) : url_(std::move(url)) {}

    void set_handlers(Handlers handlers) override;
    // Moves to Connecting; the test decides when it opens.
    void connect() override;
    State state() const override { return state_.load(); }
    void send(std::span<const uint8_t> bytes) override;
    // Moves to Closed and reports the normal close code 1000 (once).
    void close() override;

    // The server's side.
    void open();
    void receive(std::span<const uint8_t> bytes);
    void fail(const std::string& text);
    void close_from_peer(int code);
    void set_state(State state) { state_.store(state); }
    // The next send() throws this text instead of recording.
    void fail_next_send(std::string text);

    const std::string& url() const { return url_; }
    int connect_calls() const { return connect_calls_.load(); }
    std::vector<std::vector<uint8_t>> sent() const;
    // Removes and returns what was sent so far.
    std::vector<std::vector<uint8_t>> take_sent();

  private:
    std::string url_;
    Handlers handlers_;
    std::atomic<State> state_{State::Closed};
    std::atomic<int> connect_calls_{0};
    mutable std::mutex mutex_;
    std::vector<std::vector<uint8_t>> sent_;
    std::optional<std::string> send_failure_;
};

}  // namespace bac::platform
