#pragma once
// One simulated player of the load generator: the client's own transport (frames, scrambler,
// records) over a WebSocket, without any scene. It logs in through the wallet simulator, sits
// at one table and bets a random legal stake in every betting phase, timing each bet to its
// answer. Everything but the socket's I/O runs on the caller's loop (update()).

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/WebSocketClient.h"
#include "tools/swarm/SwarmFigures.h"
#include "transport/WebGameSocket.h"

namespace bac::swarm {

// Shared by the players of one thread. Traffic and bets count only while `counting` is set (the
// measured window; the answer to a bet sent in it counts after it too); logins, refusals and
// disconnects count always.
struct SwarmStats {
    bool counting = true;
    uint64_t received = 0;
    uint64_t sent = 0;
    uint64_t logins = 0;
    uint64_t bets = 0;
    uint64_t accepted = 0;
    uint64_t refused = 0;
    uint64_t settlements = 0;
    uint64_t disconnects = 0;
    // Milliseconds from sending a counted bet to handling its answer.
    std::vector<double> delays_ms;
    SettlementLog settlements_seen;
};

class SwarmPlayer {
  public:
    using Clock = std::chrono::steady_clock;

    // table_no 1-based; seed makes the stakes reproducible.
    SwarmPlayer(const platform::WebSocketFactory& factory, std::string url, uint8_t table_no,
                uint64_t seed, SwarmStats& stats);

    void connect();
    // Handles every queued body and sends whatever is due at now.
    void update(Clock::time_point now);

    bool logged_in() const { return logged_in_; }
    bool closed() const { return closed_; }
    bool seated() const { return seated_; }
    uint8_t table_no() const { return table_no_; }
    int64_t points() const { return points_; }
    // The account name the login result gave.
    const std::string& nickname() const { return nickname_; }
    // The points before the stakes of the running coup were taken, and whether any lie.
    int64_t points_before_stakes() const { return points_before_stakes_; }
    bool has_stakes() const { return has_stakes_; }
    // The deal of a coup this player has stakes in has started.
    bool stakes_in_deal() const { return stakes_in_deal_; }

    // Every body the player handled, for tests.
    std::function<void(std::span<const uint8_t>)> on_body;

  private:
    void handle(std::span<const uint8_t> body, Clock::time_point now);
    void send(std::span<const uint8_t> body);
    template <class R>
    void send_record(const R& r);
    void place_bet();
    void saw_result();

    WebGameSocket socket_;
    const platform::WebSocketFactory& factory_;
    std::string url_;
    uint8_t table_no_;
    std::mt19937_64 rng_;
    SwarmStats& stats_;

    std::vector<uint8_t> qid_;
    bool logged_in_ = false;
    bool seated_ = false;
    bool closed_ = false;
    int64_t points_ = 0;
    std::string nickname_;
    int64_t points_before_stakes_ = 0;
    bool has_stakes_ = false;
    bool stakes_in_deal_ = false;
    int64_t min_bet_ = 0;
    int64_t max_bet_ = 0;
    Clock::time_point next_poll_{};
    Clock::time_point bet_due_ = Clock::time_point::max();
    Clock::time_point bet_sent_{};
    bool bet_pending_ = false;
    bool bet_counted_ = false;
    // The coup whose deal this player saw start (told by the cards left in the shoe), and
    // whether its result has reached the player yet.
    uint16_t coup_key_ = 0;
    bool coup_known_ = false;
    bool coup_result_seen_ = false;
    Clock::time_point now_{};
};

}  // namespace bac::swarm
