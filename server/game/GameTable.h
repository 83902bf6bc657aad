#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/BetRules.h"
#include "game/Coup.h"
#include "game/Payout.h"
#include "game/RandomSource.h"
#include "game/Shoe.h"
#include "game/ShoeHistory.h"
#include "game/TableSettings.h"

namespace bac::server {

using BettorId = std::int64_t;

inline constexpr int kRoundWinListMax = BetProtocol::DEF_ROUND_WIN_MAX;

// A coup as the play start announces it.
struct CoupRecord {
    int table_no = 0;
    std::int64_t shoe_no = 0;
    // 1 for the first coup of a shoe.
    int round = 0;
    Coup coup;
    std::uint8_t cut_card_seq = 0;
    // Cards left in the shoe after this coup.
    std::uint16_t remaining_cards = 0;
};

struct BettorSettlement {
    BettorId id = 0;
    std::string name;
    Stakes stakes{};
    Payout payout;

    Money staked() const;
    // Winnings net of the stakes; negative for a loss.
    Money profit() const { return payout.alter - staked(); }
};

struct RoundWinner {
    BettorId id = 0;
    std::string name;
    Money profit = 0;
};

// Bettors who came out ahead, most profit first.
struct RoundWinList {
    // The true number of winners; the list holds at most kRoundWinListMax of them.
    int winner_count = 0;
    Money total_profit = 0;
    std::vector<RoundWinner> listed;
};

// What the end of a deal settles: everything the final bet results, the round-win message and
// the store need, in one piece.
struct CoupSettlement {
    // The table's own record; valid for the length of the call that hands this out.
    const CoupRecord* coup = nullptr;
    CommissionType commission = CommissionType::Commission;
    // One entry per bettor with stakes, in bettor id order.
    std::vector<BettorSettlement> bettors;
    RoundWinList round_win;
};

// The table-wide stake and number of bettors per position.
struct BetTotals {
    Stakes money{};
    std::array<std::int32_t, kPositions> counts{};
};

// What a player entering the table is told.
struct TableSnapshot {
    TablePhase phase = TablePhase::Shuffle;
    // Milliseconds of betting left; 0 outside betting.
    std::uint16_t bet_remain_ms = 0;
    std::uint16_t remaining_cards = 0;
    BetTotals totals;
};

struct BetReply {
    BetCode code = BetCode::Accepted;
    // The amounts taken (all zero when refused); the caller debits their sum.
    Stakes accepted{};
    // The bettor's stakes of this coup after the request.
    Stakes my_totals{};
    Money debit = 0;
};

struct CancelReply {
    BetCode code = BetCode::Accepted;
    // Points to give back (0 when refused).
    Money refund = 0;
    Stakes my_totals{};
};

class GameTable;

// Receives the table's announcements as they happen; the networking layer turns them into
// messages and the store into rows. Every call comes from inside advance() or a bet call.
class TableSink {
  public:
    virtual ~TableSink() = default;
    virtual void on_shuffle(const GameTable&) {}
    virtual void on_bet_start(const GameTable&, std::uint16_t /*remain_ms*/) {}
    virtual void on_bet_end(const GameTable&) {}
    virtual void on_play_start(const GameTable&, const CoupRecord&) {}
    virtual void on_coup_settled(const GameTable&, const CoupSettlement&) {}
    virtual void on_settle(const GameTable&) {}
    // The shoe's history changed (after a settlement and after a shuffle); read history().
    virtual void on_history(const GameTable&) {}
    virtual void on_bet_totals(const GameTable&, const BetTotals&) {}
};

// One table on the server clock. Time is whatever the caller passes in milliseconds; nothing here
// reads a clock, so the same calls always give the same announcements.
class GameTable {
  public:
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

    // Throws std::invalid_argument when the settings do not validate.
    GameTable(TableSettings settings, RoundSettings round, std::unique_ptr<RandomSource> rng,
              TableSink& sink);

