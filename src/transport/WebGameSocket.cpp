/*
 * Frames outgoing bodies behind two headers, sends them over the current connection and passes
 * incoming messages through the frame reader into the queue. Until start_scrambling() a body is
 * copied into the frame as it is; afterwards a sequence number goes in front of it and the
 * scrambler writes the result behind the headers. Connection events are kept as a result flag, a
 * close count with its code, and an error text under a lock, for other code to read later. Frames
 * are built in member buffers, so sends must not overlap.
 */
#include "transport/WebGameSocket.h"

#include <cstring>
#include <exception>

#include <spdlog/spdlog.h>

namespace bac {

WebGameSocket::WebGameSocket(transport::ScramblerSettings settings)
    : settings_(settings), reader_(lstPacket) {
    Init();
}

WebGameSocket::~WebGameSocket() {
    ws.reset();
}

// The old scrambler is destroyed here, so a reference taken from crypt() earlier must not be used
// afterwards.
void WebGameSocket::Init() {
    reader_.reset();
    m_pJvcrypt = std::make_unique<JvCrypt>(settings_);
}

void WebGameSocket::set_socket(std::unique_ptr<platform::WebSocketClient> socket) {
    // Destroys the previous connection, if there was one. A null socket leaves none, and the next
    // send then raises the trouble flag.
    ws = std::move(socket);
    if (!ws) {
        return;
    }
    platform::WebSocketClient::Handlers handlers;
    handlers.on_open = [] { spdlog::info("WS connected!"); };
    handlers.on_message = [this](std::span<const uint8_t> data) { readCallback(data); };
    handlers.on_error = [this](const std::string& text) {
        spdlog::error("WS error: {}", text);
        {
            std::lock_guard guard(errMutex_);
            strErr = text;
        }
        m_bConnectResult.store(1);
    };
    handlers.on_close = [this](int code) {
        // The pop-up says only "disconnected"; the code tells why (the server's own codes are
        // in its notes), so it goes to the log once per close.
        const bool normal = code == 1000 || code == 1001;
        spdlog::log(normal ? spdlog::level::info : spdlog::level::warn, "WS closed: code {}", code);
        // Stored before the count goes up, so whoever sees the new count through closes() does not
        // read the code of an earlier close.
        last_close_code_.store(code);
        closes_.fetch_add(1);
        // A normal close (1000 or 1001) also counts as trouble and gives 1; only 4403 keeps its
        // own value.
        m_bConnectResult.store(code == 4403 ? 4403 : 1);
    };
    ws->set_handlers(std::move(handlers));
}

void WebGameSocket::start_scrambling(int64_t nPublicKey, int64_t nPrivateKey) {
    m_pJvcrypt->Init(nPublicKey, nPrivateKey);
    m_bEncrypt = true;
}

bool WebGameSocket::Send(std::span<const uint8_t> buf) {
    if (buf.size() > static_cast<size_t>(MAX_SEND_BODY)) {
        spdlog::error("outgoing body of {} bytes is longer than {}; not sent", buf.size(),
                      MAX_SEND_BODY);
        return false;
    }
    const auto len = static_cast<uint32_t>(buf.size());
    if (!m_bEncrypt) {
        // The outer length covers the inner header and the body, but not the outer header itself:
        // a 10-byte body gives 10 + KEY_SIZE outside, 10 inside, and a message of 10 + 2 *
        // KEY_SIZE bytes.
        transport::store_header(sendbuff.data(), KEY_MAIN, len + KEY_SIZE);
        transport::store_header(sendbuff.data() + KEY_SIZE, KEY_PART, len);
        // An empty span may hold a null pointer, which memcpy must not get even for zero bytes.
        if (len > 0) {
            std::memcpy(sendbuff.data() + 2 * KEY_SIZE, buf.data(), len);
        }
        Send(sendbuff.data(), static_cast<int>(len) + 2 * KEY_SIZE);
        return true;
    }
    // The announced length includes the CRC, while Encrypt below is given only the sequence and
    // body; nothing but its output fills the rest of the part.
    const uint32_t part = len + SEQUENCE_SIZE + CRC_SIZE;
    transport::store_header(Sendbuff.data(), KEY_MAIN, part + KEY_SIZE);
    transport::store_header(Sendbuff.data() + KEY_SIZE, KEY_PART, part);
    transport::store_u16(Srcbuff.data(), m_pJvcrypt->GetSequence());
    if (len > 0) {
        std::memcpy(Srcbuff.data() + SEQUENCE_SIZE, buf.data(), len);
    }
    m_pJvcrypt->Encrypt(static_cast<int>(len) + SEQUENCE_SIZE, Srcbuff.data(),
                        Sendbuff.data() + 2 * KEY_SIZE);
    m_pJvcrypt->IncSequence();
    Send(Sendbuff.data(), static_cast<int>(part) + 2 * KEY_SIZE);
    // True means that the body was framed and handed on. A closed connection shows in
    // m_bConnectResult, not here.
    return true;
}

int WebGameSocket::Send(const uint8_t* data, int len) {
    if (!ws || ws->state() != platform::WebSocketClient::State::Open) {
        m_bConnectResult.store(1);
        return 0;
    }
    try {
        ws->send(std::span<const uint8_t>(data, static_cast<size_t>(len)));
    } catch (const std::exception& e) {
        spdlog::error("{}", e.what());
    } catch (...) {
        spdlog::error("unknown failure while sending");
    }
    return 0;
}

void WebGameSocket::readCallback(std::span<const uint8_t> data) {
    reader_.feed(data);
    // The message's bodies go into the queue together, under one lock.
    try {
        lstPacket.publish();
    } catch (const std::exception& e) {
        spdlog::error("{}", e.what());
    }
}

// Null stands for a thrown value that is not a std::exception and so has no text to log.
void WebGameSocket::report_handler_failure(const std::exception* failure) {
    if (failure != nullptr) {
        spdlog::error("{}", failure->what());
    } else {
        spdlog::error("unknown failure while handling a message");
    }
}

void WebGameSocket::ProcessPacket(std::span<const uint8_t> bodyPacket) {
    dispatch(bodyPacket);
}

std::string WebGameSocket::last_error() const {
    // The socket's thread may replace strErr at the same time, so the copy is made under the lock.
    std::lock_guard guard(errMutex_);
    return strErr;
}

}  // namespace bac
