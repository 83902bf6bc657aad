#pragma once
// One table as the server runs it: the game engine, the channel through which its
// announcements reach the players and the store, its timer, the stored coup it deals, and the
// sessions seated there. The runner owns the tables; the channel, the bet desk and the seating
// each work on the parts they are handed.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

#include "game/GameTable.h"
#include "server/tables/TableChannel.h"

namespace bac::server {

class GameSession;
// The table's Asio timer, defined where the runner arms it.
struct TableTimer;

// Milliseconds on the server clock; steady and monotonic.
using TableClock = std::function<std::int64_t()>;

struct Table {
    // Both defined beside the timer.
    Table(const TableSettings& settings, const RoundSettings& round,
          std::unique_ptr<RandomSource> rng, const TableChannel::Links& links);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    std::uint8_t number() const { return static_cast<std::uint8_t>(game.settings().table_no); }

    TableChannel channel;
    GameTable game;
    // Armed at the game's next deadline (nullptr when the tables are polled, in tests).
    std::unique_ptr<TableTimer> timer;
    std::int64_t armed_ms = GameTable::kNever;
    // The stored coup whose betting is open or whose deal runs; 0 when there is none (before the
    // first bet start, and while the table is paused).
    std::int64_t coup_id = 0;
    // While the game is held because the store refused a write: when to try again, and since when.
    std::int64_t retry_due_ms = GameTable::kNever;
    std::int64_t paused_since_ms = 0;
    std::set<GameSession*> seated;
};

}  // namespace bac::server
