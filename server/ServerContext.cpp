/*
 * Seats sessions at ten fixed tables where nothing is dealt. The seats sit in one map from session
 * to table number: table_in() sets an entry, table_out() and session_closed() remove it, and
 * seated_at() reads it. Bets and cancels only write a debug line and send nothing.
 */
#include "server/ServerContext.h"

#include <spdlog/spdlog.h>

#include "server/GameSession.h"

namespace bac::server {

std::vector<LobbyTable> DefaultTables::lobby() {
    std::vector<LobbyTable> tables;
    for (uint8_t n = 1; n <= 10; ++n) {
        // Table 7, for example, gets commission 1, squeeze 2 and bets from 1000 to 100000.
        LobbyTable t;
        t.table_no = n;
        t.commission_type = n % 2 == 1 ? 1 : 2;
        t.squeeze_type = (n - 1) / 2 % 2 == 0 ? 1 : 2;
        t.min_bet = n <= 4 ? 100 : n <= 7 ? 1000 : 10000;
        t.max_bet = t.min_bet * 100;
        tables.push_back(t);
    }
    return tables;
}

int32_t DefaultTables::table_in(GameSession& session, uint8_t table_no) {
    if (table_no < 1 || table_no > 10) {
        return 0;
    }
    // Assignment replaces the seat the session had, so it holds one at most.
    seats_[&session] = table_no;
    return 1;
}

int32_t DefaultTables::table_out(GameSession& session, uint8_t table_no) {
    auto it = seats_.find(&session);
    if (it == seats_.end() || it->second != table_no) {
        return 0;
    }
    seats_.erase(it);
    return 1;
}

bool DefaultTables::seated_at(const GameSession& session, uint8_t table_no) const {
    auto it = seats_.find(&session);
    return it != seats_.end() && it->second == table_no;
}

void DefaultTables::bet(GameSession& session, const PTGAME_BET& request) {
    spdlog::debug("game connection {}: bet at table {} not served here", session.id(),
                  request.byTableNo);
}

void DefaultTables::cancel_bets(GameSession& session, const PTGAME_BET_CANCEL& request) {
    spdlog::debug("game connection {}: cancel at table {} not served here", session.id(),
                  request.byTableNo);
}

void DefaultTables::cancel_bet_part(GameSession& session, const PTGAME_BET_CANCEL_PART& request) {
    spdlog::debug("game connection {}: partial cancel at table {} not served here", session.id(),
                  request.byTableNo);
}

void DefaultTables::session_closed(GameSession& session) {
    // The key is the session's address, which a later session may get again.
    seats_.erase(&session);
}

}  // namespace bac::server
