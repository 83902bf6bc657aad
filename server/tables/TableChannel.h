#pragma once
// Turns one table's announcements into messages to its players (and lobby updates to the lobby)
// and into the store's coup rows: a coup is opened at its bet start and settled at the end of
// its deal.
//
// When the store refuses one of the table's writes, the table pauses: the coup in progress is
// given up and its stakes go to the refund queue, the players are told, and the table tries again
// on its own clock; once the store opens a new coup, betting starts afresh. A coup's row is never
// written again after it was given up.

#include <cstdint>
#include <functional>
#include <string>

#include "game/GameTable.h"

namespace bac::server {

class CoupStore;
class RefundQueue;
class Seating;
struct Table;

class TableChannel final : public TableSink {
  public:
    // What every table's channel works with; owned by the runner.
    struct Links {
        CoupStore& coups;
        const Seating& seating;
        RefundQueue& refunds;
        std::function<std::int64_t()> clock;
        // How long a paused table waits before it tries the store again.
        std::int64_t retry_ms = 1'000;
    };

    TableChannel(Table& table, const Links& links) : t_(table), links_(links) {}

    void on_shuffle(const GameTable& table) override;
    void on_bet_start(const GameTable& table, std::uint16_t remain_ms) override;
    void on_bet_end(const GameTable& table) override;
    void on_play_start(const GameTable& table, const CoupRecord& coup) override;
    void on_coup_settled(const GameTable& table, const CoupSettlement& settlement) override;
    void on_settle(const GameTable& table) override;
    void on_history(const GameTable& table) override;
    void on_bet_totals(const GameTable& table, const BetTotals& totals) override;

    // The store refused one of this table's writes (why says which): pause as described above.
    void pause(const std::string& why);
    // A paused table whose retry is due: refunds what waits, then opens betting again (which
    // pauses again when the store still refuses).
    void try_resume();

  private:
    Table& t_;
    Links links_;
};

}  // namespace bac::server
