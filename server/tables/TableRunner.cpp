#include "server/tables/TableRunner.h"

#include <spdlog/spdlog.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <stdexcept>

#include "game/TableMessages.h"
#include "protocol/BetProtocol.h"
#include "protocol/SessionRecords.h"
#include "server/GameSession.h"
#include "transport/CMarshal.h"

namespace bac::server {

namespace bp = BetProtocol;

std::vector<TableSettings> table_settings_of(const ServerSettings& settings) {
    std::vector<TableSettings> tables = default_tables();
    if (!settings.tables.empty()) {
        tables.clear();
        int no = 1;
        for (const auto& t : settings.tables) {
            TableSettings ts;
            ts.table_no = no++;
            ts.commission = static_cast<CommissionType>(t.commission_type);
            ts.squeeze = static_cast<SqueezeType>(t.squeeze_type);
            ts.limits = {t.min_bet, t.max_bet};
            tables.push_back(ts);
        }
    }
    for (const auto& t : tables) {
        if (auto err = validate(t)) {
            throw std::invalid_argument(*err);
        }
    }
    return tables;
}

RoundSettings round_settings_of(const ServerSettings& settings) {
    RoundSettings r;
    r.bet_seconds = settings.bet_seconds;
    r.shuffle_seconds = settings.shuffle_seconds;
    r.pace = settings.pace;
    r.cut_card_from_end = settings.cut_card_from_end;
    if (auto err = validate(r)) {
        throw std::invalid_argument(*err);
    }
    return r;
}

namespace {

template <Record R>
std::vector<uint8_t> body_of(const R& record) {
    return CMarshal::getByteFromObject(record);
}

}  // namespace

// Turns one table's announcements into messages and store rows.
class TableChannel final : public TableSink {
  public:
    TableChannel(TableRunner& runner, TableRunner::Table& table) : runner_(runner), t_(table) {}

    void on_shuffle(const GameTable& table) override;
    void on_bet_start(const GameTable& table, std::uint16_t remain_ms) override;
    void on_bet_end(const GameTable& table) override;
    void on_play_start(const GameTable& table, const CoupRecord& coup) override;
    void on_coup_settled(const GameTable& table, const CoupSettlement& settlement) override;
    void on_settle(const GameTable& table) override;
    void on_history(const GameTable& table) override;
    void on_bet_totals(const GameTable& table, const BetTotals& totals) override;

  private:
    TableRunner& runner_;
    TableRunner::Table& t_;
};

struct TableRunner::Table {
    Table(TableRunner& runner, const TableSettings& settings, const RoundSettings& round,
          std::unique_ptr<RandomSource> rng)
        : channel(runner, *this), game(settings, round, std::move(rng), channel) {}

