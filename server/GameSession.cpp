/*
 * Runs one client connection from the key exchange to its clean-up. Incoming bytes pass through
 * the frame reader, the decryption and the sequence check to a table of requests, which decodes
 * each body and calls its handler here or in the shop desk. Answers gather in a frame writer and
 * leave together once the incoming message has been worked through. The connection is logged in
 * while account_id_ is set, and every request but the QID request and login check depends on that;
 * start() or start_with_keys() must run before the first message. Closing takes two steps: close()
 * stops the traffic, on_closed() releases what the session holds elsewhere.
 */
#include "server/GameSession.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>

#include "protocol/BetProtocol.h"
#include "protocol/SessionRecords.h"
#include "protocol/TableRecords.h"
#include "server/EventDesk.h"
#include "server/ExchangeDesk.h"
#include "server/SessionText.h"
#include "server/shop/ShopDesk.h"
#include "transport/CMarshal.h"
#include "transport/DataManager.h"
#include "transport/FrameReader.h"
#include "transport/FrameWriter.h"
#include "transport/JvCrypt.h"

namespace bac::server {

namespace bp = BetProtocol;

namespace {

transport::ScramblerSettings scrambler_of(const ServerSettings& s) {
    return {s.scrambler_seed, s.scrambler_multiplier, s.scrambler_length_factor};
}

}  // namespace

// The transport state of one connection. The reader cuts the byte stream into parts and calls back
// into the session, for good parts through on_part() and for refused ones through on_dropped(). It
// is built inside the session's constructor and reads ctx_ there, so ctx_ must be initialised
// before codec_.
struct GameSession::Codec {
    explicit Codec(GameSession& s)
        : reader([&s](std::span<const uint8_t> part) { s.on_part(part); }),
          crypt(scrambler_of(s.ctx_.settings)) {
        reader.set_drop_sink([&s](std::string_view why) { s.on_dropped(why); });
    }

