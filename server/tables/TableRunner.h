#pragma once
// The server's tables on its io_context: one GameTable per configured table, a timer per table
// that wakes it at its next deadline, the seats, the bets of the players over the wire with
// their store rows, and every announcement turned into messages to the players at the table
// (and scoreboard updates to everyone logged in). Single-threaded, like the rest of the server.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "game/GameTable.h"
#include "server/ServerContext.h"
#include "server/tables/CoupStore.h"

namespace boost::asio {
class io_context;
}

namespace bac::server {

class TableChannel;

// The tables' parts of the settings in the engine's terms; throws std::invalid_argument with
// the reason when a table or a duration does not validate.
std::vector<TableSettings> table_settings_of(const ServerSettings& settings);
RoundSettings round_settings_of(const ServerSettings& settings);

class TableRunner final : public TableHooks {
  public:
    // Milliseconds on the server clock; steady and monotonic.
    using Clock = std::function<std::int64_t()>;

    // Throws std::invalid_argument when the settings do not validate. clock defaults to the
    // steady clock counted from construction.
    TableRunner(const ServerSettings& settings, AccountStore& store, Clock clock = {});
    ~TableRunner() override;
    TableRunner(const TableRunner&) = delete;
    TableRunner& operator=(const TableRunner&) = delete;

    // Who is logged in, for the scoreboard updates and the final bet results.
    void bind(ServerContext& context) { ctx_ = &context; }
    // Refunds the coups a previous run left unsettled and opens every table. With io, each
    // table runs on its own timer; without, poll() drives them (tests).
    void start(boost::asio::io_context* io);
    void stop();
    // Runs every table up to the clock's now.
    void poll();

    std::vector<LobbyTable> lobby() override;
    int32_t table_in(GameSession& session, uint8_t table_no) override;
    int32_t table_out(GameSession& session, uint8_t table_no) override;
    void table_entered(GameSession& session, uint8_t table_no) override;
    void game_message(GameSession& session, std::span<const uint8_t> body) override;
    void session_closed(GameSession& session) override;

    std::size_t table_count() const { return tables_.size(); }
    // By table number (1-based); nullptr when there is none.
    const GameTable* table(uint8_t table_no) const;
    CoupStore& coups() { return coups_; }
    // How many unsettled coups start() refunded.
    int refunded_at_start() const { return refunded_; }

    struct Table;

  private:
    friend struct Table;
    friend class TableChannel;
    Table* find(uint8_t table_no);
    Table* seat_of(const GameSession& session);
    void touch(Table& t);
    void arm(Table& t);
    void send_to_table(const Table& t, std::span<const uint8_t> body);
    void send_to_everyone(std::span<const uint8_t> body);
    GameSession* session_of(BettorId id) const;
    void on_bet(GameSession& session, Table& t, std::span<const uint8_t> body);
    void on_cancel(GameSession& session, Table& t);
    // Books a stake change the table has made; nullopt (logged) when the store refused it.
    std::optional<Money> book(Table& t, int64_t id, Money delta, const Stakes& stakes_after);
    // Books an accepted cancel, or undoes it at the table when the store refused; the points
    // the answer shows.
    Money book_cancel(Table& t, const Account& account, CancelReply& reply, const Stakes& taken);
    void on_cancel_part(GameSession& session, Table& t, std::span<const uint8_t> body);
    // Refunds the coups whose settlement the store refused, once it takes writes again, and
    // tells each bettor still logged in the points they now hold.
    void retry_refunds();

    AccountStore& store_;
    CoupStore coups_;
    Clock clock_;
    ServerContext* ctx_ = nullptr;
    boost::asio::io_context* io_ = nullptr;
    std::vector<std::unique_ptr<Table>> tables_;
    std::map<const GameSession*, Table*> seats_;
    int refunded_ = 0;
    std::vector<int64_t> refunds_due_;
};

}  // namespace bac::server
