#pragma once
// One game connection without sockets: a GameSession on the server side and the client's own
// transport (WebGameSocket over an in-memory WebSocket) on the other, so that every frame the
// tests send is framed, sequenced and scrambled exactly as the client does it.

#include <optional>
#include <utility>
#include <vector>

#include "platform/headless/MemoryWebSocket.h"
#include "protocol/SessionRecords.h"
#include "server/GameSession.h"
#include "transport/CMarshal.h"
#include "transport/WebGameSocket.h"

namespace bac::server::testing {

class TestClient : public ConnectionOutput {
  public:
    using Clock = GameSession::Clock;

    TestClient(ServerContext& ctx, uint64_t id) : session(ctx, *this, id, "127.0.0.1:1") {
        auto m = std::make_unique<platform::MemoryWebSocket>();
        mem_ = m.get();
        socket.set_socket(std::move(m));
        mem_->connect();
        mem_->open();
        socket.set_dispatcher(
            [this](std::span<const uint8_t> b) { bodies_.emplace_back(b.begin(), b.end()); });
    }

    // The key message arrives and the client switches to scrambled frames.
    PTCONNACCEPT start(std::optional<std::pair<int64_t, int64_t>> keys = std::nullopt) {
        if (keys) {
            session.start_with_keys(now, keys->first, keys->second);
        } else {
            session.start(now);
        }
        auto got = take();
        auto key = got.empty() ? std::nullopt : CMarshal::decode<PTCONNACCEPT>(got[0]);
        if (key) {
            socket.start_scrambling(key->nPublicKey, key->nPrivateKey);
            return *key;
        }
        return {};
    }

    template <Record R>
    void send(const R& record) {
        send_body(CMarshal::getByteFromObject(record));
    }
    void send_body(std::span<const uint8_t> body) {
        socket.Send(body);
        pump();
    }
    // What the client's socket wrote, handed to the server (one message each).
    void pump() {
        for (auto& m : mem_->take_sent()) {
            session.on_message(m, now);
        }
    }
    // Frames written but not yet delivered, for tests that split or join them.
    std::vector<std::vector<uint8_t>> take_frames() { return mem_->take_sent(); }

    // Every body the client has received so far, in order.
    std::vector<std::vector<uint8_t>> take() {
        while (socket.update()) {
        }
        return std::exchange(bodies_, {});
    }

    void send_message(std::span<const uint8_t> bytes) override { mem_->receive(bytes); }
    void close(int code) override { closed_with = code; }

    WebGameSocket socket;
    GameSession session;
    Clock::time_point now = Clock::now();
    std::optional<int> closed_with;

  private:
    platform::MemoryWebSocket* mem_ = nullptr;
    std::vector<std::vector<uint8_t>> bodies_;
};

}  // namespace bac::server::testing
