// The table's hot paths, each beside a baseline of the same size measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "game/GameTable.h"

namespace bac::server {
namespace {

// A new shoe: 416 cards shuffled with unbiased draws from OpenSSL, then the burn.
void BM_ShoeShuffleCrypto(benchmark::State& state) {
    CryptoRandom rng;
    Shoe shoe;
    for (auto _ : state) {
        shoe.shuffle(rng);
        benchmark::DoNotOptimize(shoe.remaining());
    }
}
BENCHMARK(BM_ShoeShuffleCrypto);

void BM_ShoeShuffleSeeded(benchmark::State& state) {
    SeededRandom rng(1);
    Shoe shoe;
    for (auto _ : state) {
        shoe.shuffle(rng);
        benchmark::DoNotOptimize(shoe.remaining());
    }
}
BENCHMARK(BM_ShoeShuffleSeeded);

// Baseline: the standard library's shuffle of the same 416 bytes with the same engine.
void BM_BaselineStdShuffle(benchmark::State& state) {
    std::mt19937_64 engine(1);
    std::vector<CardCode> cards = ordered_shoe_cards();
    for (auto _ : state) {
        std::shuffle(cards.begin(), cards.end(), engine);
        benchmark::DoNotOptimize(cards.data());
    }
}
BENCHMARK(BM_BaselineStdShuffle);

// One coup dealt and announced fields derived, from a shoe that is renewed when it runs low.
void BM_DealCoup(benchmark::State& state) {
    SeededRandom rng(2);
    Shoe shoe;
    shoe.shuffle(rng);
    struct Source final : CardSource {
        Shoe* shoe;
        std::optional<CardCode> next() override {
            auto c = shoe->draw();
            return c ? std::optional<CardCode>(c->code) : std::nullopt;
        }
    } source;
    source.shoe = &shoe;
    for (auto _ : state) {
        if (shoe.remaining() < 6) {
            state.PauseTiming();
            shoe.shuffle(rng);
            state.ResumeTiming();
        }
        std::optional<Coup> coup = deal_coup(source);
        benchmark::DoNotOptimize(result_code(*coup));
        benchmark::DoNotOptimize(wire_cards(*coup));
    }
}
BENCHMARK(BM_DealCoup);

// A whole round at a table of N bettors: bets, the deal and the settlement with its winner list.
struct QuietSink : TableSink {
    Money credited = 0;
    void on_coup_settled(const GameTable&, const CoupSettlement& s) override {
        for (const BettorSettlement& b : s.bettors) {
            credited += b.payout.alter;
        }
    }
};

void BM_TableRound(benchmark::State& state) {
    const int bettors = static_cast<int>(state.range(0));
    QuietSink sink;
    RoundSettings round;
    round.shuffle_seconds = 0;
    GameTable table({}, round, make_random_source(3), sink);
    table.start(0);
    std::int64_t now = 0;
    auto step = [&] {
        now = table.next_deadline_ms();
        table.advance(now);
    };
    for (auto _ : state) {
        while (table.phase() != TablePhase::BetTime) {
            step();
        }
        for (int id = 0; id < bettors; ++id) {
            Stakes amounts{};
            amounts[id % 2 ? kPosPlayer : kPosBanker] = 100 + id;
            amounts[kPosTie] = 100;
            table.place_bet(now, id, "bettor", 1'000'000, amounts);
        }
        while (table.phase() != TablePhase::CalcWait) {
            step();
        }
    }
    benchmark::DoNotOptimize(sink.credited);
    state.SetItemsProcessed(state.iterations() * bettors);
}
BENCHMARK(BM_TableRound)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace bac::server

BENCHMARK_MAIN();