    TableChannel channel;
    GameTable game;
    std::unique_ptr<boost::asio::steady_timer> timer;
    std::int64_t armed_ms = GameTable::kNever;
    // The stored coup whose betting is open or whose deal runs; 0 before the first bet start.
    std::int64_t coup_id = 0;
    std::set<GameSession*> seated;
};

void TableChannel::on_shuffle(const GameTable& table) {
    PTGAME_PLAY_SHUFFLE m;
    m.byTableNo = static_cast<uint8_t>(table.settings().table_no);
    runner_.send_to_table(t_, body_of(m));
}

void TableChannel::on_bet_start(const GameTable& table, std::uint16_t remain_ms) {
    runner_.retry_refunds();
    t_.coup_id = runner_.coups_.open_coup(table.settings().table_no, table.shoe_no(),
                                          table.history().round() + 1, table.settings().commission);
    runner_.send_to_table(t_, body_of(make_bet_start(table, remain_ms)));
}

void TableChannel::on_bet_end(const GameTable& table) {
    PTGAME_PLAY_BET_END m;
    m.byTableNo = static_cast<uint8_t>(table.settings().table_no);
    runner_.send_to_table(t_, body_of(m));
}

void TableChannel::on_play_start(const GameTable&, const CoupRecord& coup) {
    runner_.send_to_table(t_, body_of(make_play_start(coup)));
}

void TableChannel::on_coup_settled(const GameTable& table, const CoupSettlement& settlement) {
    std::vector<Money> points;
    try {
        points = runner_.coups_.settle(t_.coup_id, settlement);
    } catch (const std::exception& e) {
        // The coup stays open in the store: its stakes go back as soon as the store takes
        // the refund (at the latest on the next start), not at some later restart only.
        spdlog::error("table {}: settling coup {} failed: {}", table.settings().table_no,
                      t_.coup_id, e.what());
        runner_.refunds_due_.push_back(t_.coup_id);
        runner_.retry_refunds();
        return;
    }
    for (std::size_t i = 0; i < settlement.bettors.size(); ++i) {
        const BettorSettlement& b = settlement.bettors[i];
        GameSession* s = runner_.session_of(b.id);
        if (s && t_.seated.count(s)) {
            s->send_body(body_of(make_final_bet_result(table, b, points[i])));
        }
    }
    runner_.send_to_table(t_, body_of(make_round_win(table, settlement.round_win)));
}

void TableChannel::on_settle(const GameTable& table) {
    PTGAME_PLAY_SETTLE m;
    m.byTableNo = static_cast<uint8_t>(table.settings().table_no);
    runner_.send_to_table(t_, body_of(m));
}

void TableChannel::on_history(const GameTable& table) {
    runner_.send_to_table(t_, body_of(make_history(table)));
    runner_.send_to_everyone(body_of(make_scoreboard_update(table)));
}

void TableChannel::on_bet_totals(const GameTable& table, const BetTotals& totals) {
    runner_.send_to_table(t_, body_of(make_bet_alarm(table, totals)));
}

TableRunner::TableRunner(const ServerSettings& settings, AccountStore& store, Clock clock)
    : store_(store), coups_(store), clock_(std::move(clock)) {
    if (!clock_) {
        const auto origin = std::chrono::steady_clock::now();
        clock_ = [origin] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - origin)
                .count();
        };
    }
    const RoundSettings round = round_settings_of(settings);
    for (const auto& ts : table_settings_of(settings)) {
        tables_.push_back(std::make_unique<Table>(
            *this, ts, round,
            make_random_source(settings.rng_seed, static_cast<std::uint64_t>(ts.table_no))));
    }
}

TableRunner::~TableRunner() {
    stop();
}

void TableRunner::start(boost::asio::io_context* io) {
    refunded_ = coups_.refund_unsettled();
    if (refunded_ > 0) {
        spdlog::warn("refunded the stakes of {} coups left unsettled by the last run", refunded_);
    }
    io_ = io;
    const std::int64_t now = clock_();
    for (auto& t : tables_) {
        if (io_) {
            t->timer = std::make_unique<boost::asio::steady_timer>(*io_);
        }
        t->game.start(now, coups_.next_shoe_no(t->game.settings().table_no));
        arm(*t);
    }
}

void TableRunner::stop() {
    for (auto& t : tables_) {
        if (t->timer) {
            t->timer->cancel();
        }
        t->armed_ms = GameTable::kNever;
    }
}

void TableRunner::poll() {
    for (auto& t : tables_) {
        touch(*t);
    }
}

void TableRunner::touch(Table& t) {
    t.game.advance(clock_());
    arm(t);
}

void TableRunner::arm(Table& t) {
    const std::int64_t due = t.game.next_deadline_ms();
    if (!t.timer || due == t.armed_ms) {
        return;
    }
    t.armed_ms = due;
    if (due == GameTable::kNever) {
        t.timer->cancel();
        return;
    }
    const std::int64_t wait = std::max<std::int64_t>(0, due - clock_());
    t.timer->expires_after(std::chrono::milliseconds(wait));
    t.timer->async_wait([this, &t](const boost::system::error_code& ec) {
        if (ec) {
            return;  // re-armed or stopped
        }
        t.armed_ms = GameTable::kNever;
        try {
            touch(t);
        } catch (const std::exception& e) {
            spdlog::critical("table {}: {}", t.game.settings().table_no, e.what());
        }
    });
}

const GameTable* TableRunner::table(uint8_t table_no) const {
    for (const auto& t : tables_) {
        if (t->game.settings().table_no == table_no) {
            return &t->game;
        }
    }
    return nullptr;
}

