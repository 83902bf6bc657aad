/*
 * Runs one baccarat table as a timed cycle: shuffle, bet time, bet end, play, game end, settle
 * wait, then bet time again or a new shuffle. It reads no clock; callers pass now_ms, and advance
 * works off each phase change or totals message that has fallen due, reporting to the TableSink.
 * start must come first, since until then advance does nothing and bets are refused. Accepted bets
 * gather in m_bettors and m_totals, are paid against m_coup at game end and are dropped in the
 * settle wait. hold stops the cycle and resume restarts it.
 */
#include "game/GameTable.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace bac::server {

Money BettorSettlement::staked() const {
    return stake_sum(stakes);
}

namespace {

// Deals from the shoe and notes in front of which draw the cut card came out.
class ShoeSource final : public CardSource {
  public:
    explicit ShoeSource(Shoe& shoe) : m_shoe(shoe) {}
    std::optional<CardCode> next() override {
        std::optional<DrawnCard> card = m_shoe.draw();
        if (!card) {
            return std::nullopt;
        }
        // Noted before m_drawn goes up, so it is the index in Coup::draws of the card behind the
        // cut card: 2 when it came out before the third card.
        if (card->cut_before) {
            m_cut_before = m_drawn;
        }
        ++m_drawn;
        return card->code;
    }
    int cut_before() const { return m_cut_before; }

  private:
    Shoe& m_shoe;
    int m_drawn = 0;
    int m_cut_before = -1;
};

// The most cards a coup can take.
constexpr std::size_t kMaxCoupCards = 6;

}  // namespace

GameTable::GameTable(TableSettings settings, RoundSettings round, std::unique_ptr<RandomSource> rng,
                     TableSink& sink)
    : m_settings(settings),
      m_round(round),
      m_rng(std::move(rng)),
      m_sink(sink),
      m_shoe(round.cut_card_from_end) {
    if (auto err = validate(m_settings)) {
        throw std::invalid_argument(*err);
    }
    if (auto err = validate(m_round)) {
        throw std::invalid_argument(*err);
    }
    // The rng parameter has been moved from by now, so the member is what must be tested.
    if (!m_rng) {
        throw std::invalid_argument("table needs a random source");
    }
}

// Scales a duration by the table's pace: 2.5 seconds at pace 0.5 become 1250 ms. Shuffle and bet
// time do not pass through here and keep their set length.
std::int64_t GameTable::paced_ms(double seconds) const {
    return std::llround(seconds * 1000.0 * m_round.pace);
}

std::uint16_t GameTable::remaining_cards() const {
    return static_cast<std::uint16_t>(std::min<std::size_t>(m_shoe.remaining(), 0xFFFF));
}

void GameTable::start(std::int64_t now_ms, std::int64_t first_shoe_no) {
    m_started = true;
    // enter_shuffle raises the number before using it, so a first_shoe_no of 1 is held as 0 until
    // then.
    m_shoe_no = first_shoe_no - 1;
    enter_shuffle(now_ms);
}

std::int64_t GameTable::next_deadline_ms() const {
    if (!m_started) {
        return kNever;
    }
    return m_totals_pending ? std::min(m_deadline_ms, m_totals_due_ms) : m_deadline_ms;
}

// Catches up on what is due by now_ms in order of due time, and passes on the due time so that a
// late call does not shift later phases. With totals due at 4000, a phase at 5000 and now_ms 6000,
// the totals go out as of 4000, the phase changes as of 5000, and the loop then looks at the new
// deadline.
void GameTable::advance(std::int64_t now_ms) {
    if (!m_started) {
        return;
    }
    for (;;) {
        const bool totals_ready = m_totals_pending && now_ms >= m_totals_due_ms;
        const bool phase_ready = now_ms >= m_deadline_ms;
        // On a tie the totals go first, while the phase they belong to still stands.
        if (totals_ready && (!phase_ready || m_totals_due_ms <= m_deadline_ms)) {
            emit_totals(m_totals_due_ms);
        } else if (phase_ready) {
            step(m_deadline_ms, now_ms);
        } else {
            return;
        }
    }
}

