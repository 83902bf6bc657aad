#pragma once
// The bets and cancels of the players at a table: the table's rules decide, the store books the
// accepted change with its ledger row, and the player is answered with the points it holds. A
// change the store refuses pauses the table (TableChannel::pause), whose coup is then refunded
// whole, so the table and the store never part.

#include "game/GameTable.h"
#include "protocol/TableRecords.h"
#include "server/AccountStore.h"
#include "server/tables/CoupStore.h"
#include "server/tables/Table.h"

namespace bac::server {

class GameSession;

class BetDesk {
  public:
    BetDesk(AccountStore& store, CoupStore& coups, TableClock clock)
        : store_(store), coups_(coups), clock_(std::move(clock)) {}

    // Each answers the session; t is the table it sits at, which the request names.
    void bet(GameSession& session, Table& t, const PTGAME_BET& req);
    void cancel(GameSession& session, Table& t);
    void cancel_part(GameSession& session, Table& t, const PTGAME_BET_CANCEL_PART& req);

  private:
    // Books a stake change the table has made; nullopt, with the table paused, when the store
    // refused it.
    std::optional<Money> book(Table& t, int64_t id, Money delta, const Stakes& stakes_after);
    // Books an accepted cancel (the reply turns into a refusal when the store refused); the
    // points the answer shows.
    Money book_cancel(Table& t, const Account& account, CancelReply& reply);

    AccountStore& store_;
    CoupStore& coups_;
    TableClock clock_;
};

}  // namespace bac::server
