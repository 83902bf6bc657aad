/*
 * Builds the tables from the settings, starts them and keeps each one moving at its next deadline.
 * A timer, poll() or a player's request leads to touch(), which advances a running game or retries
 * a paused one and then arms the timer for whatever is due next. Requests from a session are
 * checked against its seat and the account's stakes before the seating or the bet desk acts on
 * them. Timer handlers and calls share the tables without locks, so they must all run on the same
 * executor.
 */
#include "server/tables/TableRunner.h"

#include <spdlog/spdlog.h>

#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "game/TableMessages.h"
#include "server/GameSession.h"
#include "transport/CMarshal.h"

namespace bac::server {

std::vector<TableSettings> table_settings_of(const ServerSettings& settings) {
    std::vector<TableSettings> tables = default_tables();
    // Configured tables replace the defaults as a whole and are numbered from 1 in the order
    // listed, so reordering the settings renumbers them.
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
    // Runs over the defaults too; the first table that fails ends the startup with its reason.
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

TableClock steady_clock_from_now() {
    // Captured by value, so copies of the clock handed to other parts count from the same zero and
    // their times can be compared.
    const auto origin = std::chrono::steady_clock::now();
    return [origin] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - origin)
            .count();
    };
}

}  // namespace

struct TableTimer {
    explicit TableTimer(const boost::asio::any_io_executor& on) : timer(on) {}
    boost::asio::steady_timer timer;
};

// The channel is built before the game, following the order of the members in Table, because the
// game is given it as its sink.
Table::Table(const TableSettings& settings, const RoundSettings& round,
             std::unique_ptr<RandomSource> rng, const TableChannel::Links& links)
    : channel(*this, links), game(settings, round, std::move(rng), channel) {}

// Defined here, where TableTimer is complete, as the unique_ptr to it needs the full type to
// delete it.
Table::~Table() = default;

TableRunner::TableRunner(const ServerSettings& settings, AccountStore& store, Clock clock)
    : coups_(store),
      clock_(clock ? std::move(clock) : steady_clock_from_now()),
      refunds_(store, coups_, seating_),
      desk_(store, coups_, clock_),
      head_start_ms_(static_cast<std::int64_t>(settings.head_start_seconds * 1000)) {
    const RoundSettings round = round_settings_of(settings);
    stagger_ms_ = settings.stagger_tables ? typical_round_ms(round) : 0;
    // Each channel copies these links, but the references inside point at members of the runner.
    // Those are declared before tables_, so they outlive the tables. The retry wait is rounded to
    // whole milliseconds: 0.25 seconds gives 250.
    const TableChannel::Links links{coups_, seating_, refunds_, clock_,
                                    std::llround(settings.store_retry_seconds * 1000.0)};
    for (const auto& ts : table_settings_of(settings)) {
        tables_.push_back(std::make_unique<Table>(
            ts, round,
            make_random_source(settings.rng_seed, static_cast<std::uint64_t>(ts.table_no)), links));
    }
}

TableRunner::~TableRunner() {
    stop();
}

void TableRunner::start(const boost::asio::any_io_executor* on) {
    // Has to come before any table starts: at this point no coup of this run is open, so only
    // those of an earlier run can be refunded.
    refunded_ = coups_.refund_unsettled();
    if (refunded_ > 0) {
        spdlog::warn("refunded the stakes of {} coups left unsettled by the last run", refunded_);
    }
    const std::int64_t now = clock_();
    const auto count = static_cast<std::int64_t>(tables_.size());
    // With a spread of 40,000 ms and 4 tables, the starts lie 0, 10,000, 20,000 and 30,000 ms
    // further back. Multiplying before dividing keeps the integer division from losing the
    // fraction.
    for (std::int64_t i = 0; i < count; ++i) {
        Table* t = tables_[static_cast<std::size_t>(i)].get();
        if (on) {
            t->timer = std::make_unique<TableTimer>(*on);
        }
        // Each table a fraction of a round ahead of the one before: started together, they
        // would settle, and send to all their players, in the same instant round after round.
        const std::int64_t ahead = stagger_ms_ * i / count;
        // A head start deals its coups now, each at the time it would have had.
        t->game.start(now - head_start_ms_ - ahead,
                      coups_.next_shoe_no(t->game.settings().table_no));
        // Plays through everything between the start set in the past and now, so the timer is
        // armed for a deadline still to come.
        t->game.advance(now);
        arm(*t);
    }
}

void TableRunner::stop() {
    for (auto& t : tables_) {
        if (t->timer) {
            t->timer->timer.cancel();
        }
        // Forgets the armed deadline, since arm() would otherwise take an unchanged one for
        // already waiting and set no timer.
        t->armed_ms = GameTable::kNever;
    }
}

void TableRunner::poll() {
    for (auto& t : tables_) {
        touch(*t);
    }
}

