#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <numeric>
#include <vector>

#include "game/RandomSource.h"
#include "game/Shoe.h"

namespace bac::server {
namespace {

class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::deque<std::uint64_t> values) : m_values(std::move(values)) {}
    std::uint64_t next_u64() override {
        std::uint64_t v = m_values.front();
        m_values.pop_front();
        return v;
    }
    std::size_t left() const { return m_values.size(); }

  private:
    std::deque<std::uint64_t> m_values;
};

TEST(RandomSource, RejectsTheBiasedLowValues) {
    // 2^64 mod 3 = 1: the draw 0 would make 0 likelier than 1 and 2.
    ScriptedRandom small({0, 7});
    EXPECT_EQ(small.uniform_below(3), 1u);
    EXPECT_EQ(small.left(), 0u);

    // For 2^63 + 1, every value below 2^63 - 1 is rejected; plain modulo would return 5.
    const std::uint64_t big = (1ULL << 63) + 1;
    ScriptedRandom large({5, ~0ULL});
    EXPECT_EQ(large.uniform_below(big), (1ULL << 63) - 2);

    ScriptedRandom unused({});
    EXPECT_EQ(unused.uniform_below(1), 0u);
}

TEST(RandomSource, SeedsAndStreamsAreReproducibleAndDistinct) {
    auto a = make_random_source(42, 1), b = make_random_source(42, 1),
         c = make_random_source(42, 2);
    std::uint64_t x = a->next_u64();
    EXPECT_EQ(x, b->next_u64());
    EXPECT_NE(x, c->next_u64());
    // The unseeded source is OpenSSL's and simply has to deliver.
    auto crypto = make_random_source(std::nullopt);
    EXPECT_NE(crypto->next_u64(), crypto->next_u64());
}

// Where each of 16 items lands after a shuffle: with a fair shuffle every (item, place) cell is
// equally likely, so the counts must pass a chi-square test.
TEST(Shoe, FisherYatesPlacesUniformly) {
    constexpr int n = 16;
    constexpr int trials = 32'000;
    SeededRandom rng(20240601);
    std::vector<std::vector<int>> counts(n, std::vector<int>(n, 0));
    std::vector<int> items(n);
    for (int t = 0; t < trials; ++t) {
        std::iota(items.begin(), items.end(), 0);
        fisher_yates(std::span<int>(items), rng);
        for (int place = 0; place < n; ++place) {
            ++counts[items[place]][place];
        }
    }
    const double expected = static_cast<double>(trials) / n;
    double chi2 = 0;
    for (const auto& row : counts) {
        for (int c : row) {
            chi2 += (c - expected) * (c - expected) / expected;
        }
    }
    // 225 degrees of freedom; 296 is the 0.1 % upper point. A shuffle that never leaves an item
    // in place (j drawn below i) or swaps with any place (j below n) lands far above it.
    EXPECT_LT(chi2, 296.0);
}

TEST(Shoe, HoldsEightFullDecksAfterTheBurn) {
    SeededRandom rng(7);
    Shoe shoe;
    shoe.shuffle(rng);
    ASSERT_EQ(shoe.burned().size(), 1u + burn_count(shoe.burned().front()));
    EXPECT_EQ(shoe.remaining() + shoe.burned().size(), static_cast<std::size_t>(kShoeSize));

    std::map<CardCode, int> seen;
    for (CardCode c : shoe.burned()) {
        ++seen[c];
    }
    while (auto card = shoe.draw()) {
        ++seen[card->code];
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kDeckSize));
    for (const auto& [code, count] : seen) {
        EXPECT_TRUE(is_card(code));
        EXPECT_EQ(count, kShoeDecks) << std::hex << int(code);
    }
}

TEST(Shoe, BurnsTheFirstCardsValue) {
    const std::vector<std::pair<int, std::size_t>> cases = {
        {1, 2}, {5, 6}, {9, 10}, {10, 11}, {13, 11}};
    for (const auto& [rank, burned] : cases) {
        std::vector<CardCode> cards(40, make_card(2, 0));
        cards[0] = make_card(rank, 3);
        cards[burned] = make_card(7, 1);
        Shoe shoe;
        shoe.load(cards);
        EXPECT_EQ(shoe.burned().size(), burned) << "rank " << rank;
        EXPECT_EQ(shoe.draw()->code, make_card(7, 1)) << "rank " << rank;
    }
}

TEST(Shoe, CutCardComesOutOnceSixteenFromTheEnd) {
    std::vector<CardCode> cards(40, make_card(2, 0));
    cards[0] = make_card(1, 0);  // burns one more
    Shoe shoe(16);
    shoe.load(cards);
    int cut_at = -1, drawn = 0;
    while (auto card = shoe.draw()) {
        if (card->cut_before) {
            EXPECT_EQ(cut_at, -1) << "cut card came out twice";
            cut_at = drawn;
            EXPECT_EQ(shoe.remaining(), 15u);
        }
        ++drawn;
    }
    EXPECT_EQ(cut_at, 38 - 16);
    EXPECT_TRUE(shoe.cut_card_out());
    EXPECT_FALSE(shoe.draw().has_value());
}

TEST(Shoe, RefusesACutCardTooCloseToAnEnd) {
    EXPECT_THROW(Shoe(kMinCutCardFromEnd - 1), std::invalid_argument);
    EXPECT_THROW(Shoe(kMaxCutCardFromEnd + 1), std::invalid_argument);
}

}  // namespace
}  // namespace bac::server
