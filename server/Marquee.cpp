/*
 * Sends one-line ticker messages to the logged-in players. A message comes from a large win in a
 * settled coup, from an operator's HTTP call, or from a row that post() leaves in the marquee
 * table for poll() to pick up; all three end in announce(), which checks the text and sends one
 * shared frame. The command and the server share nothing but that table, and the state column
 * decides between them: a row leaves 'queued' once and does not return. start() has to run before
 * the first poll(), or messages left from before the start would still go out.
 */
#include "server/Marquee.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/sha.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "protocol/BetProtocol.h"
#include "protocol/SessionRecords.h"
#include "server/GameSession.h"
#include "server/SessionText.h"
#include "transport/CMarshal.h"

namespace bac::server {
namespace {

// How often a waiting post() looks at its row again.
constexpr auto kCommandPoll = std::chrono::milliseconds(50);
constexpr int64_t kWarningGapMs = 10'000;

// Run by the server's constructor and by post(), so whichever opens the database first makes the
// table. sent_at and players stay NULL until poll() claims the row.
void create_table(SQLite::Database& db) {
    db.exec(
        "CREATE TABLE IF NOT EXISTS marquee("
        " id INTEGER PRIMARY KEY,"
        " text TEXT NOT NULL,"
        " state TEXT NOT NULL CHECK(state IN ('queued', 'sent', 'withdrawn', 'stale')),"
        " posted_at INTEGER NOT NULL,"
        " sent_at INTEGER,"
        " players INTEGER)");
    // Rows are kept after they are done with, so poll() needs the index to find the queued ones
    // without reading the whole history.
    db.exec("CREATE INDEX IF NOT EXISTS marquee_state ON marquee(state)");
}

HttpReply operator_reply(int status, const nlohmann::json& j) {
    return {status, "application/json", j.dump() + "\n"};
}

// Compares two secrets in a time that does not depend on where (or whether) they differ.
bool same_secret(const std::string& a, const std::string& b) {
    unsigned char da[SHA256_DIGEST_LENGTH];
    unsigned char db[SHA256_DIGEST_LENGTH];
    // CRYPTO_memcmp needs two buffers of one length; the digests give that for strings of any
    // length.
    SHA256(reinterpret_cast<const unsigned char*>(a.data()), a.size(), da);
    SHA256(reinterpret_cast<const unsigned char*>(b.data()), b.size(), db);
    return CRYPTO_memcmp(da, db, sizeof da) == 0;
}

// The scheme matches in any letter case, the token is taken as sent. A header with nothing after
// "Bearer " gives nullopt, so a returned token is never empty.
std::optional<std::string> bearer_token(const std::string& header) {
    constexpr std::string_view scheme = "bearer ";
    if (header.size() <= scheme.size()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) != scheme[i]) {
            return std::nullopt;
        }
    }
    return header.substr(scheme.size());
}

}  // namespace

Marquee::Marquee(ServerContext& context, SQLite::Database& db) : ctx_(context), db_(db) {
    create_table(db_);
}

// Returns the reason a text is refused, or nullopt when it can be sent. The minimum counts
// characters, the maximum counts bytes after conversion to EUC-KR.
std::optional<std::string> Marquee::check_text(const std::string& text) {
    size_t characters = 0;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            return std::string("a ticker message is one line without control characters");
        }
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: the three bytes EA
        // B0 80 add 1 + 0 + 0, one character.
        characters += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    if (characters < kMinCharacters) {
        return fmt::format(
            "a ticker message needs at least {} characters: the client shows no "
            "shorter one",
            kMinCharacters);
    }
    auto bytes = DataManager::StringToByte_Euckr(text);
    if (!bytes) {
        return std::string("the text is not UTF-8, or holds a character EUC-KR lacks");
    }
    if (bytes->size() > kMaxBytes) {
        return fmt::format("the text takes {} bytes in EUC-KR; at most {} fit", bytes->size(),
                           kMaxBytes);
    }
    return std::nullopt;
}

// Returns how many sessions were given the frame; 0 means a refused text or nobody logged in.
size_t Marquee::announce(const std::string& text, int16_t type) {
    PTS_MARQUEE_NOTIFY_T m;
    m.type = type;
    if (auto bad = check_text(text)) {
        spdlog::warn("ticker message \"{}\" not sent: {}", text, *bad);
        return 0;
    }
    put_text(m.szMessage, text);
    const SharedBytes frame = GameSession::frame_of(CMarshal::getByteFromObject(m));
    for (const auto& [id, session] : ctx_.logged_in) {
        session->send_frame(frame);
    }
    spdlog::info("ticker to {} players: {}", ctx_.logged_in.size(), text);
    return ctx_.logged_in.size();
}

void Marquee::start() {
    SQLite::Statement up(db_, "UPDATE marquee SET state = 'stale' WHERE state = 'queued'");
    if (int n = up.exec(); n > 0) {
        spdlog::warn("{} ticker messages queued before the start are stale; not sent", n);
    }
}

void Marquee::poll() {
    // Read out in full first, so that the updates below do not change the table under a running
    // query.
    std::vector<std::pair<int64_t, std::string>> queued;
    try {
        SQLite::Statement q(db_, "SELECT id, text FROM marquee WHERE state = 'queued' ORDER BY id");
        while (q.executeStep()) {
            queued.emplace_back(q.getColumn(0).getInt64(), q.getColumn(1).getString());
        }
        for (const auto& [id, text] : queued) {
            // Claimed before it goes out: a command that gives up at the same moment withdraws
            // only a message nobody has sent.
            SQLite::Statement claim(db_,
                                    "UPDATE marquee SET state = 'sent', sent_at = ?, players = ? "
                                    "WHERE id = ? AND state = 'queued'");
            claim.bind(1, unix_ms_now());
            claim.bind(2, static_cast<int64_t>(ctx_.logged_in.size()));
            claim.bind(3, id);
            // No row changed means the command withdrew the message after the query above. If a
            // claim throws, that row and those after it stay queued for the next poll.
            if (claim.exec() == 1) {
                announce(text);
            }
        }
    } catch (const std::exception& e) {
        // A database that stays unusable would otherwise log a warning at every poll.
        const int64_t now = unix_ms_now();
        if (now - last_warning_ms_ >= kWarningGapMs) {
            last_warning_ms_ = now;
            spdlog::warn("ticker queue: {}", e.what());
        }
    }
}

