#pragma once
// Who sits at which table and who is logged in: the seats of the sessions, and the sending of a
// table's messages to the players seated there, of lobby updates to the players in the lobby,
// and of a message to one account's connection.

#include <cstdint>
#include <map>
#include <span>

#include "game/GameTable.h"
#include "server/ServerContext.h"
#include "server/tables/Table.h"

namespace bac::server {

class Seating {
  public:
    // Who is logged in, for the lobby updates and the messages to one account.
    void bind(ServerContext& context) { ctx_ = &context; }
    ServerContext* context() const { return ctx_; }

    // The table the session sits at, or nullptr.
    Table* seat_of(const GameSession& session) const;
    // Seats the session at t, leaving any other table.
    void sit(GameSession& session, Table& t);
    // Frees the session's seat, if it has one.
    void leave(GameSession& session);

    void send_to_table(const Table& t, std::span<const std::uint8_t> body) const;
    // To the logged-in players who sit at no table: the lobby's updates, which only they see.
    void send_to_lobby(std::span<const std::uint8_t> body) const;
    // The connection on which the account is logged in, or nullptr.
    GameSession* session_of(BettorId id) const;

  private:
    ServerContext* ctx_ = nullptr;
    std::map<const GameSession*, Table*> seats_;
};

}  // namespace bac::server
