#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/BetRules.h"
#include "game/Coup.h"
#include "game/Shoe.h"

namespace bac::server {

enum class SqueezeType : std::uint8_t {
    Squeeze = BetProtocol::DEF_TABLE_SQUEEZE,
    NoSqueeze = BetProtocol::DEF_TABLE_NO_SQUEEZE,
};

enum class TablePhase : std::uint8_t {
    Shuffle = BetProtocol::DEF_GAMESTATE_SHUFFLE,
    BetTime = BetProtocol::DEF_GAMESTATE_BETTIME,
    BetTimeEnd = BetProtocol::DEF_GAMESTATE_BETTIME_END,
    Playing = BetProtocol::DEF_GAMESTATE_PLAYING,
    GameEnd = BetProtocol::DEF_GAMESTATE_GAMEEND,
    CalcWait = BetProtocol::DEF_GAMESTATE_CALC_WAIT,
};

inline constexpr int kTableCount = 10;

struct TableSettings {
    int table_no = 1;
    CommissionType commission = CommissionType::Commission;
    SqueezeType squeeze = SqueezeType::Squeeze;
    TableLimits limits{100, 10'000};
};

// Durations of the phases, in seconds. pace scales every pause after betting (bet end to play
// start, the deal, the result display, the settlement pause); below 1 it cuts into the client's
// animations and is meant for bots and tests.
struct RoundSettings {
    double bet_seconds = 15.0;
    double shuffle_seconds = 5.0;
    double pace = 1.0;
    // Gives the client's countdown time to close and the card panel time to be made.
    double bet_end_seconds = 1.0;
    // From the client's result display to the settlement: the winners list comes 2 s after the
    // result and stays 5 s; the chips fly 1 s after the final bet result for 3 s.
    double result_seconds = 7.0;
    double settle_seconds = 1.0;
    // Table totals go out at most this often, since the client takes one message per frame.
    int alarm_interval_ms = 250;
    int cut_card_from_end = kDefaultCutCardFromEnd;
};

// The ten tables: a mix of commission and squeeze types over three ranges of limits.
std::vector<TableSettings> default_tables();

// Why the settings cannot run a table, or nullopt when they can.
std::optional<std::string> validate(const TableSettings& table);
std::optional<std::string> validate(const RoundSettings& round);

// How long the client's deal of this coup takes until its result display starts.
std::int64_t deal_display_ms(const Coup& coup);
// From one bet start to the next when the coup draws one third card.
std::int64_t typical_round_ms(const RoundSettings& round);

}  // namespace bac::server
