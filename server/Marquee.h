#pragma once
// The ticker: messages to every logged-in player (PTS_MARQUEE_NOTIFY_T). The server posts big
// wins and the events' results itself; an operator posts through the marquee command, which
// queues the text in the database for the server running on it (polled a few times a second),
// or through POST /api/marquee on the wallet listener, taken only from loopback peers that
// carry the operator token of the settings (none set: refused).

#include <SQLiteCpp/Database.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "server/HttpService.h"
#include "server/ServerContext.h"

namespace bac::server {

class Marquee final : public CoupWatcher {
  public:
    // The text field holds 200 bytes; one stays free for the zero that ends the text.
    static constexpr size_t kMaxBytes = 199;
    // The client takes shorter messages from its queue but never shows them.
    static constexpr size_t kMinCharacters = 6;

    Marquee(ServerContext& context, SQLite::Database& db);

    // What is wrong with a text as a ticker message, or nullopt when it can go out.
    static std::optional<std::string> check_text(const std::string& text);
    // Sends the text to every logged-in player; how many it reached.
    size_t announce(const std::string& text, int16_t type = 0);

    // Messages queued by a command that did not live to see them sent are stale, not news.
    void start();
    // Sends what the marquee command queued since the last poll.
    void poll();
    // Big wins: a bettor whose winnings in one coup reach the threshold setting.
    void coup_settled(uint8_t table_no, int64_t coup_id,
                      const std::vector<SettledBet>& bets) override;
    // POST /api/marquee {"text": "..."} with "Authorization: Bearer TOKEN".
    HttpReply handle_operator(const HttpRequest& request);

    // The marquee command: queues the text in the database at path and waits for the running
    // server to send it. 0 sent, 1 no server took it in time (withdrawn), 2 a bad text or
    // database.
    static constexpr std::chrono::milliseconds kCommandWait{3000};
    static int post(const std::string& path, const std::string& text, std::ostream& out,
                    std::ostream& err, std::chrono::milliseconds wait = kCommandWait);

  private:
    ServerContext& ctx_;
    SQLite::Database& db_;
    int64_t last_warning_ms_ = 0;
};

}  // namespace bac::server