void Marquee::coup_settled(uint8_t table_no, int64_t, const std::vector<SettledBet>& bets) {
    const int64_t threshold = ctx_.settings.big_win_points;
    if (threshold <= 0) {
        return;
    }
    // One message a coup, the largest win, however many players won big in it: every message
    // goes to every logged-in player, and a coup of a full table can have dozens of big winners.
    const SettledBet* largest = nullptr;
    int64_t most = 0;
    int big = 0;
    for (const auto& b : bets) {
        // The net win: 5000 credited on a stake of 2000 counts as 3000. The threshold is above
        // zero here, so a lost or returned bet never qualifies.
        const int64_t won = b.credited - b.staked;
        if (won >= threshold) {
            ++big;
            // Of equal wins the first in the list is kept.
            if (!largest || won > most) {
                largest = &b;
                most = won;
            }
        }
    }
    if (!largest) {
        return;
    }
    std::string text =
        fmt::format("Big win! {} won {} BP at table {}", largest->name, most, table_no);
    // The named winner is not among the "more": big = 3 gives "and 2 more players", big = 2 gives
    // "and 1 more player".
    text += big > 1 ? fmt::format(", and {} more player{} won big.", big - 1, big > 2 ? "s" : "")
                    : std::string(".");
    announce(text, static_cast<int16_t>(BetProtocol::DEF_MARQUEE_TYPE_JACKPOT));
}

HttpReply Marquee::handle_operator(const HttpRequest& request) {
    if (request.method != "POST") {
        return operator_reply(405, {{"ok", false}, {"error", "POST a message"}});
    }
    if (!request.loopback) {
        return operator_reply(403,
                              {{"ok", false}, {"error", "operator calls come from loopback only"}});
    }
    const std::string& token = ctx_.settings.operator_token;
    // Without a configured token the call is off for everyone, whatever the header holds.
    if (token.empty()) {
        return operator_reply(403, {{"ok", false}, {"error", "no operator token is set"}});
    }
    auto given = bearer_token(request.authorization);
    if (!given || !same_secret(*given, token)) {
        return operator_reply(401, {{"ok", false}, {"error", "a wrong or missing operator token"}});
    }
    // With exceptions turned off, a malformed body comes back as a discarded value, which the next
    // line answers with 400.
    auto j = nlohmann::json::parse(request.body, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("text") || !j["text"].is_string()) {
        return operator_reply(400, {{"ok", false}, {"error", "expected {\"text\":\"...\"}"}});
    }
    const std::string text = j["text"].get<std::string>();
    // announce() checks again but only returns 0; checking here gives the caller the reason.
    if (auto bad = check_text(text)) {
        return operator_reply(400, {{"ok", false}, {"error", *bad}});
    }
    return operator_reply(200, {{"ok", true}, {"players", announce(text)}});
}

// Queues a message and waits for a server to take it. Returns 0 when it was sent, 1 when no server
// took it in time, 2 for a refused text or a database error.
int Marquee::post(const std::string& path, const std::string& text, std::ostream& out,
                  std::ostream& err, std::chrono::milliseconds wait) {
    if (auto bad = check_text(text)) {
        err << "baccarat-server marquee: " << *bad << '\n';
        return 2;
    }
    int64_t id = 0;
    try {
        // Opened without OPEN_CREATE: a mistyped path is an error, not a new empty database.
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        // The server writes to the same database; a short lock is waited out instead of failing
        // the command.
        db.setBusyTimeout(2000);
        create_table(db);
        SQLite::Statement ins(db,
                              "INSERT INTO marquee(text, state, posted_at) VALUES(?, 'queued', ?)");
        ins.bind(1, text);
        ins.bind(2, unix_ms_now());
        ins.exec();
        id = db.getLastInsertRowid();
        auto sent = [&]() -> std::optional<int64_t> {
            SQLite::Statement q(db, "SELECT state, COALESCE(players, 0) FROM marquee WHERE id = ?");
            q.bind(1, id);
            if (q.executeStep() && q.getColumn(0).getString() == "sent") {
                return q.getColumn(1).getInt64();
            }
            return std::nullopt;
        };
        const auto until = std::chrono::steady_clock::now() + wait;
        while (!sent() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(kCommandPoll);
        }
        // This update and the claim in poll() both require 'queued', so only one of them can
        // change the row. The state is read once more afterwards because the claim may have come
        // between the last look and this update.
        SQLite::Statement withdraw(db,
                                   "UPDATE marquee SET state = 'withdrawn' "
                                   "WHERE id = ? AND state = 'queued'");
        withdraw.bind(1, id);
        withdraw.exec();
        // Sent before the withdrawal came, or not at all.
        if (auto players = sent()) {
            out << "sent to " << *players << " players\n";
            return 0;
        }
    } catch (const std::exception& e) {
        err << "baccarat-server marquee: " << path << ": " << e.what() << '\n';
        return 2;
    }
    err << "baccarat-server marquee: no server running on " << path << " took the message within "
        << wait.count() << " ms; it is withdrawn\n";
    return 1;
}

}  // namespace bac::server
