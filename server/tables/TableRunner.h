#pragma once
// The server's tables on the game executor: one GameTable per configured table, a timer per table
// that wakes it at its next deadline, and the table side of every connection (entry, exit, the
// game messages). The parts it wires together each have a file of their own: the seating
// (Seating), each table's announcements (TableChannel), the bets and cancels (BetDesk) and the
// refunds of coups the store could not settle (RefundQueue). Single-threaded, like the rest of
// the game side: every call and every timer runs on the one executor given to start().

#include <cstdint>
#include <memory>
#include <vector>

#include "game/GameTable.h"
#include "server/ServerContext.h"
#include "server/tables/BetDesk.h"
#include "server/tables/CoupStore.h"
#include "server/tables/RefundQueue.h"
#include "server/tables/Seating.h"
#include "server/tables/Table.h"

#include <boost/asio/any_io_executor.hpp>

namespace bac::server {

// The tables' parts of the settings in the engine's terms; throws std::invalid_argument with
// the reason when a table or a duration does not validate.
std::vector<TableSettings> table_settings_of(const ServerSettings& settings);
RoundSettings round_settings_of(const ServerSettings& settings);

class TableRunner final : public TableHooks {
  public:
    using Clock = TableClock;

    // Throws std::invalid_argument when the settings do not validate. clock defaults to the
    // steady clock counted from construction.
    TableRunner(const ServerSettings& settings, AccountStore& store, Clock clock = {});
    ~TableRunner() override;
    TableRunner(const TableRunner&) = delete;
    TableRunner& operator=(const TableRunner&) = delete;

    // Who is logged in, for the scoreboard updates and the final bet results.
    void bind(ServerContext& context) { seating_.bind(context); }
    // Refunds the coups a previous run left unsettled and opens every table. With an executor,
    // each table runs on its own timer there; without, poll() drives them (tests).
    void start(const boost::asio::any_io_executor* on);
    void stop();
    // Runs every table up to the clock's now.
    void poll();
    // The earliest time at which poll() has something to do: a deadline of a table, or the
    // retry of a paused one.
    std::int64_t next_deadline_ms() const;

    std::vector<LobbyTable> lobby() override;
    int32_t table_in(GameSession& session, uint8_t table_no) override;
    int32_t table_out(GameSession& session, uint8_t table_no) override;
    void table_entered(GameSession& session, uint8_t table_no) override;
    void table_left(GameSession& session, uint8_t table_no) override;
    bool seated_at(const GameSession& session, uint8_t table_no) const override;
    void bet(GameSession& session, const PTGAME_BET& request) override;
    void cancel_bets(GameSession& session, const PTGAME_BET_CANCEL& request) override;
    void cancel_bet_part(GameSession& session, const PTGAME_BET_CANCEL_PART& request) override;
    void session_closed(GameSession& session) override;

    std::size_t table_count() const { return tables_.size(); }
    // By table number (1-based); nullptr when there is none.
    const GameTable* table(uint8_t table_no) const;
    CoupStore& coups() { return coups_; }
    // How many unsettled coups start() refunded.
    int refunded_at_start() const { return refunded_; }

  private:
    Table* find(uint8_t table_no) const;
    void touch(Table& t);
    void arm(Table& t);
    static std::int64_t due_of(const Table& t);

    CoupStore coups_;
    Clock clock_;
    Seating seating_;
    RefundQueue refunds_;
    BetDesk desk_;
    std::int64_t head_start_ms_ = 0;
    // The tables' starts spread over this (one round), or 0 for all at once.
    std::int64_t stagger_ms_ = 0;
    std::vector<std::unique_ptr<Table>> tables_;
    int refunded_ = 0;
};

}  // namespace bac::server
