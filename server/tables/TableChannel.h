#pragma once
// Turns one table's announcements into messages to its players (and lobby updates to everyone)
// and into the store's coup rows: a coup is opened at its bet start and settled at the end of
// its deal; a settlement the store refuses goes to the refund queue.

#include <cstdint>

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

  private:
    Table& t_;
    Links links_;
};

}  // namespace bac::server
