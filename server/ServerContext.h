#pragma once
// What every game connection shares: settings, the store, the wallet simulator, who is logged
// in, and the hooks through which the tables take their messages. Single-threaded: it lives on
// the server's io_context.

#include <chrono>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "protocol/TableRecords.h"
#include "server/AccountStore.h"
#include "server/ServerSettings.h"
#include "server/WalletSimulator.h"
#include "server/shop/ShopService.h"

namespace bac::server {

class GameSession;
class ExchangeDesk;
class EventDesk;
class Marquee;

// One lobby entry as the table list shows it.
struct LobbyTable {
    uint8_t table_no = 0;
    uint8_t commission_type = 1;  // DEF_TABLE_COMMISSION / DEF_TABLE_NO_COMMISSION
    uint8_t squeeze_type = 1;     // DEF_TABLE_SQUEEZE / DEF_TABLE_NO_SQUEEZE
    int64_t min_bet = 0;
    int64_t max_bet = 0;
    std::string scoreboard;  // round result codes, each followed by "|"
};

// The tables' side of a connection. The default (DefaultTables) seats anyone at tables 1-10
// and deals nothing; the table engine replaces it.
class TableHooks {
  public:
    virtual ~TableHooks() = default;
    virtual std::vector<LobbyTable> lobby() = 0;
    // nResult of PTTABLE_IN_RESULT / PTTABLE_OUT_RESULT: 1 for done.
    virtual int32_t table_in(GameSession& session, uint8_t table_no) = 0;
    virtual int32_t table_out(GameSession& session, uint8_t table_no) = 0;
    // After a successful PTTABLE_IN_RESULT went out: what the player sees of the table first.
    virtual void table_entered(GameSession& /*session*/, uint8_t /*table_no*/) {}
    // After a successful PTTABLE_OUT_RESULT went out: what the player sees of the lobby first.
    virtual void table_left(GameSession& /*session*/, uint8_t /*table_no*/) {}
    // Whether the session sits at that table; game messages for any other are not taken.
    virtual bool seated_at(const GameSession& session, uint8_t table_no) const = 0;
    // The game messages (byte 0 = 208) of a session seated at the record's table; each answers.
    virtual void bet(GameSession& session, const PTGAME_BET& request) = 0;
    virtual void cancel_bets(GameSession& session, const PTGAME_BET_CANCEL& request) = 0;
    virtual void cancel_bet_part(GameSession& session, const PTGAME_BET_CANCEL_PART& request) = 0;
    // The session is closing; drop its seat and anything it held.
    virtual void session_closed(GameSession& session) = 0;
};

class DefaultTables : public TableHooks {
  public:
    std::vector<LobbyTable> lobby() override;
    int32_t table_in(GameSession& session, uint8_t table_no) override;
    int32_t table_out(GameSession& session, uint8_t table_no) override;
    bool seated_at(const GameSession& session, uint8_t table_no) const override;
    void bet(GameSession& session, const PTGAME_BET& request) override;
    void cancel_bets(GameSession& session, const PTGAME_BET_CANCEL& request) override;
    void cancel_bet_part(GameSession& session, const PTGAME_BET_CANCEL_PART& request) override;
    void session_closed(GameSession& session) override;

  private:
    std::map<const GameSession*, uint8_t> seats_;
};

// What one settled coup meant for one bettor.
struct SettledBet {
    int64_t account_id = 0;
    std::string name;
    int64_t staked = 0;
    int64_t credited = 0;  // the stakes back and the winnings (nAlterPoint)
    int64_t points_after = 0;
};

// The services that follow the tables' settlements (the events, the ticker's big wins).
class CoupWatcher {
  public:
    virtual ~CoupWatcher() = default;
    // After the settlement is stored and its players are told.
    virtual void coup_settled(uint8_t table_no, int64_t coup_id,
                              const std::vector<SettledBet>& bets) = 0;
};

struct ServerContext {
    ServerSettings settings;
    AccountStore& store;
    WalletSimulator& wallet;
    TableHooks& tables;
    std::map<int64_t, GameSession*> logged_in;  // account id -> its one connection
    // The services beside the tables; the requests of one that is missing are not served.
    ExchangeDesk* exchange = nullptr;
    EventDesk* events = nullptr;
    Marquee* marquee = nullptr;
    ShopService* shop = nullptr;
    std::vector<CoupWatcher*> coup_watchers = {};
};

}  // namespace bac::server