    // Opens the table with a shuffle at now_ms; shoes are numbered from first_shoe_no.
    void start(std::int64_t now_ms, std::int64_t first_shoe_no = 1);
    // Runs every phase change and announcement due up to now_ms, each at its own due time.
    void advance(std::int64_t now_ms);
    // When advance() next has something to do.
    std::int64_t next_deadline_ms() const;

    // The bet calls run advance(now_ms) first, so a request after a deadline meets the new phase.
    // balance is the bettor's points before this request.
    BetReply place_bet(std::int64_t now_ms, BettorId id, std::string_view name, Money balance,
                       const Stakes& amounts);
    CancelReply cancel_bets(std::int64_t now_ms, BettorId id);
    CancelReply cancel_bet_part(std::int64_t now_ms, BettorId id, int position, Money amount);

    // The store cannot keep this table's coups: the coup in progress is given up (its stakes are
    // for the store to give back), betting closes, and the table deals nothing until resume().
    // It may be called from inside a sink call; the table stops once that call returns.
    void hold();
    // Deals again from now_ms: a new betting phase, or a new shoe when this one is finished.
    void resume(std::int64_t now_ms);
    bool held() const { return m_held; }

    // A bettor with stakes in the running coup may not leave before it is settled.
    bool has_stakes(BettorId id) const;
    Stakes stakes_of(BettorId id) const;

    TableSnapshot snapshot(std::int64_t now_ms) const;
    const TableSettings& settings() const { return m_settings; }
    const RoundSettings& round_settings() const { return m_round; }
    TablePhase phase() const { return m_phase; }
    const ShoeHistory& history() const { return m_history; }
    std::uint16_t remaining_cards() const;
    std::int64_t shoe_no() const { return m_shoe_no; }
    const std::vector<CardCode>& burned() const { return m_shoe.burned(); }
    // The coup of the running round once dealt.
    const std::optional<CoupRecord>& current_coup() const { return m_coup; }

    // Uses this order for the next shoe instead of a shuffle (tests and replays).
    void load_next_shoe(std::vector<CardCode> cards) { m_next_shoe = std::move(cards); }

  private:
    struct Bettor {
        std::string name;
        Stakes stakes{};
    };

    std::int64_t paced_ms(double seconds) const;
    bool betting_open() const { return m_phase == TablePhase::BetTime; }
    bool shoe_finished() const;
    void step(std::int64_t at_ms, std::int64_t now_ms);
    void enter_shuffle(std::int64_t at_ms);
    void enter_bet_time(std::int64_t at_ms, std::int64_t now_ms);
    void enter_bet_end(std::int64_t at_ms);
    void enter_playing(std::int64_t at_ms);
    void enter_game_end(std::int64_t at_ms);
    void enter_calc_wait(std::int64_t at_ms);
    void emit_totals(std::int64_t at_ms);
    void change_stake(Bettor& bettor, int position, Money delta);
    void totals_changed(std::int64_t now_ms);

    TableSettings m_settings;
    RoundSettings m_round;
    std::unique_ptr<RandomSource> m_rng;
    TableSink& m_sink;

    bool m_started = false;
    bool m_held = false;
    TablePhase m_phase = TablePhase::Shuffle;
    std::int64_t m_phase_start_ms = 0;
    std::int64_t m_deadline_ms = kNever;

    Shoe m_shoe;
    std::optional<std::vector<CardCode>> m_next_shoe;
    std::int64_t m_shoe_no = 0;
    ShoeHistory m_history;
    // The round in which the cut card came out, 0 while it is in the shoe.
    int m_cut_round = 0;
    std::optional<CoupRecord> m_coup;

    std::map<BettorId, Bettor> m_bettors;
    BetTotals m_totals;
    bool m_totals_pending = false;
    std::int64_t m_totals_due_ms = 0;
    std::int64_t m_last_totals_ms = std::numeric_limits<std::int64_t>::min() / 2;
};

}  // namespace bac::server
