/*
 * Follows a coup from the deal, where it sits in dealing_, to the front of coups_ once revealed.
 * open_coup finds it in either place, so the settlement may come before or after Reveal.
 */
#include "table/CoupHistory.h"

#include "table/BetCheck.h"

namespace bac::table {

std::int64_t Coup::staked() const {
    std::int64_t sum = 0;
    if (stakes)
        for (std::int64_t s : *stakes)
            sum = saturating_add(sum, s);
    return sum;
}

void CoupHistory::Begin(const PTGAME_PLAY_START& play, std::optional<Coup::Stakes> stakes) {
    Close();
    Coup coup;
    coup.round = last_round_ + 1;
    coup.cards = play.cardInfo;
    coup.player_point = play.byPlayerLastPoint;
    coup.banker_point = play.byBankerLastPoint;
    coup.result = play.result;
    coup.stakes = stakes;
    dealing_ = coup;
    round_pending_ = true;
}

Coup* CoupHistory::open_coup() {
    if (dealing_)
        return &*dealing_;
    if (front_open_ && !coups_.empty())
        return &coups_.front();
    return nullptr;
}

void CoupHistory::Settled(std::int64_t returned) {
    if (Coup* c = open_coup()) {
        c->returned = returned;
        ++version_;
    }
}

void CoupHistory::Reveal() {
    // A second call finds nothing in dealing_ and returns, so Close can call this whether or not
    // the result was shown.
    if (!dealing_)
        return;
    push(std::move(*dealing_));
    dealing_.reset();
    front_open_ = true;
}

void CoupHistory::Close() {
    Reveal();
    front_open_ = false;
}

void CoupHistory::Round(int round) {
    last_round_ = round;
    // One count numbers one coup. After Round(7) the next Begin gives 8 provisionally; a repeated
    // count then changes last_round_ but no coup.
    if (!round_pending_)
        return;
    round_pending_ = false;
    if (dealing_)
        dealing_->round = round;
    else if (!coups_.empty())
        coups_.front().round = round;
    ++version_;
}

void CoupHistory::NewShoe() {
    last_round_ = 0;
}

void CoupHistory::Clear() {
    coups_.clear();
    dealing_.reset();
    front_open_ = false;
    round_pending_ = false;
    last_round_ = 0;
    ++version_;
}

void CoupHistory::push(Coup coup) {
    coups_.push_front(std::move(coup));
    // New coups enter at the front, so the one dropped at the back is the oldest.
    if (coups_.size() > kMaxCoups)
        coups_.pop_back();
    ++version_;
}

}  // namespace bac::table