    transport::FrameReader reader;
    transport::FrameWriter writer;
    JvCrypt crypt;
    std::array<uint8_t, PART_STAGING_SIZE> scratch{};
    uint16_t last_sequence = 0xFFFF;  // so that the first frame may carry 0 to 9
};

GameSession::GameSession(ServerContext& context, ConnectionOutput& out, uint64_t id,
                         std::string peer)
    : ctx_(context),
      out_(out),
      id_(id),
      peer_(std::move(peer)),
      codec_(std::make_unique<Codec>(*this)),
      store_writes_(context.settings.writes_per_second, context.settings.write_burst),
      shop_(std::make_unique<ShopDesk>(*this, context)) {}

// Covers a session destroyed without a closing call; on_closed() does nothing the second time.
GameSession::~GameSession() {
    on_closed();
}

// The subtraction wraps at 16 bits, so the window runs on across the end of the range: 2 after
// 65534 is 4 ahead. The same number again is 0 ahead, and 5 after 7 is 65534 ahead; both are
// refused.
bool GameSession::sequence_in_window(uint16_t last, uint16_t seq) {
    const uint16_t ahead = static_cast<uint16_t>(seq - last);
    return ahead >= 1 && ahead <= JvCrypt::COUNTER_SCOPE;
}

void GameSession::start(Clock::time_point now) {
    start_with_keys(now, random_int64(), random_int64());
}

// Takes the keys from the caller, which makes a session repeatable; start() passes random ones.
// Both time limits of on_tick() count from here, the login limit from started_ and the silence
// limit from last_heard_.
void GameSession::start_with_keys(Clock::time_point now, int64_t public_key, int64_t private_key) {
    last_heard_ = now;
    started_ = now;
    now_ = now;
    PTCONNACCEPT key;
    key.nPublicKey = public_key;
    key.nPrivateKey = private_key;
    // The crypt gets the same pair as the record sent next, and is ready before the client can
    // answer it.
    codec_->crypt.Init(key.nPublicKey, key.nPrivateKey);
    send_record(key);
}

// One message may hold several frames or only a part of one. While in_message_ is set, send_body()
// only queues, so that all answers leave as a single message at the end.
void GameSession::on_message(std::span<const uint8_t> bytes, Clock::time_point now) {
    if (closing_) {
        return;
    }
    in_message_ = true;
    // Kept for the handlers: the write limit in take_store_write() measures time by it.
    now_ = now;
    const uint64_t accepted_before = stats_.frames_ok;
    codec_->reader.feed(bytes);
    // Only a frame that passed every check counts as a sign of life; bytes that are dropped do not
    // put off the keepalive limit.
    if (stats_.frames_ok != accepted_before) {
        last_heard_ = now;
    }
    in_message_ = false;
    flush();
}

// The regular upkeep: drop a connection that took too long to log in or fell silent, otherwise ask
// for a sign of life and let the shop desk do its timed work.
void GameSession::on_tick(Clock::time_point now) {
    if (closing_) {
        return;
    }
    // A connection that never logs in holds a descriptor for nothing; the client's own login
    // gives up after 180 s.
    const auto login_timeout = std::chrono::seconds(ctx_.settings.login_timeout_seconds);
    if (!account_id_ && now - started_ > login_timeout) {
        close(kCloseNotLoggedIn,
              fmt::format("not logged in within {} s", ctx_.settings.login_timeout_seconds));
        return;
    }
    const auto period = std::chrono::seconds(ctx_.settings.keepalive_seconds);
    // With a keepalive of 20 s, the connection is closed once more than 60 s have passed since the
    // last accepted frame.
    if (now - last_heard_ > 3 * period) {
        close(kCloseKeepalive, "no answer within three keepalive periods");
        return;
    }
    const uint8_t keepalive[] = {bp::PTS_KEEPALIVE_ASK};
    send_body(keepalive);
    if (account_id_) {
        shop_->tick();
    }
}

// Releases the wallet request, the shop desk, the entry among the logged-in players and the table
// seats. The emptied codec_ marks that this has run.
void GameSession::on_closed() {
    if (!codec_) {
        return;
    }
    // Done first, so that anything the desks or tables try to send during the clean-up is refused
    // by add_body() and send_frame().
    codec_.reset();
    closing_ = true;
    if (!qid_.empty()) {
        ctx_.wallet.forget(qid_);
    }
    shop_->closed();
    if (account_id_) {
        auto it = ctx_.logged_in.find(*account_id_);
        // The entry may already belong to a newer session of the same account, which must stay
        // listed.
        if (it != ctx_.logged_in.end() && it->second == this) {
            ctx_.logged_in.erase(it);
        }
    }
    ctx_.tables.session_closed(*this);
}

// Queues a body without sending it. False means that it was not queued, because the session is
// closing or the body is too large for a frame.
bool GameSession::add_body(std::span<const uint8_t> body) {
    if (closing_ || !codec_) {
        return false;
    }
    if (!codec_->writer.add_frame(body)) {
        spdlog::error("game connection {}: a {}-byte body does not fit a frame", id_, body.size());
        return false;
    }
    return true;
}

void GameSession::send_body(std::span<const uint8_t> body) {
    if (add_body(body) && !in_message_) {
        flush();
    }
}

// Lets a body overtake output that is already waiting. Outside a message send_body() flushes at
// once, so the writer normally holds just this body when it is handed over.
void GameSession::send_result(std::span<const uint8_t> body) {
    if (in_message_) {
        // It leaves with the answers to the message being handled.
        return send_body(body);
    }
    if (add_body(body)) {
        out_.send_message_ahead(codec_->writer.bytes());
        codec_->writer.clear();
    }
}

// Encodes a body once for many connections, with a writer of its own and no state of a session. A
// body that does not fit gives null, which send_frame() skips.
SharedBytes GameSession::frame_of(std::span<const uint8_t> body) {
    transport::FrameWriter writer;
    if (!writer.add_frame(body)) {
        spdlog::error("a {}-byte body to many connections does not fit a frame", body.size());
        return nullptr;
    }
    // A view into the local writer, hence the copy into a vector that outlives it.
    auto bytes = writer.bytes();
    return std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
}

void GameSession::send_frame(const SharedBytes& frame) {
    if (closing_ || !codec_ || !frame) {
        return;
    }
    // What was queued earlier goes out first, even in the middle of a message, so that the shared
    // frame does not overtake it.
    flush();
    out_.send_shared(frame);
}

void GameSession::flush() {
    if (!codec_ || codec_->writer.bytes().empty()) {
        return;
    }
    out_.send_message(codec_->writer.bytes());
    codec_->writer.clear();
}

// Only the first call counts; its code and reason are the ones used. The login, the seats and the
// wallet request stay as they are until on_closed().
void GameSession::close(int code, const std::string& why) {
    if (closing_) {
        return;
    }
    // Hands over the queued answers, such as the notice of a duplicate login, before the output is
    // told to close.
    flush();
    closing_ = true;
    spdlog::info("game connection {} from {}: closing with {}: {}", id_, peer_, code, why);
    out_.close(code);
}

// Counts over the whole life of the connection; good frames in between do not lower the count. The
// first kMaxFailures are tolerated and the next one closes.
void GameSession::failure(const std::string& what) {
    ++failures_;
    spdlog::warn("game connection {} from {}: {} (failure {} of at most {})", id_, peer_, what,
                 failures_, kMaxFailures);
    if (failures_ > kMaxFailures) {
        close(kCloseTooManyFailures, "too many bad frames");
    }
}

// For a body that arrived intact but makes no sense or is not allowed. The code logged is byte 0,
// or -1 for an empty body.
void GameSession::bad_body(const std::string& what, std::span<const uint8_t> body) {
    ++stats_.bodies_bad;
    failure(fmt::format("{} (code {}, {} bytes)", what, body.empty() ? -1 : body[0], body.size()));
}

// The limit on requests that cost a write. A refusal does not count as a failure, and the caller
// decides whether the client gets an answer.
bool GameSession::take_store_write() {
    if (store_writes_.take(now_)) {
        return true;
    }
    // Said once a second at most: the refusals themselves answer the peer.
    if (auto n = too_fast_log_.note(now_)) {
        spdlog::warn("game connection {} from {}: {} requests refused, more than {} a second", id_,
                     peer_, n, ctx_.settings.writes_per_second);
    }
    return false;
}

// Called by the reader for input it could not cut into a part, so neither the crypt nor the
// sequence has seen it.
void GameSession::on_dropped(std::string_view why) {
    ++stats_.frames_dropped;
    // Depends on the reader's wording: if its message no longer says "main marker", garbled
    // messages stop being counted.
    if (why.find("main marker") != std::string_view::npos) {
        ++stats_.messages_garbled;
    }
    failure(std::string(why));
}

// Opens one part, checks its sequence and passes the body on. A refused frame leaves last_sequence
// as it was, so the next good frame is still measured from the last accepted one.
void GameSession::on_part(std::span<const uint8_t> part) {
    // The reader may still deliver the rest of a message after one of its frames has closed the
    // session.
    if (closing_) {
        return;
    }
    auto opened = codec_->crypt.open(part, codec_->scratch);
    if (opened.status != JvCrypt::OpenStatus::Ok) {
        ++stats_.frames_dropped;
        failure(opened.status == JvCrypt::OpenStatus::BadCrc ? "frame with a bad CRC"
                                                             : "frame of a bad length");
        return;
    }
    if (!sequence_in_window(codec_->last_sequence, opened.sequence)) {
        // Used for the log text only. A jump of 0 or more than half the range reads as an old
        // number: 5 after 7 gives 65534, "replayed". A smaller jump beyond the window is "skipped
        // too far".
        const uint16_t ahead = static_cast<uint16_t>(opened.sequence - codec_->last_sequence);
        ++stats_.frames_dropped;
        failure(fmt::format("frame with sequence {} after {} ({})", opened.sequence,
                            codec_->last_sequence,
                            ahead == 0 || ahead > 0x8000 ? "replayed" : "skipped too far"));
        return;
    }
    // Moved on before the body is handled, so a request that fails in its handler cannot be sent
    // again under the same number.
    codec_->last_sequence = opened.sequence;
    ++stats_.frames_ok;
    on_body(opened.body);
}

// An exception from a handler ends that request only. It is logged, not counted as a failure, and
// the remaining frames of the message are still handled.
void GameSession::on_body(std::span<const uint8_t> body) {
    try {
        handle_request(body);
    } catch (const std::exception& e) {
        spdlog::error("game connection {}: request (code {}) failed: {}", id_,
                      body.empty() ? -1 : body[0], e.what());
    }
}

// Who may send a request: anyone connected, a logged-in player, or a player seated at the
// table the record names (byte 2 of every game message).
namespace {
enum class Sender : uint8_t { Anyone, LoggedIn, Seated };
}  // namespace

// One entry of the request table: who may send the request and how to run it. The templates turn
// each record type and its handler into a plain function with one common signature, so that rows
// of different types fit in one array.
struct GameSession::Request {
    using Run = bool (*)(GameSession&, std::span<const uint8_t>);

