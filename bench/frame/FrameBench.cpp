// Frame cost of the busiest screen that exists: update plus render with the software renderer
// at 1280 x 720, 600 frames, median and 99th percentile in milliseconds. Also the start-up to
// the first frame (window, fonts, sprite catalogue, scene) and the resident memory after it.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ClientScene.h"
#include "core/BBacaraGame.h"
#include "platform/Label.h"
#include "platform/ScrollView.h"
#include "platform/Sprite.h"
#include "platform/headless/HeadlessEnv.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SpriteCatalogue.h"
#include "platform/sdl/Window.h"
#include "support/SourcePath.h"
#include "table/BRoom.h"
#include "transport/CMarshal.h"
#include "ui/PopupMamager.h"

namespace {

using namespace bac::platform;

// Measures frame cost on the client's screens. Each benchmark makes a HeadlessEnv, opens a
// software-rendered window on its scene, fills the scene and then times it. The scene is either a
// synthetic crowd of nodes or the client's own screens fed with encoded records; the history and
// animated cases send further records on top. The frame cases end in measure_frames, which steps
// and renders 600 frames and reports through counters, while the start-up case times its single
// frame itself. The window must be open before the table screen is built, because that step
// configures the window's sprites and renderer.
long resident_kb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    // The prefix is 6 characters long, so the number is parsed from offset 6. atol skips the
    // padding and stops at the unit: "VmRSS:   20480 kB" gives 20480.
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    // Without a readable status file or a VmRSS line the result is 0, so the memory counter shows
    // 0 and the benchmark still completes.
    return 0;
}

// A table screen's worth of drawing: background, six cards, forty chips, the big road, bead
// plate and three derived roads full of marks, a dozen labels and an open pop-up.
void build_busy_scene(HeadlessEnv& env) {
    bac::app::register_client_components(env.registry);
    env.load_file(bac::test::source_path("assets/scene/popup.json"));
    Node& table = env.scene.create_root("PanelRoom");
    auto& back = table.add<Sprite>();
    back.set_sprite_name("table_back");
    back.set_size(1280, 720);
    const char* cards[] = {"spadeA", "heart10", "cloverK", "diamond7", "spade9", "back"};
    // Spread from x = -300 to 300 in steps of 120. Each card is turned 15 degrees further than the
    // last, from 0 to 75, so five of the six are drawn rotated.
    for (int i = 0; i < 6; ++i) {
        Node& c = table.add_child(fmt::format("objCard{}", i + 1));
        c.set_local_position({-300.0f + i * 120, 120, 0});
        c.set_local_rotation({0, i * 15.0f, 0});
        c.add<Sprite>().set_sprite_name(cards[i]);
    }
    const int chips[] = {100, 500, 1000, 5000, 10000};
    // Four rows of ten. Chip 27 is in column 7 of row 2, so it sits at (200, -80) and shows
    // chips[27 % 5], the 1000 chip.
    for (int i = 0; i < 40; ++i) {
        Node& c = table.add_child(fmt::format("chip{}", i));
        c.set_local_position({-500.0f + (i % 10) * 100, -40.0f - (i / 10) * 20, 0});
        auto& s = c.add<Sprite>();
        s.set_sprite_name(fmt::format("chip{}", chips[i % 5]));
        s.set_size(60, 60);
    }
    struct Road {
        const char* name;
        int cells, columns;
        float cell;
        Vec3 at;
        int first_mark;
    };
    // In every road the cell count is a multiple of the columns and gives six rows: 300 / 50, 102
    // / 17 and 396 / 66. Together they add 1590 sprites, far more than the cards and chips.
    for (const Road& r : {Road{"BBigLoad", 300, 50, 12, {-620, -150, 0}, 51},
                          Road{"BBradroad", 102, 17, 20, {-620, -240, 0}, 69},
                          Road{"BChana1Road", 396, 66, 9, {0, -240, 0}, 87},
                          Road{"BChana2Road", 396, 66, 9, {0, -300, 0}, 51},
                          Road{"BChana3Road", 396, 66, 9, {0, -355, 0}, 89}}) {
        Node& road = table.add_child(r.name);
        road.set_local_position(r.at);
        auto& layout = road.add<TableLayout>();
        layout.set_columns(r.columns);
        layout.set_cell_size(r.cell, r.cell);
        for (int i = 0; i < r.cells; ++i) {
            Node& cell = road.add_child(fmt::format("{:03}", i + 1));
            auto& s = cell.add<Sprite>();
            // Neighbouring cells alternate between two sprites: BBigLoad shows 051 and 052 in
            // turn.
            s.set_sprite_name(fmt::format("바카라_게임룸데이타01_{:03}", r.first_mark + i % 2));
            s.set_size(r.cell, r.cell);
        }
        // Runs once all cells are in place as children; the loop above gives them a size but no
        // position.
        layout.reposition();
    }
    for (int i = 0; i < 12; ++i) {
        Node& l = table.add_child(fmt::format("label{}", i));
        l.set_local_position({-560.0f + (i % 4) * 300, 330.0f - (i / 4) * 34, 0});
        l.add<Label>().set_text(fmt::format("베팅 {} : {:L} BP", i, 1000000 + i * 12345));
    }
    env.at("PanelPopupM")
        .get<bac::ui::PopupMamager>()
        ->Show(bac::ui::PopupMamager::POPUPTYPE::POPUPOK, "베팅 시간이 끝났습니다", 3600);
}

