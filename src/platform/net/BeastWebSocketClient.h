#pragma once
// WebSocket client on Boost.Beast. All socket work runs on the shared network thread (IoThread),
// inside one strand per connection; the handlers are called from that thread.
//
// Destroying the client stops every callback: when the destructor returns no handler is running
// and none will run again. It waits for a handler that is running at that moment, so do not
// destroy the client while holding a lock that its handlers take. An open connection is closed
// with 1001 (going away) in the background.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/WebSocketClient.h"
#include "platform/net/TlsSettings.h"

namespace bac::net {

class IoThread;
class TlsContext;
class WsSession;

struct WebSocketSettings {
    TlsSettings tls{};
    std::size_t max_message_bytes = 16 * 1024 * 1024;  // a larger message fails the connection
};

class BeastWebSocketClient final : public platform::WebSocketClient {
  public:
    BeastWebSocketClient(std::string url, std::shared_ptr<IoThread> io,
                         std::shared_ptr<const TlsContext> tls, std::size_t max_message_bytes);
    ~BeastWebSocketClient() override;

    void set_handlers(Handlers handlers) override;
    void connect() override;
    State state() const override;
    void send(std::span<const uint8_t> bytes) override;
    void close() override;

  private:
    std::shared_ptr<WsSession> m_session;
};

// Every client made by the returned factory shares one network thread and one TLS setup. A CA
// file that cannot be read makes each wss connect fail with that reason.
platform::WebSocketFactory make_websocket_factory(WebSocketSettings settings = {});

// Waits, at most `limit`, until every network thread the factories started has ended: once
// their clients are gone, the last sockets close on those threads, and a program that returns
// from main() before that would tear the TLS library down under them. False on time-out.
bool wait_for_network_threads(std::chrono::milliseconds limit);

}  // namespace bac::net