void GameTable::step(std::int64_t at_ms, std::int64_t now_ms) {
    switch (m_phase) {
        case TablePhase::Shuffle:
            enter_bet_time(at_ms, now_ms);
            break;
        case TablePhase::BetTime:
            enter_bet_end(at_ms);
            break;
        case TablePhase::BetTimeEnd:
            enter_playing(at_ms);
            break;
        case TablePhase::Playing:
            enter_game_end(at_ms);
            break;
        case TablePhase::GameEnd:
            enter_calc_wait(at_ms);
            break;
        case TablePhase::CalcWait:
            if (shoe_finished()) {
                enter_shuffle(at_ms);
            } else {
                enter_bet_time(at_ms, now_ms);
            }
            break;
    }
}

// True when the next coup might run out of cards, or when one coup has followed the one that
// showed the cut card. With the cut card in round 60, round 61 is still played and the shoe ends
// after it.
bool GameTable::shoe_finished() const {
    if (m_shoe.remaining() < kMaxCoupCards) {
        return true;
    }
    return m_cut_round > 0 && m_history.round() > m_cut_round;
}

void GameTable::enter_shuffle(std::int64_t at_ms) {
    bool loaded = false;
    // A prepared shoe is used once: it is dropped even when it holds fewer than six cards, and a
    // fresh shuffle then takes its place.
    if (m_next_shoe) {
        m_shoe.load(std::move(*m_next_shoe));
        m_next_shoe.reset();
        loaded = m_shoe.remaining() >= kMaxCoupCards;
    }
    if (!loaded) {
        m_shoe.shuffle(*m_rng);
    }
    ++m_shoe_no;
    m_history.clear();
    m_cut_round = 0;
    m_coup.reset();
    m_phase = TablePhase::Shuffle;
    m_phase_start_ms = at_ms;
    m_deadline_ms = at_ms + std::llround(m_round.shuffle_seconds * 1000.0);
    // The sink gets the table itself, so the new state is complete before it is called.
    m_sink.on_shuffle(*this);
    m_sink.on_history(*this);
}

void GameTable::enter_bet_time(std::int64_t at_ms, std::int64_t now_ms) {
    m_coup.reset();
    m_phase = TablePhase::BetTime;
    m_phase_start_ms = at_ms;
    m_deadline_ms = at_ms + std::llround(m_round.bet_seconds * 1000.0);
    // A late call still ends betting on time, so the client is told what is really left.
    const std::int64_t left = std::clamp<std::int64_t>(m_deadline_ms - now_ms, 0, 0xFFFF);
    m_sink.on_bet_start(*this, static_cast<std::uint16_t>(left));
}

void GameTable::enter_bet_end(std::int64_t at_ms) {
    // Bets still waiting for their totals message would otherwise be announced after on_bet_end.
    if (m_totals_pending) {
        emit_totals(at_ms);
    }
    m_phase = TablePhase::BetTimeEnd;
    m_phase_start_ms = at_ms;
    m_deadline_ms = at_ms + paced_ms(m_round.bet_end_seconds);
    m_sink.on_bet_end(*this);
}

// Deals the whole coup at once, with betting already closed, and then lets the phase last as long
// as the deal takes to show.
void GameTable::enter_playing(std::int64_t at_ms) {
    ShoeSource source(m_shoe);
    // shoe_finished() keeps at least six cards for every coup that starts.
    std::optional<Coup> coup = deal_coup(source);
    if (!coup) {
        throw std::logic_error("shoe ran out inside a coup");
    }
    coup->cut_before_draw = source.cut_before();

    CoupRecord record;
    record.table_no = m_settings.table_no;
    record.shoe_no = m_shoe_no;
    // The history receives this coup only in enter_calc_wait, so the coup's number is one ahead of
    // it.
    record.round = m_history.round() + 1;
    record.coup = *coup;
    record.cut_card_seq = cut_card_seq(*coup);
    record.remaining_cards = remaining_cards();
    if (record.cut_card_seq != 0) {
        m_cut_round = record.round;
    }
    m_coup = record;

    m_phase = TablePhase::Playing;
    m_phase_start_ms = at_ms;
    m_deadline_ms = at_ms + paced_ms(static_cast<double>(deal_display_ms(*coup)) / 1000.0);
    m_sink.on_play_start(*this, *m_coup);
}

