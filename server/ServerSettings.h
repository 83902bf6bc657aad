#pragma once
// Everything the server reads from its TOML file and from --set overrides. Loading is strict:
// an unknown key or a value of the wrong kind stops the server with one line that names it,
// because a typo in a test script must not silently fall back to a default.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/shop/Catalogue.h"

namespace bac::server {

struct Endpoint {
    std::string host;
    uint16_t port = 0;  // 0: let the system pick a free port
};

// One record of the notice document.
struct NoticeSetting {
    bool flag = true;
    int type = 0;
    std::string start = "202001010000";  // yyyyMMddHHmm, device local time of the reader
    std::string end = "209912312359";
    std::string message;
    std::string ip;
};

// One lobby table's types and limits as the settings give them; the tables check the values.
struct TableSetting {
    int commission_type = 1;  // DEF_TABLE_COMMISSION / DEF_TABLE_NO_COMMISSION
    int squeeze_type = 1;     // DEF_TABLE_SQUEEZE / DEF_TABLE_NO_SQUEEZE
    int64_t min_bet = 100;
    int64_t max_bet = 10'000;
};

struct ServerSettings {
    Endpoint listen_game{"127.0.0.1", 14103};
    Endpoint listen_feeds{"127.0.0.1", 7100};
    Endpoint listen_wallet{"127.0.0.1", 15092};

    std::string tls_cert;  // both set: wss:// and https://
    std::string tls_key;

    std::string database_path = "baccarat-server.db";
    // How long a table whose store refused a write waits before it tries again.
    double store_retry_seconds = 1.0;
    int wal_limit_mib = 16;  // the WAL file is emptied by a checkpoint before it grows past this

    uint16_t scrambler_seed = 0x5A17;
    uint16_t scrambler_multiplier = 0x6D2B;
    uint8_t scrambler_length_factor = 0x3D;

    int keepalive_seconds = 10;
    // Threads that run the event loop: one for the game side, the connections' sockets dealt
    // round the rest. 0: one per core the process may run on.
    int io_threads = 0;

    bool wallet_manual = false;  // "manual": a person or a script approves each request
    double approval_delay_seconds = 3.0;
    double request_expiry_seconds = 180.0;  // a wallet request not settled by then expires

    int64_t starting_points = 1'000'000;
    int64_t starting_tokens = 10'000;  // wallet tokens (KVT) of a new account

    int published_build = 1;
    std::string channel_name = "baccarat";
    std::vector<NoticeSetting> notices{NoticeSetting{
        true, 0, "202001010000", "209912312359", "Welcome to the reference server.", "127.0.0.1"}};

    std::vector<std::string> blocked;  // client addresses refused with close code 4403

    // [limits]: what one peer, and all of them together, may hold of the server.
    int max_connections = 8192;         // open connections of every listener together
    int connections_per_address = 256;  // from one address, loopback aside (carriers share them)
    int login_timeout_seconds = 240;    // a game connection not logged in by then is closed
    int max_outgoing_kib = 64;          // a game connection's messages waiting to go out
    double writes_per_second = 10;      // a connection's requests that write to the store
    double write_burst = 20;            // ... of which this many at once

    // [events]: rewards in BP (0 turns one off); days start at midnight of UTC + the offset;
    // the rankings run over periods of period_days from period_start ("YYYY-MM-DD").
    int64_t events_attendance_points = 1'000;
    int64_t events_bet_mission_points = 2'000;
    int events_day_offset_minutes = 0;
    std::string events_period_start = "2024-01-01";
    int events_period_days = 7;
    // [marquee]: one coup's winnings that the ticker announces (0: none).
    int64_t big_win_points = 100'000;
    // [operator]: the token of POST /api/marquee; empty refuses every call. Never logged.
    std::string operator_token;

    // [rounds]: phase lengths in seconds; pace scales every pause after betting.
    double bet_seconds = 15.0;
    double shuffle_seconds = 5.0;
    double pace = 1.0;
    int cut_card_from_end = 16;
    // The tables open this long before the server starts listening: the coups of that time are
    // dealt with no one betting, so the first player finds the scoreboards filled.
    double head_start_seconds = 0;
    // The tables' rounds start spread evenly over one round, so that no two settle and
    // broadcast in the same instant; false starts them all at once.
    bool stagger_tables = true;
    // [tables]: empty for the built-in ten.
    std::vector<TableSetting> tables;
    // [rng] seed: unset deals from OpenSSL's generator.
    std::optional<uint64_t> rng_seed;
    // [shop] goods: the catalogue, checked against its records at start.
    std::vector<Goods> shop_goods = default_goods();

    bool tls() const { return !tls_cert.empty(); }
};

// Reads FILE (when given) and then applies each "section.key=value" override in order. The
// value of an override is read as a TOML value when it parses as one, else as a plain string.
// Returns the settings or one line that says what is wrong.
std::variant<ServerSettings, std::string> load_settings(const std::optional<std::string>& file,
                                                        const std::vector<std::string>& overrides);

// "host:port" with the port checked; "[::1]:80" for IPv6.
std::optional<Endpoint> parse_endpoint(const std::string& text);

}  // namespace bac::server
