/*
 * Plays one simulated client: it logs in, takes a seat at its table, bets in the rounds it can and
 * records delays and results in the statistics. After connect(), the caller has to keep calling
 * update(), which drains the socket; each body goes through the dispatcher to handle(). That
 * method sends the replies of the login sequence at once, but for polls and bets it only sets due
 * times, which update() acts on after draining. Most counters move only while counting is switched
 * on.
 */
#include "tools/swarm/SwarmPlayer.h"

#include <algorithm>

#include "protocol/BetProtocol.h"
#include "protocol/SessionRecords.h"
#include "protocol/TableRecords.h"
#include "transport/CMarshal.h"
#include "transport/DataManager.h"

namespace bac::swarm {

namespace bp = BetProtocol;

namespace {

// Shortest time between two login checks while the player waits to be let in.
constexpr auto kLoginPoll = std::chrono::milliseconds(500);
// Bets go out within this share of the announced betting time, so that they land inside it.
constexpr double kBetWindow = 0.5;
// With less betting time left than this (seated a moment before betting ends, or told of a late
// start), a bet could not land in time however fast the server answered: the player sits that
// round out rather than count the server's right refusal as an error.
constexpr uint16_t kLeastBetTimeMs = 250;

}  // namespace

SwarmPlayer::SwarmPlayer(const platform::WebSocketFactory& factory, std::string url,
                         uint8_t table_no, uint64_t seed, SwarmStats& stats)
    : factory_(factory), url_(std::move(url)), table_no_(table_no), rng_(seed), stats_(stats) {
    // The dispatcher captures this, so the player must stay at the same address while the socket
    // can deliver. It passes on the time stored by the running update().
    socket_.set_dispatcher([this](std::span<const uint8_t> body) { handle(body, now_); });
}

void SwarmPlayer::connect() {
    socket_.set_socket(factory_(url_));
    socket_.socket()->connect();
}

template <class R>
void SwarmPlayer::send_record(const R& r) {
    send(CMarshal::getByteFromObject(r));
}

void SwarmPlayer::send(std::span<const uint8_t> body) {
    socket_.Send(body);
    if (stats_.counting) {
        ++stats_.sent;
    }
}

void SwarmPlayer::update(Clock::time_point now) {
    // Stored before the socket is drained, because the dispatcher hands this value to handle().
    now_ = now;
    if (closed_) {
        return;
    }
    while (socket_.update()) {
    }
    // Looked at only after the drain, so bodies that had already arrived are still handled. The
    // closed flag then makes later calls return early, and the disconnect is counted once.
    if (socket_.m_bConnectResult.load() != 0) {
        closed_ = true;
        ++stats_.disconnects;
        return;
    }
    if (!logged_in_ && !qid_.empty() && now >= next_poll_) {
        PTQRLOGIN_CHECK check;
        // Copies no more than the record's field can hold; a longer id is cut off.
        std::copy_n(qid_.begin(), std::min(qid_.size(), check.szQID.size()), check.szQID.begin());
        send_record(check);
        next_poll_ = now + kLoginPoll;
    }
    if (seated_ && now >= bet_due_) {
        // Cleared before the attempt, so one due time leads to at most one try, even if
        // place_bet() decides not to bet. A due time that passes before the player is seated is
        // kept until then.
        bet_due_ = Clock::time_point::max();
        place_bet();
    }
}

void SwarmPlayer::place_bet() {
    // A minimum of zero or less would break the division below. Allowing one unanswered bet at a
    // time keeps the send time matched to its reply.
    if (min_bet_ <= 0 || bet_pending_) {
        return;
    }
    PTGAME_BET bet;
    bet.byTableNo = table_no_;
    // The main bet is one to five times the minimum, capped by the maximum: with limits 1000 and
    // 3000 there are 3 steps, so it is 1000, 2000 or 3000.
    const int64_t steps = std::max<int64_t>(1, std::min<int64_t>(5, max_bet_ / min_bet_));
    const int64_t main = min_bet_ * static_cast<int64_t>(1 + rng_() % steps);
    bet.nBetData[rng_() % 2 == 0 ? bp::DEF_BET_POSITION_INDEX_Player
                                 : bp::DEF_BET_POSITION_INDEX_Banker] = main;
    const auto side = rng_() % 8;
    // One draw in eight adds a tie bet and another one in eight a PP or BP bet, each of the
    // minimum. Both are left out when the minimum exceeds a tenth of the maximum, as with limits
    // 1000 and 5000.
    if (side == 0 && min_bet_ <= max_bet_ / 10) {
        bet.nBetData[bp::DEF_BET_POSITION_INDEX_Tie] = min_bet_;
    } else if (side == 1 && min_bet_ <= max_bet_ / 10) {
        bet.nBetData[rng_() % 2 == 0 ? bp::DEF_BET_POSITION_INDEX_PP
                                     : bp::DEF_BET_POSITION_INDEX_BP] = min_bet_;
    }
    int64_t total = 0;
    for (int64_t v : bet.nBetData) {
        total += v;
    }
    if (total > points_) {
        return;  // broke: watch instead
    }
    // Only taken while no stakes are down, so a further bet in the same round does not overwrite
    // the balance from before the first.
    if (!has_stakes_) {
        points_before_stakes_ = points_;
    }
    bet_pending_ = true;
    // Fixed at sending, so that the bet, its delay and its acceptance are all counted or all left
    // out, even if counting is switched before the reply.
    bet_counted_ = stats_.counting;
    if (bet_counted_) {
        ++stats_.bets;
    }
    // Not the loop's time, which was taken before its pass over every player.
    bet_sent_ = Clock::now();
    send_record(bet);
}

void SwarmPlayer::saw_result() {
    // Each player reports a coup once, at whichever result comes first. Without a seen deal the
    // stored key could belong to an earlier coup, so nothing is reported.
    if (coup_known_ && !coup_result_seen_) {
        coup_result_seen_ = true;
        stats_.settlements_seen.saw(table_no_, coup_key_, Clock::now());
    }
}

void SwarmPlayer::handle(std::span<const uint8_t> body, Clock::time_point now) {
    if (stats_.counting) {
        ++stats_.received;
    }
    // The hook runs before any check, so it also sees empty bodies and those for other tables.
    if (on_body) {
        on_body(body);
    }
    if (body.empty()) {
        return;
    }
    if (body[0] == bp::PTS_LOGIN_ACCEPT) {
        if (auto key = CMarshal::decode<PTCONNACCEPT>(body)) {
            // The keys are set before the next request goes out on this socket.
            socket_.start_scrambling(key->nPublicKey, key->nPrivateKey);
            PTQID_REQ q;
            DataManager::StringToByte_Euckr("127.0.0.1", q.szIP);
            send_record(q);
        }
        return;
    }
    if (body[0] == bp::PTS_KEEPALIVE_ASK) {
        const uint8_t alive[] = {bp::PTC_KEEPALIVE};
        send(alive);
        return;
    }
    if (body[0] == bp::PTS_QID_RESULT) {
        if (auto r = CMarshal::decode<PTQID_RESULT>(body); r && r->nResult == 1) {
            qid_.assign(r->szQID.begin(), r->szQID.end());
            // Makes the first login check due at once: the update() that is draining the socket
            // sends it in the same pass.
            next_poll_ = now;
        }
        return;
    }
    if (body[0] == bp::PTS_LOGIN_RESULT) {
        if (auto r = CMarshal::decode<PTLOGIN_RESULT>(body); r && r->nResult == 1) {
            logged_in_ = true;
            points_ = r->nPoint;
            nickname_ = DataManager::ByteToString_Euckr(r->szNickName).value_or("");
            ++stats_.logins;
            PTTABLE_IN in;
            in.byTableNo = table_no_;
            send_record(in);
        }
        return;
    }
    if (body[0] == bp::PTS_TABLE_IN_RESULT) {
        auto r = CMarshal::decode<PTTABLE_IN_RESULT>(body);
        // A refusal or an undecodable reply leaves the player unseated, and update() then places
        // no bets.
        seated_ = r && r->nResult == 1;
        return;
    }
    // The size test protects the reads of bytes 1 and 2; messages about other tables are dropped
    // here.
    if (body[0] != bp::PTS_GAME_BCR_PROTOCOL || body.size() < 3 || body[2] != table_no_) {
        return;
    }
    switch (body[1]) {
        case bp::PTS_GAME_STATE:
            if (auto r = CMarshal::decode<PTGAME_STATE>(body)) {
                coup_known_ = false;  // seated in the middle of a coup: its deal went unseen
                min_bet_ = r->nMinBetMoney;
                max_bet_ = r->nMaxBetMoney;
                if (r->byGAmeState == bp::DEF_GAMESTATE_BETTIME &&
                    r->nBetRemainTime >= kLeastBetTimeMs) {
                    // Waits a quarter of the time left, so 8000 ms remaining puts the bet 2 s from
                    // now.
                    bet_due_ = now + std::chrono::milliseconds(r->nBetRemainTime / 4);
                }
            }
            break;
        case bp::PTS_GAME_PLAY_BET_START:
            if (auto r = CMarshal::decode<PTGAME_PLAY_BET_START>(body)) {
                const auto window = static_cast<uint64_t>(r->sRemainTime * kBetWindow);
                // With 10000 ms announced the window is 5000 and the delay falls between 0 and
                // 4999 ms. The modulo runs only from 250 ms up, where the window is at least 125,
                // so it never divides by zero.
                bet_due_ = r->sRemainTime >= kLeastBetTimeMs
                               ? now + std::chrono::milliseconds(rng_() % window)
                               : Clock::time_point::max();
                stakes_in_deal_ = false;
            }
            break;
        case bp::PTS_GAME_BET_RESULT:
            if (auto r = CMarshal::decode<PTGAME_BET_RESULT>(body)) {
                if (bet_pending_ && bet_counted_) {
                    stats_.delays_ms.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - bet_sent_)
                            .count());
                }
                // A result that arrives with no bet pending has no flag of its own and follows the
                // current setting.
                const bool counted = bet_pending_ ? bet_counted_ : stats_.counting;
                bet_pending_ = false;
                if (r->nResult == 1) {
                    if (counted) {
                        ++stats_.accepted;
                    }
                    points_ = r->nPoint;
                    has_stakes_ = true;
                } else {
                    ++stats_.refused;
                }
            }
            break;
        case bp::PTS_GAME_PLAY_START:
            // Keeps whether this deal has stakes, because has_stakes_ is cleared by the final
            // result while this flag lasts until the next betting start.
            stakes_in_deal_ = has_stakes_;
            if (auto r = CMarshal::decode<PTGAME_PLAY_START>(body)) {
                coup_key_ = r->sRemainCard;
                coup_known_ = true;
                // Lets saw_result() report again, once for the new coup.
                coup_result_seen_ = false;
            }
            break;
        case bp::PTS_GAME_FINAL_BET_RESULT:
            if (auto r = CMarshal::decode<PTGAME_PLAY_FINAL_BETRESULT>(body)) {
                saw_result();
                points_ = r->nPoint;
                has_stakes_ = false;
                if (stats_.counting) {
                    ++stats_.settlements;
                }
            }
            break;
        case bp::PTS_GAME_ROUND_WIN:
            saw_result();
            break;
        default:
            break;
    }
}

}  // namespace bac::swarm