// Brings one table up to now. A held game is not advanced; it waits until its retry time. The
// timer is armed last, on the failure path too, because pausing also changes when the table is
// next due.
void TableRunner::touch(Table& t) {
    try {
        if (!t.game.held()) {
            t.game.advance(clock_());
        } else if (clock_() >= t.retry_due_ms) {
            t.channel.try_resume();
        }
    } catch (const std::exception& e) {
        // Whatever went wrong, the table must not stop for good: it pauses and tries again.
        spdlog::critical("table {}: {}", t.number(), e.what());
        t.channel.pause(e.what());
    }
    arm(t);
}

std::int64_t TableRunner::due_of(const Table& t) {
    return t.game.held() ? t.retry_due_ms : t.game.next_deadline_ms();
}

std::int64_t TableRunner::next_deadline_ms() const {
    // Stays at kNever when there are no tables.
    std::int64_t due = GameTable::kNever;
    for (const auto& t : tables_) {
        due = std::min(due, due_of(*t));
    }
    return due;
}

void TableRunner::arm(Table& t) {
    const std::int64_t due = due_of(t);
    // An unchanged deadline keeps its running wait, so callers can arm after any action at little
    // cost. Polled tables have no timer and stop here.
    if (!t.timer || due == t.armed_ms) {
        return;
    }
    t.armed_ms = due;
    if (due == GameTable::kNever) {
        t.timer->timer.cancel();
        return;
    }
    // An overdue deadline fires at once: due at 5,000 with the clock at 5,200 gives -200, raised
    // to 0.
    const std::int64_t wait = std::max<std::int64_t>(0, due - clock_());
    // Setting a new expiry cancels the wait still pending; its handler then gets an error and
    // returns without touching the table.
    t.timer->timer.expires_after(std::chrono::milliseconds(wait));
    t.timer->timer.async_wait([this, &t](const boost::system::error_code& ec) {
        if (ec) {
            return;  // re-armed or stopped
        }
        // The wait is used up. Without this reset, a deadline that came out the same in touch()
        // would look armed and the table would not wake again.
        t.armed_ms = GameTable::kNever;
        touch(t);
    });
}

const GameTable* TableRunner::table(uint8_t table_no) const {
    const Table* t = find(table_no);
    return t ? &t->game : nullptr;
}

Table* TableRunner::find(uint8_t table_no) const {
    for (const auto& t : tables_) {
        if (t->number() == table_no) {
            return t.get();
        }
    }
    return nullptr;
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

// Answers 1 when seated, 0 for an unknown table or a session without an account, and 2 when stakes
// elsewhere hold the player. Stakes at the requested table are no obstacle, so a player who lost
// the connection can return to them.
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
    seating_.sit(session, *t);
    return 1;
}

void TableRunner::table_entered(GameSession& session, uint8_t table_no) {
    Table* t = find(table_no);
    if (!t) {
        return;
    }
    // Advanced first, so the state sent is the one at this moment and not that of the last timer
    // run.
    touch(*t);
    session.send_record(make_state(t->game, clock_()));
    session.send_record(make_history(t->game));
}

int32_t TableRunner::table_out(GameSession& session, uint8_t table_no) {
    Table* t = seating_.seat_of(session);
    if (!t || t->number() != table_no) {
        return 0;
    }
    // Lets a settlement that is already due happen before the stakes are checked; otherwise the
    // player could be refused for a coup that is over. The answers are as in table_in(): 0 for not
    // seated there, 2 for stakes still in play.
    touch(*t);
    if (session.account_id() && t->game.has_stakes(*session.account_id())) {
        return 2;
    }
    seating_.leave(session);
    return 1;
}

void TableRunner::table_left(GameSession& session, uint8_t) {
    // Seated, the player saw no scoreboard updates: back in the lobby it sees every table as it
    // stands now.
    for (const auto& t : tables_) {
        session.send_record(make_scoreboard_update(t->game));
    }
}

void TableRunner::session_closed(GameSession& session) {
    // Stakes stay in the coup: it is settled (or refunded after a crash) without the player.
    seating_.leave(session);
}

bool TableRunner::seated_at(const GameSession& session, uint8_t table_no) const {
    const Table* t = seating_.seat_of(session);
    return t && t->number() == table_no;
}

void TableRunner::bet(GameSession& session, const PTGAME_BET& request) {
    // A request from a session without a seat is dropped without an answer. Afterwards the timer
    // is armed again in case handling the bet changed when the table is next due.
    if (Table* t = seating_.seat_of(session)) {
        desk_.bet(session, *t, request);
        arm(*t);
    }
}

void TableRunner::cancel_bets(GameSession& session, const PTGAME_BET_CANCEL&) {
    if (Table* t = seating_.seat_of(session)) {
        desk_.cancel(session, *t);
        arm(*t);
    }
}

void TableRunner::cancel_bet_part(GameSession& session, const PTGAME_BET_CANCEL_PART& request) {
    if (Table* t = seating_.seat_of(session)) {
        desk_.cancel_part(session, *t, request);
        arm(*t);
    }
}

}  // namespace bac::server
