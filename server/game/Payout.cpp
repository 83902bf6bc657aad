/*
 * Works out what one bettor's stakes give back for a decided coup: settle_stakes fills a credit
 * per position, taking a Banker win from banker_credit, then sums the credits and marks each stake
 * as returned or lost.
 */
#include "game/Payout.h"

namespace bac::server {

namespace {

// Credit of a winning Banker stake.
Money banker_credit(Money stake, const Coup& coup, CommissionType commission) {
    // Multiplying before dividing drops the fraction only once: 150 wins 14250 / 100 = 142, a
    // credit of 292.
    if (commission == CommissionType::Commission) {
        return stake + stake * 95 / 100;
    }
    if (coup.banker.points() == 6) {
        return stake + stake / 2;
    }
    return stake * 2;
}

}  // namespace

Payout settle_stakes(const Stakes& stakes, const Coup& coup, CommissionType commission) {
    Payout out;
    const bool tie = coup.winner == Winner::Tie;
    out.credit[kPosPlayerPair] = coup.player_pair ? stakes[kPosPlayerPair] * 12 : 0;
    out.credit[kPosBankerPair] = coup.banker_pair ? stakes[kPosBankerPair] * 12 : 0;
    out.credit[kPosTie] = tie ? stakes[kPosTie] * 9 : 0;
    if (tie) {
        out.credit[kPosPlayer] = stakes[kPosPlayer];
        out.credit[kPosBanker] = stakes[kPosBanker];
    } else if (coup.winner == Winner::Player) {
        out.credit[kPosPlayer] = stakes[kPosPlayer] * 2;
    } else {
        out.credit[kPosBanker] = banker_credit(stakes[kPosBanker], coup, commission);
    }
    for (int i = 0; i < kPositions; ++i) {
        out.alter += out.credit[i];
        // A won or returned stake credits at least itself, even 1 point under commission (1 + 0),
        // so a zero credit means a loss.
        if (stakes[i] > 0) {
            out.final_result[i] = out.credit[i] > 0 ? 1 : -1;
        }
    }
    return out;
}

Money stake_sum(const Stakes& stakes) {
    Money sum = 0;
    for (Money s : stakes) {
        sum += s;
    }
    return sum;
}

}  // namespace bac::server