    uint8_t code;  // byte 0: BCR (205) or PTS_GAME_BCR_PROTOCOL (208)
    uint8_t sub;   // byte 1: the request or game code
    Sender sender;
    const char* name;  // a body shorter than the record is logged as "short <name>"
    Run run;           // nullptr: accepted, not served yet

    // Decodes the body into R and hands it to the handler; false when the body is too short.
    template <Record R, void (GameSession::*Handler)(const R&, std::span<const uint8_t>)>
    static bool decode_and(GameSession& session, std::span<const uint8_t> body) {
        auto record = CMarshal::decode<R>(body);
        if (!record) {
            return false;
        }
        (session.*Handler)(*record, body);
        return true;
    }

    template <Record R, void (GameSession::*Handler)(const R&, std::span<const uint8_t>)>
    static constexpr Request row(uint8_t sub, Sender sender, const char* name) {
        // Byte 0 comes from the record's own default, so a row cannot name a code that differs
        // from its record.
        return {R{}.byCode, sub, sender, name, &decode_and<R, Handler>};
    }
    // The same for a request the shop desk answers; a text back is a body it would not take.
    template <Record R, const char* (ShopDesk::*Handler)(const R&)>
    static bool shop_and(GameSession& session, std::span<const uint8_t> body) {
        auto record = CMarshal::decode<R>(body);
        if (!record) {
            return false;
        }
        // Checked after the decoding, so a body that is too short is reported even without a shop.
        // True here means that the request was dealt with and is not counted as a failure.
        if (!session.ctx_.shop) {
            spdlog::debug("game connection {}: no shop here", session.id_);
            return true;
        }
        if (const char* bad = (session.shop_.get()->*Handler)(*record)) {
            session.bad_body(bad, body);
        }
        return true;
    }

