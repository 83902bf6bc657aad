#include "server/GameSession.h"

#include <fmt/format.h>
#include <openssl/rand.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <stdexcept>

#include "protocol/BetProtocol.h"
#include "protocol/SessionRecords.h"
#include "protocol/TableRecords.h"
#include "transport/CMarshal.h"
#include "transport/DataManager.h"
#include "transport/FrameReader.h"
#include "transport/FrameWriter.h"
#include "transport/JvCrypt.h"

namespace bac::server {

namespace bp = BetProtocol;

namespace {

template <class T>
T random_value() {
    T v{};
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v) != 1) {
        throw std::runtime_error("no random bytes from the system");
    }
    return v;
}

std::string random_qid() {
    std::string qid;
    for (int i = 0; i < 2; ++i) {
        qid += fmt::format("{:016x}", random_value<uint64_t>());
    }
    return qid;
}

template <size_t N>
bool terminated(const Text<N>& field) {
    return std::find(field.begin(), field.end(), uint8_t{0}) != field.end();
}

// Writes an ASCII or Korean text into a record's field; a text that does not fit is logged and
// left empty rather than cut inside a character.
template <size_t N>
void put_text(Text<N>& field, const std::string& text) {
    if (DataManager::StringToByte_Euckr(text, field) != TextStatus::Ok) {
        spdlog::warn("text \"{}\" does not fit a {}-byte field", text, N);
    }
}

transport::ScramblerSettings scrambler_of(const ServerSettings& s) {
    return {s.scrambler_seed, s.scrambler_multiplier, s.scrambler_length_factor};
}

}  // namespace

