#pragma once
// The client's link to the game server: frames outgoing bodies (plain until the key message,
// then sequence + body + CRC, scrambled), cuts incoming frames on the socket thread into the
// packet queue, and hands at most one body per main-loop frame to the dispatcher.
//
// Threads: readCallback and the socket handlers run on the socket's thread and touch only the
// frame reader, the queue (under its lock), the trouble flag and the error text. Everything else
// (sending, update(), the dispatcher, the scrambler) belongs to the main loop.
//
// The connection lifecycle plugs in through set_socket(): it takes a fresh client, wires its
// events (message -> readCallback, error/close -> m_bConnectResult) and keeps it as the current
// connection; the caller then calls connect() on it.

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/WebSocketClient.h"
#include "transport/CMarshal.h"
#include "transport/FrameFormat.h"
#include "transport/FrameReader.h"
#include "transport/JvCrypt.h"
#include "transport/PacketQueue.h"

namespace bac {

class WebGameSocket {
  public:
    using Dispatcher = std::function<void(std::span<const uint8_t>)>;

    explicit WebGameSocket(transport::ScramblerSettings settings = {});
    ~WebGameSocket();
    WebGameSocket(const WebGameSocket&) = delete;
    WebGameSocket& operator=(const WebGameSocket&) = delete;

    // Fresh receive state and a fresh scrambler; the mode (m_bEncrypt) stays as it is.
    void Init();

    void set_socket(std::unique_ptr<platform::WebSocketClient> socket);
    platform::WebSocketClient* socket() const { return ws.get(); }
    // Receives each body on the main loop (the game controller's ReceiveChannelPacket).
    void set_dispatcher(Dispatcher dispatcher) { dispatcher_ = std::move(dispatcher); }
    // Sees each body on the main loop just before the dispatcher does (a session recording).
    void set_observer(Dispatcher observer) { observer_ = std::move(observer); }

    // The key message: new session keys, sequence 0, and every later body goes out scrambled.
    void start_scrambling(int64_t nPublicKey, int64_t nPrivateKey);
    JvCrypt& crypt() { return *m_pJvcrypt; }

    // Marshals the record into a body and sends it like Send(bytes). Records too long for one
    // frame do not compile.
    template <Record T>
    bool SendVX(const T& sendObj) {
        static_assert(wire_size_v<T> <= static_cast<size_t>(MAX_SEND_BODY),
                      "record does not fit one frame");
        std::array<uint8_t, wire_size_v<T>> body{};
        CMarshal::write(sendObj, body);
        return Send(std::span<const uint8_t>(body));
    }

    // Frames the whole body as one part and sends it; false (nothing sent, sequence unchanged)
    // for a body longer than MAX_SEND_BODY.
    bool Send(std::span<const uint8_t> buf);
    // Sends len bytes as one binary message when the connection is open; otherwise raises the
    // trouble flag. Returns 0.
    int Send(const uint8_t* data, int len);

    // Socket thread: one incoming WebSocket message.
    void readCallback(std::span<const uint8_t> data);

    // Main loop, once per frame: hands the oldest queued body, if any, to ProcessPacket; true
    // when it did.
    bool update() {
        if (lstPacket.empty()) {
            return false;
        }
        return lstPacket.take_one([this](const std::vector<uint8_t>& body) { dispatch(body); });
    }
    // Runs the dispatcher on one body; whatever it throws is logged and the loop goes on.
    void ProcessPacket(std::span<const uint8_t> bodyPacket);

    size_t queued() const { return lstPacket.size(); }
    // Closes reported by the connections so far, and the code of the last one.
    int closes() const { return closes_.load(); }
    int last_close_code() const { return last_close_code_.load(); }
    std::string last_error() const;

    // 0 none, 1 error, close or send on a closed connection, 4403 refused by the server.
    std::atomic<int> m_bConnectResult{0};
    bool m_bLogin = false;
    bool m_bEncrypt = false;

  private:
    // ProcessPacket's work, inlined into the per-frame step (and with it into the caller's
    // loop); the failure reports stay out of line.
    void dispatch(std::span<const uint8_t> bodyPacket) {
        try {
            if (observer_) {
                observer_(bodyPacket);
            }
            if (dispatcher_) {
                dispatcher_(bodyPacket);
            }
        } catch (const std::exception& e) {
            report_handler_failure(&e);
        } catch (...) {
            report_handler_failure(nullptr);
        }
    }
    [[gnu::cold]] static void report_handler_failure(const std::exception* failure);

    transport::ScramblerSettings settings_;
    transport::PacketQueue lstPacket;
    // Stages into lstPacket, so it comes after it.
    transport::FrameReader reader_;
    std::unique_ptr<JvCrypt> m_pJvcrypt;
    Dispatcher dispatcher_;
    Dispatcher observer_;
    std::atomic<int> closes_{0};
    std::atomic<int> last_close_code_{0};

    std::array<uint8_t, MAX_PACKET + 1> sendbuff{};
    std::array<uint8_t, MAX_PACKET_WITHCRC + 1> Srcbuff{};
    std::array<uint8_t, MAX_PACKET_WITHCRC + 1> Sendbuff{};

    mutable std::mutex errMutex_;
    std::string strErr;

    // Last, so that it goes first: its handlers point at the members above.
    std::unique_ptr<platform::WebSocketClient> ws;
};

}  // namespace bac