    template <Record R, const char* (ShopDesk::*Handler)(const R&)>
    static constexpr Request shop_row(uint8_t sub, const char* name) {
        return {bp::BCR, sub, Sender::LoggedIn, name, &shop_and<R, Handler>};
    }
    static constexpr Request not_served(uint8_t sub) {
        return {bp::BCR, sub, Sender::LoggedIn, "", nullptr};
    }

    // The row for a body's first two bytes, or nullptr.
    static const Request* find(uint8_t code, uint8_t sub);
};

const GameSession::Request* GameSession::Request::find(uint8_t code, uint8_t sub) {
    using S = GameSession;
    // One row per request a client may send. A new request is one row here and its handler.
    static constexpr Request rows[] = {
        row<PTQID_REQ, &S::on_qid_request>(bp::PTC_QID_ASK, Sender::Anyone, "QID request"),
        row<PTQRLOGIN_CHECK, &S::on_login_check>(bp::PTC_QRLOGIN_CHECK_ASK, Sender::Anyone,
                                                 "login check"),
        row<PTBALANCE, &S::on_balance>(bp::PTC_BALANCE_ASK, Sender::LoggedIn, "balance request"),
        row<PTC_USEROPTION_SAVE_REQ, &S::on_option_save>(bp::PTC_USER_OPTION_SAVE_REQ,
                                                         Sender::LoggedIn, "option save"),
        row<PTTABLE_IN, &S::on_table_in>(bp::PTC_TABLE_IN, Sender::LoggedIn, "table entry"),
        row<PTTABLE_OUT, &S::on_table_out>(bp::PTC_TABLE_OUT, Sender::LoggedIn, "table exit"),
        row<PTGAME_BET, &S::on_bet>(bp::PTC_GAME_BET, Sender::Seated, "bet"),
        row<PTGAME_BET_CANCEL, &S::on_bet_cancel>(bp::PTC_GAME_BET_CANCEL, Sender::Seated,
                                                  "cancel"),
        row<PTGAME_BET_CANCEL_PART, &S::on_bet_cancel_part>(bp::PTC_GAME_BET_CANCEL_PART,
                                                            Sender::Seated, "partial cancel"),
        row<PTPOINTBUY, &S::on_point_buy>(bp::PTC_POINTBUY_ASK, Sender::LoggedIn, "point purchase"),
        row<PTPOINTBUYFINISH, &S::on_point_buy_finish>(bp::PTC_POINTBUYFINISH_ASK, Sender::LoggedIn,
                                                       "purchase finish"),
        row<PTTOKENGAIN, &S::on_token_gain>(bp::PTC_TOKENGAIN_ASK, Sender::LoggedIn, "token gain"),
        row<PTEVENT2026_POPUP_REQ, &S::on_event_popup>(bp::PTC_EVENT2026_POPUP_REQ,
                                                       Sender::LoggedIn, "event ranking request"),
        row<PTGAME_INFO_POPUP, &S::on_event_info>(bp::PTC_EVENT_INFO_POPUP_VER2, Sender::Seated,
                                                  "event info request"),
        shop_row<PTSHOP_GOODS_BUY_REQ, &ShopDesk::buy>(bp::PTC_SHOP_GOODS_BUY_REQ, "purchase"),
        // The inventory and NFT lists are asked for with the balance request's layout.
        shop_row<PTBALANCE, &ShopDesk::inventory_list>(bp::PTC_SHOP_INVEN_LIST_REQ,
                                                       "inventory request"),
        shop_row<PTSHOP_SKIN_USE_REQ, &ShopDesk::use>(bp::PTC_SHOP_SKIN_USE_REQ, "skin use"),
        shop_row<PTNFT_ITEM_MINT_QR_REQ, &ShopDesk::mint>(bp::PTC_NFT_ITEM_MINT_QR_REQ, "mint"),
        shop_row<PTNFT_CHECK_MINT_QR_REQ, &ShopDesk::mint_check>(bp::PTC_NFT_CHECK_MINT_QR_REQ,
                                                                 "mint check"),
        shop_row<PTNFT_LIST_REQ, &ShopDesk::nft_list>(bp::PTC_NFT_LIST_REQ, "NFT list request"),
        shop_row<PTNFT_BURN_QR_REQ, &ShopDesk::burn>(bp::PTC_NFT_BURN_QR_REQ, "burn"),
        shop_row<PTNFT_BURN_QR_CHECK_REQ, &ShopDesk::burn_check>(bp::PTC_NFT_BURN_QR_CHECK_REQ,
                                                                 "burn check"),
    };
    // Indexed once by the two bytes, so that a request costs one look-up however many rows.
    static const auto index = [] {
        std::array<std::array<const Request*, 256>, 2> by_code{};
        for (const Request& r : rows) {
            // Two rows with the same two bytes would share this slot, and the later one would win
            // without notice.
            by_code[r.code == bp::BCR ? 0 : 1][r.sub] = &r;
        }
        return by_code;
    }();
    // Needed before the look-up: any code other than BCR would otherwise be taken for a game
    // message and find its rows.
    if (code != bp::BCR && code != bp::PTS_GAME_BCR_PROTOCOL) {
        return nullptr;
    }
    return index[code == bp::BCR ? 0 : 1][sub];
}

// Checks a body in a fixed order: its first bytes, the login, whether the request is known, the
// seat, and last its length while decoding. Each test relies on the ones before it, and only a
// body that passes them all reaches a handler.
void GameSession::handle_request(std::span<const uint8_t> body) {
    if (body.empty()) {
        return bad_body("empty body", body);
    }
    // Accepted before the login as well, and one byte is enough. on_part() has already counted the
    // frame, which is what renews last_heard_.
    if (body[0] == bp::PTC_KEEPALIVE) {
        return;  // its arrival is all it says
    }
    const bool game = body[0] == bp::PTS_GAME_BCR_PROTOCOL;
    if (game) {
        if (!account_id_) {
            return bad_body("table message before login", body);
        }
        // Byte 1 selects the row and byte 2 names the table for the seat check below, so both must
        // exist in a game message.
        if (body.size() < 3) {
            return bad_body("table message without game code and table", body);
        }
    } else if (body[0] != bp::BCR || body.size() < 2) {
        return bad_body("unknown code", body);
    }
    const Request* request = Request::find(body[0], body[1]);
    // An unknown request counts as needing a login too; without one the client is not told apart
    // from a sender of a known request.
    if ((!request || request->sender != Sender::Anyone) && !account_id_) {
        return bad_body("request before login", body);
    }
    if (!request) {
        return bad_body(game ? "unknown game message" : "unknown request", body);
    }
    // Done here for the whole table, so the bet handlers can rely on the player being seated at
    // the table in byte 2.
    if (request->sender == Sender::Seated && !ctx_.tables.seated_at(*this, body[2])) {
        return bad_body(fmt::format("game message for table {} where it is not seated", body[2]),
                        body);
    }
    if (!request->run) {
        return not_served(body);
    }
    if (!request->run(*this, body)) {
        bad_body(fmt::format("short {}", request->name), body);
    }
}

// Opens a login request in the wallet under a fresh QID and returns the QID to the client. Result
// 1 carries the QID, result 0 a text that says why there is none.
void GameSession::on_qid_request(const PTQID_REQ& req, std::span<const uint8_t> body) {
    if (!terminated(req.szIP)) {
        return bad_body("address text without its zero byte", body);
    }
    PTQID_RESULT res;
    if (account_id_) {
        res.nResult = 0;
        put_text(res.szMsg, "Already logged in.");
        return send_record(res);
    }
    // Each request opens a login in the wallet and a line in the log.
    if (!take_store_write()) {
        res.nResult = 0;
        put_text(res.szMsg, "Too many login requests. Try again.");
        return send_record(res);
    }
    // A connection has at most one login open; a new request withdraws the one before it.
    if (!qid_.empty()) {
        ctx_.wallet.forget(qid_);
    }
    qid_ = random_hex_id();
    int64_t request = ctx_.wallet.add_login(qid_, WalletSimulator::Clock::now());
    // The notice address the client sent back, so that an operator can see which notice fed it.
    spdlog::info("game connection {}: login request {} for QID {} (address \"{}\")", id_, request,
                 qid_, DataManager::ByteToString_Euckr(req.szIP).value_or("?"));
    res.nResult = 1;
    put_text(res.szQID, qid_);
    send_record(res);
}

// Answers a poll only when the wallet has decided: approval completes the login, denial or expiry
// sends one refusal. While the request is undecided the client hears nothing and polls again.
void GameSession::on_login_check(const PTQRLOGIN_CHECK& req, std::span<const uint8_t> body) {
    if (!terminated(req.szQID)) {
        return bad_body("QID text without its zero byte", body);
    }
    // The client polls until it sees the login result, so polls already on the way arrive after
    // the login has used up the QID: they are honest and must not count against the connection.
    if (account_id_) {
        spdlog::debug("game connection {}: login check after the login ignored", id_);
        return;
    }
    auto qid = DataManager::ByteToString_Euckr(req.szQID);
    // A QID is good only on the connection it was issued to: no one logs in on another's.
    if (!qid || qid_.empty() || *qid != qid_) {
        return bad_body("login check for a QID not issued to this connection", body);
    }
    const auto outcome = ctx_.wallet.outcome(qid_);
    if (outcome == WalletSimulator::Outcome::Approved) {
        // The wallet may have no account to hand over even so; the poll then goes unanswered like
        // an undecided one.
        if (auto account = ctx_.wallet.take_login(qid_)) {
            return complete_login(*account);
        }
    }
    if (outcome == WalletSimulator::Outcome::Denied ||
        outcome == WalletSimulator::Outcome::Expired) {
        // Answered once; the QID stays, so that polls still on the way go unanswered.
        ctx_.wallet.take(qid_);
        spdlog::info("game connection {}: login request {} in the wallet", id_,
                     WalletSimulator::outcome_name(*outcome));
        PTLOGIN_RESULT refused;
        refused.nResult = 0;
        put_text(refused.szMsg, outcome == WalletSimulator::Outcome::Denied
                                    ? "The login was denied in the wallet."
                                    : "The login request expired.");
        return send_record(refused);
    }
    spdlog::debug("game connection {}: login check, not approved yet", id_);
}

// Turns an approved request into a logged-in session. An older session of the account is removed
// first, then this one is registered, and only then do the records go out: login result, volumes,
// one record per lobby table and, if there is one, the attendance record.
void GameSession::complete_login(const std::string& account_name) {
    Account account = ctx_.store.login(account_name, ctx_.settings.starting_points,
                                       ctx_.settings.starting_tokens);
    // Credited before the answer, so that the points of the login result are the account's.
    auto attendance = ctx_.events ? ctx_.events->attend(account) : std::nullopt;
    auto older = ctx_.logged_in.find(account.id);
    // Runs before the entry is replaced, so that the older session has left its tables and shop
    // before this one acts for the account.
    if (older != ctx_.logged_in.end() && older->second != this) {
        older->second->kicked_by_duplicate();
    }
    ctx_.logged_in[account.id] = this;
    // From here on, requests that need a login are let through.
    account_id_ = account.id;
    // The login is used up; with an empty QID, on_closed() has nothing to withdraw from the
    // wallet.
    qid_.clear();
    spdlog::info("game connection {}: logged in as {} (account {}, {} BP)", id_, account.name,
                 account.id, account.points);

    PTLOGIN_RESULT login;
    login.nResult = 1;
    login.nPoint = account.points;
    put_text(login.szNickName, account.nickname);
    send_record(login);
    shop_->logged_in(account.id, account.name);

    PTS_USEROPTION_GET_RESULT options;
    options.nMusic = account.music;
    options.nVoice = account.voice;
    options.nSound = account.sound;
    send_record(options);

    for (const auto& t : ctx_.tables.lobby()) {
        PTTABLE_LIST_INFO info;
        info.byTableNo = t.table_no;
        info.byCommissionType = t.commission_type;
        info.bySqueezeType = t.squeeze_type;
        info.nMinBetMoney = t.min_bet;
        info.nMaxBetMoney = t.max_bet;
        put_text(info.szScoreBoard, t.scoreboard);
        send_record(info);
    }
    if (attendance) {
        send_record(*attendance);
    }
}

// Ends this session because the account has logged in on another connection. The notice comes
// first, since nothing can be queued once close() has run.
void GameSession::kicked_by_duplicate() {
    PTSYSMSG_NOTIFY note;
    note.nMsgType = bp::SYSMSG_TYPE_DUPLEID;
    put_text(note.szMsg, "Your account was logged in from another place.");
    send_record(note);
    spdlog::info("game connection {}: account {} logged in again elsewhere", id_,
                 account_id_.value_or(0));
    // Leaves the tables and the shop now rather than in on_closed(), which would be too late for
    // the new session. on_closed() calls both again, so they must bear a second call.
    ctx_.tables.session_closed(*this);
    shop_->closed();
    // Without an account, on_closed() leaves the logged-in entry alone, which the newer session is
    // about to take over.
    account_id_.reset();
    close(kCloseDuplicateLogin, "duplicate login");
}

// Reads the account from the store on each request, so changes made by bets, exchanges or
// purchases are included. account_id_ is set here because the request's row demands a login.
void GameSession::on_balance(const PTBALANCE&, std::span<const uint8_t>) {
    auto account = ctx_.store.find(*account_id_);
    PTBALANCE_RESULT res;
    if (account) {
        res.nResult = 1;
        res.nPoint = account->points;
        res.nBalance = account->tokens;
    } else {
        put_text(res.szMsg, "Account not found.");
    }
    send_record(res);
}

void GameSession::on_option_save(const PTC_USEROPTION_SAVE_REQ& req,
                                 std::span<const uint8_t> body) {
    // All three volumes are checked before anything is stored, so one bad value rejects the whole
    // save. 0 and 100 are allowed, 101 is not.
    for (int16_t v : {req.nMusic, req.nVoice, req.nSound}) {
        if (v < 0 || v > 100) {
            return bad_body("volume outside 0 to 100", body);
        }
    }
    if (!take_store_write()) {
        return;  // a save has no answer; the volumes stay as last stored
    }
    ctx_.store.save_volumes(*account_id_, req.nMusic, req.nVoice, req.nSound);
}

void GameSession::on_table_in(const PTTABLE_IN& req, std::span<const uint8_t>) {
    PTTABLE_IN_RESULT res;
    res.byTableNo = req.byTableNo;
    res.nResult = ctx_.tables.table_in(*this, req.byTableNo);
    // Sent before table_entered(), so that the client reads the answer to its entry ahead of
    // whatever the table sends to a new player.
    send_record(res);
    if (res.nResult == 1) {
        ctx_.tables.table_entered(*this, req.byTableNo);
    }
}

void GameSession::on_table_out(const PTTABLE_OUT& req, std::span<const uint8_t>) {
    PTTABLE_OUT_RESULT res;
    res.byTableNo = req.byTableNo;
    res.nResult = ctx_.tables.table_out(*this, req.byTableNo);
    send_record(res);
    // As with the entry, the tables are told after the answer, and only when the exit succeeded.
    if (res.nResult == 1) {
        ctx_.tables.table_left(*this, req.byTableNo);
    }
}

void GameSession::on_bet(const PTGAME_BET& req, std::span<const uint8_t>) {
    ctx_.tables.bet(*this, req);
}

void GameSession::on_bet_cancel(const PTGAME_BET_CANCEL& req, std::span<const uint8_t>) {
    ctx_.tables.cancel_bets(*this, req);
}

void GameSession::on_bet_cancel_part(const PTGAME_BET_CANCEL_PART& req, std::span<const uint8_t>) {
    ctx_.tables.cancel_bet_part(*this, req);
}

// Logged without counting a failure, so a client may ask for a feature that is switched off
// without losing its connection. Both bytes exist, since handle_request() has checked the length.
void GameSession::not_served(std::span<const uint8_t> body) {
    spdlog::debug("game connection {}: request {}/{} is not served yet", id_, body[0], body[1]);
}

void GameSession::on_point_buy(const PTPOINTBUY& req, std::span<const uint8_t> body) {
    // The exchange desk is optional; without one its three requests are treated as not served.
    if (!ctx_.exchange) {
        return not_served(body);
    }
    ctx_.exchange->point_buy(*this, req);
}

void GameSession::on_point_buy_finish(const PTPOINTBUYFINISH& req, std::span<const uint8_t> body) {
    if (!ctx_.exchange) {
        return not_served(body);
    }
    // The text must end inside its field and convert from EUC-KR; otherwise there is no trade id
    // to look up.
    auto trade =
        terminated(req.szTradeID) ? DataManager::ByteToString_Euckr(req.szTradeID) : std::nullopt;
    if (!trade) {
        return bad_body("trade id that is not a text", body);
    }
    // False means that the trade does not belong to this player, which counts as a failure of the
    // connection. A purchase still waiting is not such a case.
    if (!ctx_.exchange->point_buy_finish(*this, *trade)) {
        // The client's text goes to the log only when it cannot break the log's lines.
        const bool plain = std::all_of(trade->begin(), trade->end(),
                                       [](unsigned char c) { return c > 0x20 && c < 0x7f; });
        bad_body(fmt::format("purchase finish for trade {}, not one of this player's",
                             plain ? *trade : std::string("(not plain text)")),
                 body);
    }
}

void GameSession::on_token_gain(const PTTOKENGAIN& req, std::span<const uint8_t> body) {
    if (!ctx_.exchange) {
        return not_served(body);
    }
    ctx_.exchange->token_gain(*this, req);
}

void GameSession::on_event_popup(const PTEVENT2026_POPUP_REQ&, std::span<const uint8_t> body) {
    // The event desk is optional too, here and in complete_login(), where a login without it
    // brings no attendance record.
    if (!ctx_.events) {
        return not_served(body);
    }
    ctx_.events->popup(*this);
}

void GameSession::on_event_info(const PTGAME_INFO_POPUP& req, std::span<const uint8_t> body) {
    if (!ctx_.events) {
        return not_served(body);
    }
    ctx_.events->info_popup(*this, req);
}

}  // namespace bac::server