struct GameSession::Codec {
    explicit Codec(GameSession& s)
        : reader([&s](std::span<const uint8_t> part) { s.on_part(part); }),
          crypt(scrambler_of(s.ctx_.settings)) {}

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
      codec_(std::make_unique<Codec>(*this)) {}

GameSession::~GameSession() {
    on_closed();
}

bool GameSession::sequence_in_window(uint16_t last, uint16_t seq) {
    const uint16_t ahead = static_cast<uint16_t>(seq - last);
    return ahead >= 1 && ahead <= JvCrypt::COUNTER_SCOPE;
}

void GameSession::start(Clock::time_point now) {
    start_with_keys(now, random_value<int64_t>(), random_value<int64_t>());
}

void GameSession::start_with_keys(Clock::time_point now, int64_t public_key, int64_t private_key) {
    last_heard_ = now;
    PTCONNACCEPT key;
    key.nPublicKey = public_key;
    key.nPrivateKey = private_key;
    codec_->crypt.Init(key.nPublicKey, key.nPrivateKey);
    send_body(CMarshal::getByteFromObject(key));
}

void GameSession::on_message(std::span<const uint8_t> bytes, Clock::time_point now) {
    if (closing_) {
        return;
    }
    // A message that should start a frame but does not is garbage the reader will throw away;
    // count it like any other bad frame.
    if (codec_->reader.ring().GetValidCount() == 0 && bytes.size() >= KEY_SIZE &&
        KEY_GETKEY(transport::load_u32(bytes.data())) != KEY_MAIN) {
        ++stats_.messages_garbled;
        failure("frame without the main marker");
    }
    in_message_ = true;
    const uint64_t accepted_before = stats_.frames_ok;
    codec_->reader.feed(bytes);
    if (stats_.frames_ok != accepted_before) {
        last_heard_ = now;
    }
    in_message_ = false;
    flush();
}

void GameSession::on_tick(Clock::time_point now) {
    if (closing_) {
        return;
    }
    const auto period = std::chrono::seconds(ctx_.settings.keepalive_seconds);
    if (now - last_heard_ > 3 * period) {
        close(kCloseKeepalive, "no answer within three keepalive periods");
        return;
    }
    const uint8_t keepalive[] = {bp::PTS_KEEPALIVE_ASK};
    send_body(keepalive);
}

void GameSession::on_closed() {
    if (!codec_) {
        return;
    }
    codec_.reset();
    closing_ = true;
    if (!qid_.empty()) {
        ctx_.wallet.forget(qid_);
    }
    if (account_id_) {
        auto it = ctx_.logged_in.find(*account_id_);
        if (it != ctx_.logged_in.end() && it->second == this) {
            ctx_.logged_in.erase(it);
        }
    }
    ctx_.tables.session_closed(*this);
}

void GameSession::send_body(std::span<const uint8_t> body) {
    if (closing_ || !codec_) {
        return;
    }
    if (!codec_->writer.add_frame(body)) {
        spdlog::error("game connection {}: a {}-byte body does not fit a frame", id_, body.size());
        return;
    }
    if (!in_message_) {
        flush();
    }
}

void GameSession::flush() {
    if (!codec_ || codec_->writer.bytes().empty()) {
        return;
    }
    auto bytes = codec_->writer.bytes();
    out_.send_message(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    codec_->writer.clear();
}

void GameSession::close(int code, const std::string& why) {
    if (closing_) {
        return;
    }
    flush();
    closing_ = true;
    spdlog::info("game connection {} from {}: closing with {}: {}", id_, peer_, code, why);
    out_.close(code);
}

void GameSession::failure(const std::string& what) {
    ++failures_;
    spdlog::warn("game connection {} from {}: {} (failure {} of at most {})", id_, peer_, what,
                 failures_, kMaxFailures);
    if (failures_ > kMaxFailures) {
        close(kCloseTooManyFailures, "too many bad frames");
    }
}

void GameSession::bad_body(const std::string& what, std::span<const uint8_t> body) {
    ++stats_.bodies_bad;
    failure(fmt::format("{} (code {}, {} bytes)", what, body.empty() ? -1 : body[0], body.size()));
}

void GameSession::on_part(std::span<const uint8_t> part) {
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
        const uint16_t ahead = static_cast<uint16_t>(opened.sequence - codec_->last_sequence);
        ++stats_.frames_dropped;
        failure(fmt::format("frame with sequence {} after {} ({})", opened.sequence,
                            codec_->last_sequence,
                            ahead == 0 || ahead > 0x8000 ? "replayed" : "skipped too far"));
        return;
    }
    codec_->last_sequence = opened.sequence;
    ++stats_.frames_ok;
    on_body(opened.body);
}

void GameSession::on_body(std::span<const uint8_t> body) {
    try {
        handle_request(body);
    } catch (const std::exception& e) {
        spdlog::error("game connection {}: request (code {}) failed: {}", id_,
                      body.empty() ? -1 : body[0], e.what());
    }
}

void GameSession::handle_request(std::span<const uint8_t> body) {
    if (body.empty()) {
        return bad_body("empty body", body);
    }
    if (body[0] == bp::PTC_KEEPALIVE) {
        return;  // its arrival is all it says
    }
    if (body[0] == bp::PTS_GAME_BCR_PROTOCOL) {
        if (!account_id_) {
            return bad_body("table message before login", body);
        }
        if (body.size() < 3) {
            return bad_body("table message without game code and table", body);
        }
        return ctx_.tables.game_message(*this, body);
    }
    if (body[0] != bp::BCR || body.size() < 2) {
        return bad_body("unknown code", body);
    }
    const uint8_t sub = body[1];
    switch (sub) {
        case bp::PTC_QID_ASK:
            return on_qid_request(body);
        case bp::PTC_QRLOGIN_CHECK_ASK:
            return on_login_check(body);
        default:
            break;
    }
    if (!account_id_) {
        return bad_body("request before login", body);
    }
    switch (sub) {
        case bp::PTC_BALANCE_ASK:
            return on_balance();
        case bp::PTC_USER_OPTION_SAVE_REQ:
            return on_option_save(body);
        case bp::PTC_TABLE_IN:
            return on_table_move(body, true);
        case bp::PTC_TABLE_OUT:
            return on_table_move(body, false);
        case bp::PTC_POINTBUY_ASK:
        case bp::PTC_POINTBUYFINISH_ASK:
        case bp::PTC_TOKENGAIN_ASK:
        case bp::PTC_EVENT2026_POPUP_REQ:
        case bp::PTC_SHOP_GOODS_BUY_REQ:
        case bp::PTC_SHOP_INVEN_LIST_REQ:
        case bp::PTC_SHOP_SKIN_USE_REQ:
        case bp::PTC_NFT_ITEM_MINT_QR_REQ:
        case bp::PTC_NFT_CHECK_MINT_QR_REQ:
        case bp::PTC_NFT_LIST_REQ:
        case bp::PTC_NFT_BURN_QR_REQ:
        case bp::PTC_NFT_BURN_QR_CHECK_REQ:
            spdlog::debug("game connection {}: request 205/{} is not served yet", id_, sub);
            return;
        default:
            return bad_body("unknown request", body);
    }
}

void GameSession::on_qid_request(std::span<const uint8_t> body) {
    auto req = CMarshal::decode<PTQID_REQ>(body);
    if (!req || !terminated(req->szIP)) {
        return bad_body(req ? "address text without its zero byte" : "short QID request", body);
    }
    PTQID_RESULT res;
    if (account_id_) {
        res.nResult = 0;
        put_text(res.szMsg, "Already logged in.");
        return send_body(CMarshal::getByteFromObject(res));
    }
    if (!qid_.empty()) {
        ctx_.wallet.forget(qid_);
    }
    qid_ = random_qid();
    int64_t request = ctx_.wallet.add_login(qid_, WalletSimulator::Clock::now());
    // The notice address the client sent back, so that an operator can see which notice fed it.
    spdlog::info("game connection {}: login request {} for QID {} (address \"{}\")", id_, request,
                 qid_, DataManager::ByteToString_Euckr(req->szIP).value_or("?"));
    res.nResult = 1;
    put_text(res.szQID, qid_);
    send_body(CMarshal::getByteFromObject(res));
}

void GameSession::on_login_check(std::span<const uint8_t> body) {
    auto req = CMarshal::decode<PTQRLOGIN_CHECK>(body);
    if (!req || !terminated(req->szQID)) {
        return bad_body(req ? "QID text without its zero byte" : "short login check", body);
    }
    // The client polls until it sees the login result, so polls already on the way arrive after
    // the login has used up the QID: they are honest and must not count against the connection.
    if (account_id_) {
        spdlog::debug("game connection {}: login check after the login ignored", id_);
        return;
    }
    auto qid = DataManager::ByteToString_Euckr(req->szQID);
    // A QID is good only on the connection it was issued to: no one logs in on another's.
    if (!qid || qid_.empty() || *qid != qid_) {
        return bad_body("login check for a QID not issued to this connection", body);
    }
    if (auto account = ctx_.wallet.take_login(qid_)) {
        complete_login(*account);
    } else {
        spdlog::debug("game connection {}: login check, not approved yet", id_);
    }
}

void GameSession::complete_login(const std::string& account_name) {
    Account account = ctx_.store.login(account_name, ctx_.settings.starting_points);
    auto older = ctx_.logged_in.find(account.id);
    if (older != ctx_.logged_in.end() && older->second != this) {
        older->second->kicked_by_duplicate();
    }
    ctx_.logged_in[account.id] = this;
    account_id_ = account.id;
    qid_.clear();
    spdlog::info("game connection {}: logged in as {} (account {}, {} BP)", id_, account.name,
                 account.id, account.points);

    PTLOGIN_RESULT login;
    login.nResult = 1;
    login.nPoint = account.points;
    put_text(login.szNickName, account.nickname);
    send_body(CMarshal::getByteFromObject(login));

    PTS_USEROPTION_GET_RESULT options;
    options.nMusic = account.music;
    options.nVoice = account.voice;
    options.nSound = account.sound;
    send_body(CMarshal::getByteFromObject(options));

    for (const auto& t : ctx_.tables.lobby()) {
        PTTABLE_LIST_INFO info;
        info.byTableNo = t.table_no;
        info.byCommissionType = t.commission_type;
        info.bySqueezeType = t.squeeze_type;
        info.nMinBetMoney = t.min_bet;
        info.nMaxBetMoney = t.max_bet;
        put_text(info.szScoreBoard, t.scoreboard);
        send_body(CMarshal::getByteFromObject(info));
    }
}

void GameSession::kicked_by_duplicate() {
    PTSYSMSG_NOTIFY note;
    note.nMsgType = bp::SYSMSG_TYPE_DUPLEID;
    put_text(note.szMsg, "Your account was logged in from another place.");
    send_body(CMarshal::getByteFromObject(note));
    spdlog::info("game connection {}: account {} logged in again elsewhere", id_,
                 account_id_.value_or(0));
    ctx_.tables.session_closed(*this);
    account_id_.reset();
    close(kCloseDuplicateLogin, "duplicate login");
}

void GameSession::on_balance() {
    auto account = ctx_.store.find(*account_id_);
    PTBALANCE_RESULT res;
    if (account) {
        res.nResult = 1;
        res.nPoint = account->points;
        res.nBalance = account->tokens;
    } else {
        put_text(res.szMsg, "Account not found.");
    }
    send_body(CMarshal::getByteFromObject(res));
}

void GameSession::on_option_save(std::span<const uint8_t> body) {
    auto req = CMarshal::decode<PTC_USEROPTION_SAVE_REQ>(body);
    if (!req) {
        return bad_body("short option save", body);
    }
    for (int16_t v : {req->nMusic, req->nVoice, req->nSound}) {
        if (v < 0 || v > 100) {
            return bad_body("volume outside 0 to 100", body);
        }
    }
    ctx_.store.save_volumes(*account_id_, req->nMusic, req->nVoice, req->nSound);
}

void GameSession::on_table_move(std::span<const uint8_t> body, bool in) {
    auto req = CMarshal::decode<PTTABLE_IN>(body);  // PTTABLE_OUT has the same layout
    if (!req) {
        return bad_body(in ? "short table entry" : "short table exit", body);
    }
    if (in) {
        PTTABLE_IN_RESULT res;
        res.byTableNo = req->byTableNo;
        res.nResult = ctx_.tables.table_in(*this, req->byTableNo);
        send_body(CMarshal::getByteFromObject(res));
        if (res.nResult == 1) {
            ctx_.tables.table_entered(*this, req->byTableNo);
        }
    } else {
        PTTABLE_OUT_RESULT res;
        res.byTableNo = req->byTableNo;
        res.nResult = ctx_.tables.table_out(*this, req->byTableNo);
        send_body(CMarshal::getByteFromObject(res));
    }
}

}  // namespace bac::server