TableRunner::Table* TableRunner::find(uint8_t table_no) {
    for (auto& t : tables_) {
        if (t->game.settings().table_no == table_no) {
            return t.get();
        }
    }
    return nullptr;
}

TableRunner::Table* TableRunner::seat_of(const GameSession& session) {
    auto it = seats_.find(&session);
    return it == seats_.end() ? nullptr : it->second;
}

void TableRunner::send_to_table(const Table& t, std::span<const uint8_t> body) {
    for (GameSession* s : t.seated) {
        s->send_body(body);
    }
}

void TableRunner::send_to_everyone(std::span<const uint8_t> body) {
    if (!ctx_) {
        return;
    }
    for (const auto& [id, s] : ctx_->logged_in) {
        s->send_body(body);
    }
}

void TableRunner::retry_refunds() {
    for (auto it = refunds_due_.begin(); it != refunds_due_.end();) {
        std::vector<std::pair<int64_t, Money>> refunded;
        try {
            refunded = coups_.refund_coup(*it);
        } catch (const std::exception& e) {
            spdlog::warn("refund of coup {} waits: {}", *it, e.what());
            ++it;
            continue;
        }
        spdlog::info("refunded the stakes of coup {} to {} bettors", *it, refunded.size());
        it = refunds_due_.erase(it);
        for (const auto& [account, points] : refunded) {
            GameSession* s = session_of(account);
            auto held = store_.find(account);
            if (s && held) {
                PTBALANCE_RESULT res;
                res.nResult = 1;
                res.nPoint = points;
                res.nBalance = held->tokens;
                s->send_body(body_of(res));
            }
        }
    }
}

GameSession* TableRunner::session_of(BettorId id) const {
    if (!ctx_) {
        return nullptr;
    }
    auto it = ctx_->logged_in.find(id);
    return it == ctx_->logged_in.end() ? nullptr : it->second;
}

std::vector<LobbyTable> TableRunner::lobby() {
    std::vector<LobbyTable> out;
    for (const auto& t : tables_) {
        const TableSettings& s = t->game.settings();
        LobbyTable l;
        l.table_no = static_cast<uint8_t>(s.table_no);
        l.commission_type = static_cast<uint8_t>(s.commission);
        l.squeeze_type = static_cast<uint8_t>(s.squeeze);
        l.min_bet = s.limits.min_bet;
        l.max_bet = s.limits.max_bet;
        l.scoreboard = t->game.history().text();
        out.push_back(std::move(l));
    }
    return out;
}

int32_t TableRunner::table_in(GameSession& session, uint8_t table_no) {
    Table* t = find(table_no);
    if (!t || !session.account_id()) {
        return 0;
    }
    // Stakes at another table keep the player there until it settles; the account's, not the
    // connection's, so that logging in again elsewhere does not get round it.
    for (const auto& other : tables_) {
        if (other.get() != t && other->game.has_stakes(*session.account_id())) {
            return 2;
        }
    }
    Table* current = seat_of(session);
    if (current) {
        current->seated.erase(&session);
    }
    seats_[&session] = t;
    t->seated.insert(&session);
    return 1;
}

void TableRunner::table_entered(GameSession& session, uint8_t table_no) {
    Table* t = find(table_no);
    if (!t) {
        return;
    }
    touch(*t);
    session.send_body(body_of(make_state(t->game, clock_())));
    session.send_body(body_of(make_history(t->game)));
}

int32_t TableRunner::table_out(GameSession& session, uint8_t table_no) {
    Table* t = seat_of(session);
    if (!t || t->game.settings().table_no != table_no) {
        return 0;
    }
    touch(*t);
    if (session.account_id() && t->game.has_stakes(*session.account_id())) {
        return 2;
    }
    t->seated.erase(&session);
    seats_.erase(&session);
    return 1;
}

void TableRunner::session_closed(GameSession& session) {
    // Stakes stay in the coup: it is settled (or refunded after a crash) without the player.
    if (Table* t = seat_of(session)) {
        t->seated.erase(&session);
        seats_.erase(&session);
    }
}

