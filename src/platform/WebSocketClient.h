#pragma once
// The game's view of a WebSocket connection. The real client (platform/net) runs its I/O on a
// thread of its own and calls the handlers from there; the in-memory double of the tests calls
// them from whatever thread feeds it. Handlers must therefore only touch thread-safe state.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace bac::platform {

class WebSocketClient {
  public:
    // The numbers are the ones the connection watchdog compares against.
    enum class State : int { Connecting = 0, Open = 1, Closing = 2, Closed = 3 };

    struct Handlers {
        std::function<void()> on_open;
        std::function<void(std::span<const uint8_t>)> on_message;
        std::function<void(const std::string&)> on_error;
        // The numeric close code as the peer sent it (4403 included); 1006 when the connection
        // dropped without a close frame.
        std::function<void(int)> on_close;
    };

    virtual ~WebSocketClient() = default;

    // Handlers are set once, before connect().
    virtual void set_handlers(Handlers handlers) = 0;
    // Starts connecting and returns at once; the outcome arrives through the handlers.
    virtual void connect() = 0;
    virtual State state() const = 0;
    // Sends one binary message; the bytes are copied before this returns. Never blocks on I/O.
    virtual void send(std::span<const uint8_t> bytes) = 0;
    // Starts a normal close (1000). Safe to call in any state.
    virtual void close() = 0;
};

// Creates a client for one address ("ws://host:port/path" or "wss://…").
using WebSocketFactory = std::function<std::unique_ptr<WebSocketClient>(const std::string& url)>;

}  // namespace bac::platform
