#pragma once
// The protocol side of one game connection, without any socket: bytes in (on_message), frames
// out (ConnectionOutput). Client frames are cut, descrambled, CRC- and sequence-checked; a
// frame that fails is dropped and counted, and a connection with more than kMaxFailures is
// closed. Accepted bodies drive the login, balance, options and table requests.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/SessionRecords.h"
#include "protocol/ShopRecords.h"
#include "protocol/TableRecords.h"
#include "server/PeerLimits.h"
#include "server/ServerContext.h"
#include "transport/CMarshal.h"

namespace bac::server {

class ShopDesk;

// Frames built once and sent alike to many connections; frames from the server are not
// scrambled, so every connection takes the same bytes.
using SharedBytes = std::shared_ptr<const std::vector<uint8_t>>;

class ConnectionOutput {
  public:
    virtual ~ConnectionOutput() = default;
    // Whole frames, copied by the output. What is sent within one turn of the event loop may
    // leave together, several frames in one binary WebSocket message.
    virtual void send_message(std::span<const uint8_t> bytes) = 0;
    // The same for a coup's result to its bettor, which goes out ahead of the broadcasts still
    // waiting for the connection's turn.
    virtual void send_message_ahead(std::span<const uint8_t> bytes) { send_message(bytes); }
    // The same for frames many connections share: kept until written, not copied.
    virtual void send_shared(const SharedBytes& frames) { send_message(*frames); }
    // Closes with this WebSocket close code once what was sent before has gone out.
    virtual void close(int code) = 0;
};

struct SessionStats {
    uint64_t frames_ok = 0;
    uint64_t frames_dropped = 0;    // bad header or CRC, replayed or skipped sequence, too long
    uint64_t bodies_bad = 0;        // accepted frame, but a body we cannot take
    uint64_t messages_garbled = 0;  // of the dropped: frames without the main marker
};

class GameSession {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMaxFailures = 8;
    static constexpr int kCloseTooManyFailures = 4400;
    static constexpr int kCloseKeepalive = 4408;
    static constexpr int kCloseDuplicateLogin = 4409;
    static constexpr int kCloseNotLoggedIn = 4401;  // no login within limits.login_timeout_seconds
    static constexpr int kCloseNotReading = 4413;   // outgoing queue past limits.max_outgoing_kib

    GameSession(ServerContext& context, ConnectionOutput& out, uint64_t id, std::string peer);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Sends the key message with fresh random session keys.
    void start(Clock::time_point now);
    // The same with given keys, for tests that replay recorded client frames.
    void start_with_keys(Clock::time_point now, int64_t public_key, int64_t private_key);

    // A client sequence number is good when it is 1 to COUNTER_SCOPE ahead of the last one
    // accepted, modulo 65536; before the first frame "last" is 65535, so the first may be 0-9.
    static bool sequence_in_window(uint16_t last, uint16_t seq);
    void on_message(std::span<const uint8_t> bytes, Clock::time_point now);
    // Called about once per keepalive period: sends the keepalive, closes a silent connection.
    void on_tick(Clock::time_point now);
    // The socket is gone: leave the registry, the tables and the wallet.
    void on_closed();

    // Queues one body as a frame; the frames queued while one client message is handled go
    // out together as one WebSocket message.
    void send_body(std::span<const uint8_t> body);
    // The same for a record, written on the stack: an answer costs no allocation of its own.
    template <Record R>
    void send_record(const R& record) {
        std::array<uint8_t, wire_size_v<R>> body;
        CMarshal::write(record, body);
        send_body(body);
    }
    // The same for a coup's result to this player, which goes ahead of the broadcasts waiting
    // for the connection: a settlement reaches its last bettor soon after its first.
    void send_result(std::span<const uint8_t> body);
    // The frame of a body that goes to many connections, built once for all of them; nullptr
    // (logged) when the body does not fit a frame.
    static SharedBytes frame_of(std::span<const uint8_t> body);
    // Sends a frame of frame_of(), after what this session queued before it.
    void send_frame(const SharedBytes& frame);
    void flush();
    // Closes the connection (after what is queued).
    void close(int code, const std::string& why);

    // Whether the connection may send one more request that writes to the store now (a bet, a
    // cancel, an option save, a login request, a purchase, a skin use, a mint, a burn): at most
    // limits.writes_per_second on average and limits.write_burst at once. Every handler of such a
    // request asks first and refuses as its answer says when the answer is no.
    bool take_store_write();

    uint64_t id() const { return id_; }
    const std::string& peer() const { return peer_; }
    std::optional<int64_t> account_id() const { return account_id_; }
    const SessionStats& stats() const { return stats_; }
    bool closing() const { return closing_; }

  private:
    struct Codec;
    // One row of the request table (GameSession.cpp): code, record, who may send it, handler.
    struct Request;
    void on_body(std::span<const uint8_t> body);
    // Adds body to the frames waiting to go out; false (logged when it does not fit a frame)
    // when nothing was added.
    bool add_body(std::span<const uint8_t> body);
    void on_part(std::span<const uint8_t> part);
    // The frame reader threw bytes away: a bad header or a message too long for its ring.
    void on_dropped(std::string_view why);
    void failure(const std::string& what);
    void bad_body(const std::string& what, std::span<const uint8_t> body);
    void handle_request(std::span<const uint8_t> body);
    void on_qid_request(const PTQID_REQ& req, std::span<const uint8_t> body);
    void on_login_check(const PTQRLOGIN_CHECK& req, std::span<const uint8_t> body);
    void complete_login(const std::string& account_name);
    void on_balance(const PTBALANCE& req, std::span<const uint8_t> body);
    void on_option_save(const PTC_USEROPTION_SAVE_REQ& req, std::span<const uint8_t> body);
    void on_table_in(const PTTABLE_IN& req, std::span<const uint8_t> body);
    void on_table_out(const PTTABLE_OUT& req, std::span<const uint8_t> body);
    void on_bet(const PTGAME_BET& req, std::span<const uint8_t> body);
    void on_bet_cancel(const PTGAME_BET_CANCEL& req, std::span<const uint8_t> body);
    void on_bet_cancel_part(const PTGAME_BET_CANCEL_PART& req, std::span<const uint8_t> body);
    void on_point_buy(const PTPOINTBUY& req, std::span<const uint8_t> body);
    void on_point_buy_finish(const PTPOINTBUYFINISH& req, std::span<const uint8_t> body);
    void on_token_gain(const PTTOKENGAIN& req, std::span<const uint8_t> body);
    void on_event_popup(const PTEVENT2026_POPUP_REQ& req, std::span<const uint8_t> body);
    void on_event_info(const PTGAME_INFO_POPUP& req, std::span<const uint8_t> body);
    // A request of a service this server runs without: taken, logged, not answered.
    void not_served(std::span<const uint8_t> body);
    void kicked_by_duplicate();

    ServerContext& ctx_;
    ConnectionOutput& out_;
    uint64_t id_;
    std::string peer_;
    std::unique_ptr<Codec> codec_;
    std::vector<uint8_t> outbox_;
    SessionStats stats_;
    int failures_ = 0;
    bool closing_ = false;
    bool in_message_ = false;
    Clock::time_point last_heard_{};
    Clock::time_point started_{};
    Clock::time_point now_{};  // of the message being handled
    RequestBudget store_writes_;
    EveryInterval too_fast_log_{std::chrono::seconds(1)};
    std::string qid_;
    std::optional<int64_t> account_id_;
    std::unique_ptr<ShopDesk> shop_;
};

}  // namespace bac::server