void TableRunner::game_message(GameSession& session, std::span<const uint8_t> body) {
    const uint8_t code = body[1];
    const uint8_t table_no = body[2];
    Table* t = seat_of(session);
    if (!t || t->game.settings().table_no != table_no) {
        spdlog::warn("game connection {}: game message {} for table {} where it is not seated",
                     session.id(), code, table_no);
        return;
    }
    switch (code) {
        case bp::PTC_GAME_BET:
            return on_bet(session, *t, body);
        case bp::PTC_GAME_BET_CANCEL:
            return on_cancel(session, *t);
        case bp::PTC_GAME_BET_CANCEL_PART:
            return on_cancel_part(session, *t, body);
        default:
            spdlog::warn("game connection {}: unknown game message {}", session.id(), code);
    }
}

std::optional<Money> TableRunner::book(Table& t, int64_t id, Money delta,
                                       const Stakes& stakes_after) {
    try {
        return coups_.change_stakes(t.coup_id, id, delta, stakes_after);
    } catch (const std::exception& e) {
        spdlog::error("table {}: storing a stake change of {} for account {} failed: {}",
                      t.game.settings().table_no, delta, id, e.what());
        return std::nullopt;
    }
}

void TableRunner::on_bet(GameSession& session, Table& t, std::span<const uint8_t> body) {
    auto req = CMarshal::decode<PTGAME_BET>(body);
    const int64_t id = *session.account_id();
    auto account = store_.find(id);
    if (!req || !account) {
        spdlog::warn("game connection {}: {}", session.id(),
                     req ? "bet of an account that is gone" : "short bet");
        return;
    }
    Stakes amounts{};
    std::copy(req->nBetData.begin(), req->nBetData.end(), amounts.begin());
    BetReply reply = t.game.place_bet(clock_(), id, account->name, account->points, amounts);
    Money points = account->points;
    if (reply.code == BetCode::Accepted) {
        if (auto after = book(t, id, -reply.debit, reply.my_totals)) {
            points = *after;
        } else {
            // Nothing was debited, so the table must not hold the stake either.
            for (int i = 0; i < kPositions; ++i) {
                if (reply.accepted[i] > 0) {
                    t.game.cancel_bet_part(clock_(), id, i, reply.accepted[i]);
                }
            }
            reply = BetReply{BetCode::NotEnoughPoints, {}, t.game.stakes_of(id), 0};
        }
    }
    session.send_body(body_of(make_bet_result(t.game, reply, points)));
    arm(t);
}

Money TableRunner::book_cancel(Table& t, const Account& account, CancelReply& reply,
                               const Stakes& taken) {
    if (reply.code != BetCode::Accepted) {
        return account.points;
    }
    if (auto after = book(t, account.id, reply.refund, reply.my_totals)) {
        return *after;
    }
    // Nothing was given back: the stakes go back where they lay.
    t.game.place_bet(clock_(), account.id, account.name, kMaxStake, taken);
    reply = CancelReply{BetCode::NothingToCancel, 0, t.game.stakes_of(account.id)};
    return account.points;
}

void TableRunner::on_cancel(GameSession& session, Table& t) {
    auto account = store_.find(*session.account_id());
    if (!account) {
        return;
    }
    const Stakes before = t.game.stakes_of(account->id);
    CancelReply reply = t.game.cancel_bets(clock_(), account->id);
    const Money points = book_cancel(t, *account, reply, before);
    session.send_body(body_of(make_bet_cancel_result(t.game, reply, points)));
    arm(t);
}

void TableRunner::on_cancel_part(GameSession& session, Table& t, std::span<const uint8_t> body) {
    auto req = CMarshal::decode<PTGAME_BET_CANCEL_PART>(body);
    auto account = store_.find(*session.account_id());
    if (!req || !account) {
        spdlog::warn("game connection {}: {}", session.id(),
                     req ? "cancel of an account that is gone" : "short partial cancel");
        return;
    }
    CancelReply reply =
        t.game.cancel_bet_part(clock_(), account->id, req->byBetPosition, req->nCancelMoney);
    Stakes taken{};
    if (reply.code == BetCode::Accepted) {
        taken[req->byBetPosition] = req->nCancelMoney;
    }
    const Money points = book_cancel(t, *account, reply, taken);
    session.send_body(body_of(
        make_bet_cancel_part_result(t.game, reply, req->byBetPosition, req->nCancelMoney, points)));
    arm(t);
}

}  // namespace bac::server