void GameTable::enter_game_end(std::int64_t at_ms) {
    CoupSettlement settlement;
    // Points into m_coup, which stays set until the next bet time, shuffle or hold. The settlement
    // itself ends with this function.
    settlement.coup = &*m_coup;
    settlement.commission = m_settings.commission;
    std::vector<RoundWinner> winners;
    for (const auto& [id, bettor] : m_bettors) {
        BettorSettlement b;
        b.id = id;
        b.name = bettor.name;
        b.stakes = bettor.stakes;
        b.payout = settle_stakes(bettor.stakes, m_coup->coup, m_settings.commission);
        if (b.profit() > 0) {
            winners.push_back({id, b.name, b.profit()});
            settlement.round_win.total_profit += b.profit();
        }
        settlement.bettors.push_back(std::move(b));
    }
    // Equal profits keep the order in which m_bettors was walked.
    std::stable_sort(
        winners.begin(), winners.end(),
        [](const RoundWinner& a, const RoundWinner& b) { return a.profit > b.profit; });
    // Counted before the list is shortened, so winner_count and total_profit cover every winner
    // while listed holds only the largest profits.
    settlement.round_win.winner_count = static_cast<int>(winners.size());
    if (winners.size() > kRoundWinListMax) {
        winners.resize(kRoundWinListMax);
    }
    settlement.round_win.listed = std::move(winners);

    m_phase = TablePhase::GameEnd;
    m_phase_start_ms = at_ms;
    m_deadline_ms = at_ms + paced_ms(m_round.result_seconds);
    m_sink.on_coup_settled(*this, settlement);
}

void GameTable::enter_calc_wait(std::int64_t at_ms) {
    // From here the coup counts as played. The stakes can go because enter_game_end has already
    // settled them.
    m_history.add(m_coup->coup);
    m_bettors.clear();
    m_totals = BetTotals{};
    m_totals_pending = false;
    m_phase = TablePhase::CalcWait;
    m_phase_start_ms = at_ms;
    m_deadline_ms = at_ms + paced_ms(m_round.settle_seconds);
    m_sink.on_settle(*this);
    m_sink.on_history(*this);
}

void GameTable::emit_totals(std::int64_t at_ms) {
    m_totals_pending = false;
    m_last_totals_ms = at_ms;
    m_sink.on_bet_totals(*this, m_totals);
}

void GameTable::totals_changed(std::int64_t now_ms) {
    if (!m_totals_pending) {
        m_totals_pending = true;
        // Changes share one message, sent at most once per interval. With an interval of 500 and
        // the last message at 1000, a bet at 1200 sets the due time to 1500 and a bet at 1300
        // rides along; a first bet at 1800 is due at once and goes out with the next advance.
        m_totals_due_ms = std::max(now_ms, m_last_totals_ms + m_round.alarm_interval_ms);
    }
}

// Keeps the table's totals in step with a bettor's stake, so a single stake must not be changed
// elsewhere. The count moves only when a stake leaves or reaches zero: 0 to 100 adds one, 100 to
// 150 adds none, 150 to 0 takes one off.
void GameTable::change_stake(Bettor& bettor, int position, Money delta) {
    Money& stake = bettor.stakes[position];
    const bool had = stake > 0;
    stake += delta;
    m_totals.money[position] += delta;
    const bool has = stake > 0;
    m_totals.counts[position] += (has ? 1 : 0) - (had ? 1 : 0);
}

BetReply GameTable::place_bet(std::int64_t now_ms, BettorId id, std::string_view name,
                              Money balance, const Stakes& amounts) {
    // Phases that have run out are closed first, so a bet that arrives after the deadline is
    // refused even if nothing called advance in between.
    advance(now_ms);
    BetReply reply;
    auto it = m_bettors.find(id);
    const Stakes current = it == m_bettors.end() ? Stakes{} : it->second.stakes;
    reply.my_totals = current;
    reply.code = m_held ? BetCode::TablePaused
                        : check_bet(m_started && betting_open(), balance, current, amounts,
                                    m_settings.limits);
    if (reply.code != BetCode::Accepted) {
        return reply;
    }
    // The entry is created only for an accepted bet, which has at least one positive amount;
    // has_stakes relies on this.
    Bettor& bettor = m_bettors[id];
    bettor.name = std::string(name);
    for (int i = 0; i < kPositions; ++i) {
        if (amounts[i] > 0) {
            change_stake(bettor, i, amounts[i]);
            reply.debit += amounts[i];
        }
    }
    reply.accepted = amounts;
    reply.my_totals = bettor.stakes;
    totals_changed(now_ms);
    return reply;
}