// The client's own table screen, built from its scene files as the client builds it: seated at
// a table whose shoe is far along, with the scoreboard panel open over it (five roads full).
void build_table_screen(HeadlessEnv& env, sdl::Window& window) {
    bac::app::register_client_components(env.registry);
    const std::string dir = bac::test::source_path("assets/scene/");
    for (const char* f :
         {"popup.json", "login.json", "qr.json", "lobby.json", "settings.json", "room.json"})
        env.load_file(dir + f);
    bac::app::connect_client(env.scene);
    window.sprites().register_sizes(env.scene);
    window.renderer().set_stacking(
        {bac::app::kClientStacking.begin(), bac::app::kClientStacking.end()});
    auto* game = bac::core::BBacaraGame::Inst(env.scene);
    env.step(1.0 / 60);
    // Records go in as encoded bytes, so the client handles them through its packet entry point.
    // One frame is stepped after each, before the next record is sent.
    auto serve = [&](const auto& rec) {
        game->ReceiveChannelPacket(bac::CMarshal::getByteFromObject(rec));
        env.step(1.0 / 60);
    };
    bac::PTTABLE_IN_RESULT in;
    in.byTableNo = 2;
    in.nResult = 1;
    serve(in);
    // No login takes place here, so the login page is switched off by hand and stays out of the
    // measured frames.
    env.at("PanelLoginPage").set_active(false);
    // Streaks, ties and pairs, as long as the record's text holds.
    bac::PTGAME_HISTORY h;
    // The same table number as in the entry result above, so the history belongs to the table just
    // joined.
    h.byTableNo = 2;
    h.byRound = 70;
    std::string board;
    // A fixed seed gives the same board in every run, which keeps results comparable.
    unsigned seed = 12345;
    while (true) {
        // Unsigned arithmetic wraps, as this generator needs. The code comes from the upper bits,
        // because the low bits of such a generator repeat quickly. The first draw is 54236, and
        // 54236 % 12 = 8 gives code 9.
        seed = seed * 1103515245u + 12345u;
        const int code = 1 + int((seed >> 16) % 12);
        const std::string item = fmt::format("{}|", code);
        // Stops while the text is still shorter than the field, so the copy below cannot run past
        // its end and at least one byte stays unwritten. Items are 2 or 3 bytes long ("9|" or
        // "12|") and go in whole or not at all.
        if (board.size() + item.size() >= h.szScoreBoard.size())
            break;
        board += item;
    }
    std::copy(board.begin(), board.end(), h.szScoreBoard.begin());
    serve(h);
    bac::BRoom::Find(env.scene)->InClickScoor(nullptr);
    env.step(1.0 / 60);
}

// 600 frames of update plus render; median and 99th percentile in milliseconds, and the
// medians of the two halves. before_frame(i) runs inside the update half of frame i.
void measure_frames(benchmark::State& state, HeadlessEnv& env, sdl::Window& window,
                    const std::function<void(int)>& before_frame = {}) {
    std::vector<double> ms, update, render;
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    // The benchmarks that come here register one iteration, so the body runs once and yields one
    // set of 600 samples.
    for (auto _ : state) {
        ms.clear();
        for (int i = 0; i < 600; ++i) {
            const auto t0 = Clock::now();
            if (before_frame)
                before_frame(i);
            env.step(1.0 / 60);
            update.push_back(since(t0));
            // Read anew after the update sample is stored, so that push_back is not charged to the
            // render half. The whole-frame time, taken from t0, does include it.
            const auto t1 = Clock::now();
            window.render();
            render.push_back(since(t1));
            ms.push_back(since(t0));
        }
    }
    // Sorts the caller's vector in place and takes the element at half its size: of 600 samples
    // index 300, the upper of the two middle ones. The vector must not be empty.
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["update_ms"] = median(update);
    state.counters["render_ms"] = median(render);
    state.counters["median_ms"] = median(ms);
    // Relies on the median call just above having sorted ms. For 600 frames the index is 594,
    // which leaves five samples beyond it.
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["quads"] = window.renderer().quads_drawn();
}

