// The drawing rules and the payout table checked against the published eight-deck figures by
// exact enumeration: every card sequence a coup can take, weighted by its probability when the
// cards come without replacement from a full shoe.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "game/Coup.h"
#include "game/Payout.h"
#include "game/Shoe.h"

namespace bac::server {
namespace {

// Values 0 (tens and faces) to 9 are all the drawing rules see.
constexpr int kValues = 10;

CardCode card_of_value(int v) {
    return make_card(v == 0 ? 10 : v, 0);
}

class PrefixSource final : public CardSource {
  public:
    explicit PrefixSource(const std::vector<CardCode>& cards) : m_cards(cards) {}
    std::optional<CardCode> next() override {
        if (m_next == m_cards.size()) {
            return std::nullopt;
        }
        return m_cards[m_next++];
    }

  private:
    const std::vector<CardCode>& m_cards;
    std::size_t m_next = 0;
};

struct Odds {
    double player = 0, banker = 0, tie = 0;
    // Expected return per point staked on Player, Banker (with and without commission), Tie.
    double ev_player = 0, ev_banker = 0, ev_banker_no_commission = 0, ev_tie = 0;
};

constexpr Money kStake = 100;  // 0.95 and 0.5 of it are whole

// Return per point staked on a position; the payout table is per position, so one call can
// stake every position at once.
double ev_of(const Payout& p, int position) {
    return static_cast<double>(p.credit[position] - kStake) / kStake;
}

void enumerate(std::vector<CardCode>& prefix, std::array<int, kValues>& counts, int left,
               double weight, Odds& odds) {
    PrefixSource source(prefix);
    if (std::optional<Coup> coup = deal_coup(source)) {
        (coup->winner == Winner::Player   ? odds.player
         : coup->winner == Winner::Banker ? odds.banker
                                          : odds.tie) += weight;
        const Stakes all{kStake, kStake, kStake, kStake, kStake};
        const Payout with = settle_stakes(all, *coup, CommissionType::Commission);
        const Payout without = settle_stakes(all, *coup, CommissionType::NoCommission);
        odds.ev_player += weight * ev_of(with, kPosPlayer);
        odds.ev_banker += weight * ev_of(with, kPosBanker);
        odds.ev_banker_no_commission += weight * ev_of(without, kPosBanker);
        odds.ev_tie += weight * ev_of(with, kPosTie);
        return;
    }
    for (int v = 0; v < kValues; ++v) {
        if (counts[v] == 0) {
            continue;
        }
        const double w = weight * counts[v] / left;
        --counts[v];
        prefix.push_back(card_of_value(v));
        enumerate(prefix, counts, left - 1, w, odds);
        prefix.pop_back();
        ++counts[v];
    }
}

TEST(CoupOdds, EightDeckEnumerationMatchesPublishedFigures) {
    std::array<int, kValues> counts{};
    counts[0] = 4 * kSuits * kShoeDecks;
    for (int v = 1; v < kValues; ++v) {
        counts[v] = kSuits * kShoeDecks;
    }
    std::vector<CardCode> prefix;
    Odds odds;
    enumerate(prefix, counts, kShoeSize, 1.0, odds);

    EXPECT_NEAR(odds.player + odds.banker + odds.tie, 1.0, 1e-12);
    EXPECT_NEAR(odds.banker, 0.458597, 5e-7);
    EXPECT_NEAR(odds.player, 0.446247, 5e-7);
    EXPECT_NEAR(odds.tie, 0.095156, 5e-7);
    // House edges in per cent, as published to four decimals.
    EXPECT_NEAR(-100 * odds.ev_banker, 1.0579, 5e-5);
    EXPECT_NEAR(-100 * odds.ev_player, 1.2351, 5e-5);
    EXPECT_NEAR(-100 * odds.ev_tie, 14.3596, 5e-5);
    EXPECT_NEAR(-100 * odds.ev_banker_no_commission, 1.4581, 5e-5);
}

// Pairs look at ranks, not values, and only at a hand's first two cards, so they get their own
// enumeration over the thirteen ranks of those two cards; every other card is a ten.
class PaddedSource final : public CardSource {
  public:
    explicit PaddedSource(std::vector<CardCode> cards) : m_cards(std::move(cards)) {}
    std::optional<CardCode> next() override {
        return m_next < m_cards.size() ? m_cards[m_next++] : make_card(10, 2);
    }

  private:
    std::vector<CardCode> m_cards;
    std::size_t m_next = 0;
};

TEST(CoupOdds, PairAtElevenToOneHasPublishedEdge) {
    const int per_rank = kSuits * kShoeDecks;
    const CardCode ten = make_card(10, 2);
    for (int position : {kPosPlayerPair, kPosBankerPair}) {
        double ev = 0;
        for (int r1 = 1; r1 <= kRanks; ++r1) {
            for (int r2 = 1; r2 <= kRanks; ++r2) {
                const double w = static_cast<double>(per_rank) / kShoeSize *
                                 (r1 == r2 ? per_rank - 1 : per_rank) / (kShoeSize - 1);
                const CardCode a = make_card(r1, 0), b = make_card(r2, 1);
                PaddedSource source(position == kPosPlayerPair
                                        ? std::vector<CardCode>{a, ten, b, ten}
                                        : std::vector<CardCode>{ten, a, ten, b});
                std::optional<Coup> coup = deal_coup(source);
                ASSERT_TRUE(coup.has_value());
                Stakes stakes{};
                stakes[position] = kStake;
                ev += w * ev_of(settle_stakes(stakes, *coup, CommissionType::Commission), position);
            }
        }
        EXPECT_NEAR(-100 * ev, 10.3614, 5e-5) << "position " << position;
    }
}

}  // namespace
}  // namespace bac::server
