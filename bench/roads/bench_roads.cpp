// A full scoreboard rebuild as the scoreboard panel does it for one new history: every view
// parses the text and replays it (big road, bead plate, the three derived roads). The baseline
// is the grids' Init alone, the floor any rebuild pays. "allocs" counts heap allocations per
// rebuild and must stay 0.

#include <benchmark/benchmark.h>
#include <random>
#include <string>

#include "roads/BResultHistory.h"
#include "roads/DerivedRoad.h"
#include "roads/ScoreboardText.h"
#include "support/AllocationCounter.h"


namespace {

using namespace bac;
using namespace bac::roads;

// 100 codes with real odds, pairs and ties: a full 200-byte scoreboard field.
std::string full_shoe() {
    std::mt19937 rng(7);
    std::discrete_distribution<int> group({446, 95, 458});
    std::uniform_int_distribution<int> offset(0, 3);
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += std::to_string(1 + 4 * group(rng) + offset(rng)) + "|";
    }
    return text;
}

struct Boards {
    BResultHistory big;
    BResultHistory bead;
    DerivedRoad road1{kChana1Rule};
    DerivedRoad road2{kChana2Rule};
    DerivedRoad road3{kChana3Rule};
};

void rebuild(Boards& b, const std::string& text) {
    ScoreCodes codes;
    if (parse_scoreboard_text(text, codes) == ScoreboardError::None) {
        b.big.Init();
        for (int code : codes) {
            b.big.AddHistory(code);
        }
    }
    if (parse_scoreboard_text(text, codes) == ScoreboardError::None) {
        b.bead.Init();
        for (int code : codes) {
            b.bead.AddBeadHistory(code);
        }
    }
    b.road1.Rebuild(text);
    b.road2.Rebuild(text);
    b.road3.Rebuild(text);
}

void BM_FullRebuild(benchmark::State& state) {
    const std::string text = full_shoe();
    static Boards boards;
    const std::size_t before = allocation_count();
    for (auto _ : state) {
        rebuild(boards, text);
        benchmark::DoNotOptimize(boards);
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocation_count() - before),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullRebuild);

void BM_BaselineInitOnly(benchmark::State& state) {
    static Boards boards;
    for (auto _ : state) {
        boards.big.Init();
        boards.bead.Init();
        for (DerivedRoad* r : {&boards.road1, &boards.road2, &boards.road3}) {
            r->bHistory.Init();
            r->bShowChanaHistory.Init();
        }
        benchmark::DoNotOptimize(boards);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineInitOnly);

}  // namespace

BENCHMARK_MAIN();