CancelReply GameTable::cancel_bets(std::int64_t now_ms, BettorId id) {
    advance(now_ms);
    CancelReply reply;
    auto it = m_bettors.find(id);
    const Stakes current = it == m_bettors.end() ? Stakes{} : it->second.stakes;
    reply.my_totals = current;
    reply.code = m_held ? BetCode::TablePaused : check_cancel(m_started && betting_open(), current);
    if (reply.code != BetCode::Accepted) {
        return reply;
    }
    // Accepted means that some stake is positive, so the iterator points at an entry. Reading from
    // the copy in current leaves change_stake free to bring the entry down to zero.
    for (int i = 0; i < kPositions; ++i) {
        if (current[i] > 0) {
            reply.refund += current[i];
            change_stake(it->second, i, -current[i]);
        }
    }
    m_bettors.erase(it);
    reply.my_totals = Stakes{};
    totals_changed(now_ms);
    return reply;
}

CancelReply GameTable::cancel_bet_part(std::int64_t now_ms, BettorId id, int position,
                                       Money amount) {
    advance(now_ms);
    CancelReply reply;
    auto it = m_bettors.find(id);
    const Stakes current = it == m_bettors.end() ? Stakes{} : it->second.stakes;
    reply.my_totals = current;
    reply.code = m_held ? BetCode::TablePaused
                        : check_cancel_part(m_started && betting_open(), current, position, amount);
    if (reply.code != BetCode::Accepted) {
        return reply;
    }
    // Only an amount from 1 up to the stake gets this far, so the entry exists and the stake
    // cannot fall below zero.
    change_stake(it->second, position, -amount);
    reply.refund = amount;
    reply.my_totals = it->second.stakes;
    // A bettor without stakes must leave the map, because has_stakes looks only for the entry.
    if (std::all_of(reply.my_totals.begin(), reply.my_totals.end(),
                    [](Money s) { return s == 0; })) {
        m_bettors.erase(it);
    }
    totals_changed(now_ms);
    return reply;
}

// Stops the table and drops the current coup and all bets, with no settlement and no call to the
// sink.
void GameTable::hold() {
    // A coup given up after the cut card came out still counts as the one that showed it, so
    // that the shoe ends one settled coup later as usual.
    if (m_coup && m_cut_round == m_coup->round) {
        m_cut_round = m_history.round();
    }
    m_held = true;
    // The cut card test above reads m_coup, so the reset has to follow it.
    m_coup.reset();
    m_bettors.clear();
    m_totals = BetTotals{};
    m_totals_pending = false;
    m_phase = TablePhase::CalcWait;
    // With no deadline and no totals pending, advance finds nothing to do until resume.
    m_deadline_ms = kNever;
}

void GameTable::resume(std::int64_t now_ms) {
    if (!m_started || !m_held) {
        return;
    }
    m_held = false;
    // The same choice as after a settle wait, but timed from now_ms, so bettors get a full betting
    // period.
    if (shoe_finished()) {
        enter_shuffle(now_ms);
    } else {
        enter_bet_time(now_ms, now_ms);
    }
}

bool GameTable::has_stakes(BettorId id) const {
    return m_bettors.count(id) != 0;
}

Stakes GameTable::stakes_of(BettorId id) const {
    auto it = m_bettors.find(id);
    return it == m_bettors.end() ? Stakes{} : it->second.stakes;
}

TableSnapshot GameTable::snapshot(std::int64_t now_ms) const {
    TableSnapshot s;
    s.phase = m_phase;
    if (betting_open()) {
        // A snapshot does not advance the table, so a deadline already past gives 0 instead of a
        // negative time, and anything above 65535 ms is cut to fit the field.
        s.bet_remain_ms =
            static_cast<std::uint16_t>(std::clamp<std::int64_t>(m_deadline_ms - now_ms, 0, 0xFFFF));
    }
    s.remaining_cards = remaining_cards();
    s.totals = m_totals;
    return s;
}

}  // namespace bac::server
