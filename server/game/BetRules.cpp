/*
 * Decides whether a bet or a cancellation may go ahead and gives the text for the resulting
 * BetCode. The checks hold no state and change nothing: stakes, balance and limits are passed in,
 * and the caller does the booking after Accepted. Each check returns at the first reason to
 * refuse, so the order of the tests decides which code is reported when several apply.
 */
#include "game/BetRules.h"

namespace bac::server {

std::string_view bet_code_text(BetCode code) {
    switch (code) {
        case BetCode::Accepted:
            return "";
        case BetCode::NotBettingTime:
            return "Betting time is over.";
        case BetCode::NotEnoughPoints:
            return "DO not have enough BP.";
        case BetCode::BadAmount:
            return "Invalid betting money.";
        case BetCode::OverLimit:
            return "Exceeded maximum betting money..";
        case BetCode::PlayerAndBanker:
            return "Player and Banker cannot both be bet.";
        case BetCode::NothingToCancel:
            return "No bet to cancel.";
        case BetCode::TablePaused:
            return "Table paused: bets cannot be stored now.";
        case BetCode::TooFast:
            return "Too many bets at once. Try again.";
    }
    return "Refused.";
}

BetCode check_bet(bool betting_open, Money balance, const Stakes& stakes, const Stakes& amounts,
                  const TableLimits& limits) {
    if (!betting_open) {
        return BetCode::NotBettingTime;
    }
    bool any = false;
    // Negative amounts have to go first, since one could otherwise offset a positive amount in the
    // sum: 500 and -400 would count as 100.
    for (int i = 0; i < kPositions; ++i) {
        if (amounts[i] < 0) {
            return BetCode::BadAmount;
        }
        any = any || amounts[i] > 0;
    }
    if (!any) {
        return BetCode::BadAmount;
    }
    Money total = 0;
    for (Money a : amounts) {
        // Amounts are unchecked here; a sum beyond int64 is more than any balance.
        if (__builtin_add_overflow(total, a, &total)) {
            return BetCode::NotEnoughPoints;
        }
    }
    if (total > balance) {
        return BetCode::NotEnoughPoints;
    }
    // Subtracting the stake from the limit, rather than adding the amount to the stake, keeps a
    // huge amount from overflowing. With max_bet 1000 a side position takes 100, so on a stake of
    // 70 a further 30 passes and 31 is refused.
    for (int i = 0; i < kPositions; ++i) {
        if (amounts[i] > limits.position_limit(i) - stakes[i]) {
            return BetCode::OverLimit;
        }
    }
    // Old and new stakes count together, so a Banker bet is refused while an earlier Player stake
    // stands.
    const bool player = stakes[kPosPlayer] > 0 || amounts[kPosPlayer] > 0;
    const bool banker = stakes[kPosBanker] > 0 || amounts[kPosBanker] > 0;
    if (player && banker) {
        return BetCode::PlayerAndBanker;
    }
    return BetCode::Accepted;
}

BetCode check_cancel(bool betting_open, const Stakes& stakes) {
    if (!betting_open) {
        return BetCode::NotBettingTime;
    }
    for (Money s : stakes) {
        if (s > 0) {
            return BetCode::Accepted;
        }
    }
    return BetCode::NothingToCancel;
}

BetCode check_cancel_part(bool betting_open, const Stakes& stakes, int position, Money amount) {
    if (!betting_open) {
        return BetCode::NotBettingTime;
    }
    // No such position, or no amount that could lie there: nothing of the bettor's to take back.
    if (position < 0 || position >= kPositions || amount <= 0 || amount > stakes[position]) {
        return BetCode::NothingToCancel;
    }
    return BetCode::Accepted;
}

}  // namespace bac::server
