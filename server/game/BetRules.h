#pragma once

#include <cstdint>
#include <string_view>

#include "game/Payout.h"

namespace bac::server {

// nResult of the bet and cancel answers. 1, 2 and 3 are what the client knows; the others are
// further refusals it shows through the error text.
enum class BetCode : std::int32_t {
    Accepted = 1,
    NotBettingTime = 2,
    NotEnoughPoints = 3,
    BadAmount = 4,
    OverLimit = 5,
    PlayerAndBanker = 6,
    NothingToCancel = 7,
    // The table cannot store bets now (its store refuses writes); it deals again by itself.
    TablePaused = 8,
    // More bets and cancels than one connection may send in a second.
    TooFast = 9,
};

// The error text that goes with a refusal ("" when accepted).
std::string_view bet_code_text(BetCode code);

struct TableLimits {
    Money min_bet = 0;
    Money max_bet = 0;

    // Player and Banker take up to max_bet per coup; the side positions a tenth of it.
    Money position_limit(int position) const {
        return position == kPosPlayer || position == kPosBanker ? max_bet : max_bet / 10;
    }
};

// Whether a bettor holding `stakes` this coup may add `amounts`, with `balance` points left. The
// amounts add to the stakes; none may be negative and at least one must be positive.
BetCode check_bet(bool betting_open, Money balance, const Stakes& stakes, const Stakes& amounts,
                  const TableLimits& limits);

// Cancelling every stake: only while betting is open and only when a stake exists.
BetCode check_cancel(bool betting_open, const Stakes& stakes);

// Taking back `amount` from one position: a valid position and a positive amount no larger than
// the stake there; anything else is nothing to cancel.
BetCode check_cancel_part(bool betting_open, const Stakes& stakes, int position, Money amount);

}  // namespace bac::server