// Returns null after marking the benchmark as failed with the window's error text. The caller must
// then return before it builds a scene or enters the timing loop.
std::unique_ptr<sdl::Window> open_window(benchmark::State& state, HeadlessEnv& env,
                                         sdl::WindowOptions options = {.software = true}) {
    std::string error;
    auto window = sdl::Window::open(env.scene, options, error);
    if (!window)
        state.SkipWithError(error.c_str());
    return window;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        // The clock starts before the environment is made, so its construction and the opening of
        // the window count as start-up.
        const auto t0 = std::chrono::steady_clock::now();
        HeadlessEnv env;
        std::string error;
        auto window = sdl::Window::open(env.scene, sdl::WindowOptions{.software = true}, error);
        if (!window) {
            state.SkipWithError(error.c_str());
            return;
        }
        build_busy_scene(env);
        env.step(1.0 / 60);
        window->render();
        // Taken before the memory reading, so parsing /proc is not counted. The benchmark's own
        // time is longer, as it also covers that reading and the destruction of window and
        // environment at the end of the body.
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        state.counters["startup_ms"] = ms;
        state.counters["rss_MB"] = double(resident_kb()) / 1024.0;
    }
}
// One iteration only: start-up is a one-off cost, and the library would otherwise repeat the body
// to reach its minimum time.
BENCHMARK(BM_StartupToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BusyFrame(benchmark::State& state) {
    // Declared before the window that is opened on its scene, so it is destroyed after it.
    HeadlessEnv env;
    auto window = open_window(state, env);
    if (!window)
        return;
    build_busy_scene(env);
    measure_frames(state, env, *window);
}
BENCHMARK(BM_BusyFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TableFrame(benchmark::State& state) {
    HeadlessEnv env;
    auto window = open_window(state, env);
    if (!window)
        return;
    build_table_screen(env, *window);
    measure_frames(state, env, *window);
}
BENCHMARK(BM_TableFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same screen in a window half as big again, scaled up from 1280 x 720.
void BM_TableFrameScaled(benchmark::State& state) {
    HeadlessEnv env;
    // Passing options replaces the whole default argument, so software has to be set again here.
    auto window = open_window(state, env, {.width = 1920, .height = 1080, .software = true});
    if (!window)
        return;
    build_table_screen(env, *window);
    measure_frames(state, env, *window);
}
BENCHMARK(BM_TableFrameScaled)->Iterations(1)->Unit(benchmark::kMillisecond);

// The table screen with the history panel open over 100 coups instead of the scoreboard: still
// (`scrolling` 0), or dragged by 6 px every frame across the whole list and back.
void table_history_frames(benchmark::State& state, bool scrolling) {
    HeadlessEnv env;
    auto window = open_window(state, env);
    if (!window)
        return;
    build_table_screen(env, *window);
    auto* room = bac::BRoom::Find(env.scene);
    // build_table_screen leaves the scoreboard open; it is closed so that the history panel takes
    // its place.
    room->m_PanelScoor->OnClickClose(nullptr);
    auto* game = bac::core::BBacaraGame::Inst(env.scene);
    // Unlike the serve in build_table_screen, this one steps no frame, so all 400 records go in
    // back to back.
    auto serve = [&](const auto& rec) {
        game->ReceiveChannelPacket(bac::CMarshal::getByteFromObject(rec));
    };
    // Each coup sends the same four records in order: betting ends, cards, settlement, history.
    // The fields are derived from i, so the coups differ from each other but not from run to run.
    for (int i = 0; i < 100; ++i) {
        bac::PTGAME_PLAY_BET_END end;
        end.byTableNo = 2;
        serve(end);
        bac::PTGAME_PLAY_START p;
        p.byTableNo = 2;
        // Only the upper half of the second and fifth bytes varies, and both stay within a byte:
        // they peak at 0x12 + 0xB0 = 0xC2 and 0x21 + 0xA0 = 0xC1. The first byte is 0 for even i,
        // the last for multiples of 3.
        p.cardInfo = {
            std::uint8_t(i % 2 ? 0xA1 : 0),     std::uint8_t(0x12 + (i % 12 << 4)), 0xD3, 0xC0,
            std::uint8_t(0x21 + (i % 11 << 4)), std::uint8_t(i % 3 ? 0x93 : 0)};
        p.byPlayerLastPoint = std::uint8_t(i % 10);
        p.byBankerLastPoint = std::uint8_t((i * 7) % 10);
        // The three middle flags depend on i % 3, so exactly one is set per coup. The outer two
        // are independent: i = 35 gives {1, 0, 0, 1, 1}.
        p.result = {std::uint8_t(i % 5 == 0), std::uint8_t(i % 3 == 0), std::uint8_t(i % 3 == 1),
                    std::uint8_t(i % 3 == 2), std::uint8_t(i % 7 == 0)};
        serve(p);
        bac::PTGAME_PLAY_SETTLE settle;
        settle.byTableNo = 2;
        serve(settle);
        bac::PTGAME_HISTORY h;
        h.byTableNo = 2;
        h.byRound = std::uint8_t(i + 1);
        serve(h);
    }
    env.step(1.0 / 60);
    // Opened and stepped once before measuring, so opening the panel is not part of the 600
    // frames.
    room->OnClickHistory(nullptr);
    env.step(1.0 / 60);
    auto* view = env.at("PanelRoom/m_PanelHistory/mScrool").get<bac::platform::ScrollView>();
    const float most = 100 * 52 - view->height();
    measure_frames(state, env, *window, [&](int i) {
        // The still case passes the same callback and leaves at once, so both cases go through the
        // same loop.
        if (!scrolling)
            return;
        // There and back: 6 px a frame over the whole list.
        const float span = 2 * most, at = std::fmod(float(i) * 6, span);
        view->set_offset({0, at < most ? at : span - at, 0});
    });
}

void BM_TableHistoryFrame(benchmark::State& state) {
    table_history_frames(state, false);
}
BENCHMARK(BM_TableHistoryFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TableHistoryScrolling(benchmark::State& state) {
    table_history_frames(state, true);
}
BENCHMARK(BM_TableHistoryScrolling)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same screen while something moves in every frame: a betting countdown of 4 s with a
// stake accepted (chips flying in) every half second, then the deal with its cards turning.
void BM_TableFrameAnimated(benchmark::State& state) {
    HeadlessEnv env;
    auto window = open_window(state, env);
    if (!window)
        return;
    build_table_screen(env, *window);
    auto* game = bac::core::BBacaraGame::Inst(env.scene);
    // Steps no frame itself: measure_frames does so right after the callback, and the cost of
    // handling the record falls in the update half.
    auto send = [&](const auto& rec) {
        game->ReceiveChannelPacket(bac::CMarshal::getByteFromObject(rec));
    };
    // Kept outside the callback, which runs once per frame and needs the running total from
    // earlier frames.
    std::int64_t staked = 0;
    measure_frames(state, env, *window, [&](int frame) {
        // One round fills the 600 frames: betting for frames 0 to 239, which is 4 s at 60 steps a
        // second, then the deal.
        const int in_round = frame % 600;
        if (in_round == 0) {
            bac::PTGAME_PLAY_BET_START start;
            start.byTableNo = 2;
            start.sRemainTime = 4000;
            send(start);
            staked = 0;
        } else if (in_round < 240 && in_round % 30 == 0) {
            // Seven stakes, at frames 30 to 210, cycle through 1500, 2000 and 1000. They add up to
            // 10500, so the last reply reports 989500 points left.
            staked += 1000 + 500 * (in_round / 30 % 3);
            bac::PTGAME_BET_RESULT bet;
            bet.byTableNo = 2;
            bet.nResult = 1;
            bet.nPoint = 1000000 - staked;
            // This field carries the single stake and the next one the total so far, both in the
            // same position.
            bet.nBetData = {0, 0, 0, 1000 + 500 * (in_round / 30 % 3), 0};
            bet.nMyTotBetData = {0, 0, 0, staked, 0};
            send(bet);
        } else if (in_round == 240) {
            bac::PTGAME_PLAY_BET_END end;
            end.byTableNo = 2;
            send(end);
        } else if (in_round == 250) {
            // Sent ten frames after betting closes, which leaves 350 frames for the cards.
            bac::PTGAME_PLAY_START play;
            play.byTableNo = 2;
            play.sRemainCard = 300;
            play.cardInfo = {0x41, 0x13, 0x22, 0x33, 0x43, 0x52};
            play.byCutCard_seq = 5;
            send(play);
        }
    });
}
BENCHMARK(BM_TableFrameAnimated)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The dummy driver needs no display. The last argument 0 keeps a value already set in the
    // environment, so another driver can be chosen from outside. It has to be set before a
    // benchmark opens a window.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
