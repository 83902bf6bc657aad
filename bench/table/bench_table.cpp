// One frame at the table while a coup is dealt: the frame loop's update (behaviours, tweens,
// countdown) and, where the window backend is built, the software render of the whole table.
// Rounds with both third cards repeat every 18 s, so the 600 frames (10 s) cover the deal
// moves, turn-overs and squeezes. The baseline is the same frame at an idle table. Each run
// reports the median and the 99th percentile of the 600 frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessEnv.h"
#include "roads/RoadComponents.h"
#include "table/BRoom.h"
#include "table/TableComponents.h"
#include "ui/UiComponents.h"
#ifdef BAC_BENCH_WINDOW
#include "platform/sdl/Window.h"
#include "support/SourcePath.h"
#endif

namespace {

using namespace bac;

struct Table {
    platform::HeadlessEnv env;
    BRoom* room = nullptr;
#ifdef BAC_BENCH_WINDOW
    std::unique_ptr<platform::sdl::Window> window;
#endif

    explicit Table(bool render) {
        ui::register_ui_components(env.registry);
        roads::register_road_components(env.registry);
        table::register_table_components(env.registry);
        env.load_file(test::source_path("assets/scene/room.json"));
        room = BRoom::Find(env.scene);
#ifdef BAC_BENCH_WINDOW
        if (render) {
            setenv("SDL_VIDEODRIVER", "dummy", 0);
            std::string error;
            window =
                platform::sdl::Window::open(env.scene, {.software = true, .hidden = true}, error);
            if (!window)
                std::fprintf(stderr, "no window: %s\n", error.c_str());
        }
#else
        (void)render;
#endif
        env.step(1.0 / 60);
        env.at("PanelRoom").set_active(true);
        PTGAME_HISTORY h;
        const char board[] = "1|9|9|5|12|1|1|9|2|10|9|9|1|5|1|9|";
        std::copy(board, board + sizeof(board) - 1, h.szScoreBoard.begin());
        room->SetRoomHistory(h);
        env.step(1.0 / 60);
    }
    void deal() {
        room->SetRoomBetEnd();
        PTGAME_PLAY_START p;
        p.sRemainCard = 300;
        p.cardInfo = {0x41, 0x13, 0x22, 0x33, 0x43, 0x52};
        p.byCutCard_seq = 5;
        room->SetRoomGamePlayStart(p);
    }
    void frame() {
        env.step(1.0 / 60);
#ifdef BAC_BENCH_WINDOW
        if (window)
            window->render();
#endif
    }
};

void report(benchmark::State& state, std::vector<double>& us) {
    std::sort(us.begin(), us.end());
    if (us.empty())
        return;
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void run(benchmark::State& state, bool dealing, bool render) {
    Table t(render);
    std::vector<double> us;
    us.reserve(600);
    int frame = 0;
    for (auto _ : state) {
        if (dealing && frame % (18 * 60) == 0)
            t.deal();
        const auto a = std::chrono::steady_clock::now();
        t.frame();
        const auto b = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(b - a).count());
        ++frame;
    }
    report(state, us);
}

void BM_IdleTableFrame(benchmark::State& s) {
    run(s, false, false);
}
void BM_DealFrame(benchmark::State& s) {
    run(s, true, false);
}
BENCHMARK(BM_IdleTableFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DealFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);
#ifdef BAC_BENCH_WINDOW
void BM_IdleTableFrameRendered(benchmark::State& s) {
    run(s, false, true);
}
void BM_DealFrameRendered(benchmark::State& s) {
    run(s, true, true);
}
BENCHMARK(BM_IdleTableFrameRendered)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DealFrameRendered)->Iterations(600)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
