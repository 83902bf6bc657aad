// baccarat-swarm: many simulated players in one process against a game server.

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/net/BeastWebSocketClient.h"
#include "tools/swarm/SwarmPlayer.h"

namespace {

double percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const auto i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"baccarat-swarm: simulated players that log in, sit and bet every round"};
    int players = 100;
    double seconds = 60;
    std::string url = "ws://127.0.0.1:14103";
    int tables = 10;
    uint64_t seed = 1;
    int ramp = 100;
    app.add_option("--players", players, "Simulated players")->check(CLI::Range(1, 100000));
    app.add_option("--seconds", seconds, "How long to play after the first connect")
        ->check(CLI::Range(0.1, 86400.0));
    app.add_option("--server", url, "The game server's WebSocket address");
    app.add_option("--tables", tables, "Players are spread over tables 1 to this")
        ->check(CLI::Range(1, 255));
    app.add_option("--seed", seed, "Seed of the stakes");
    app.add_option("--ramp", ramp, "Connects per 100 ms")->check(CLI::Range(1, 100000));
    CLI11_PARSE(app, argc, argv);

    spdlog::set_default_logger(spdlog::stderr_color_mt("swarm"));
    spdlog::set_level(spdlog::level::warn);

    using Clock = bac::swarm::SwarmPlayer::Clock;
    auto factory = bac::net::make_websocket_factory();
    bac::swarm::SwarmStats stats;
    std::vector<std::unique_ptr<bac::swarm::SwarmPlayer>> swarm;
    for (int i = 0; i < players; ++i) {
        swarm.push_back(std::make_unique<bac::swarm::SwarmPlayer>(
            factory, url, static_cast<uint8_t>(1 + i % tables), seed * 1'000'003 + i, stats));
    }

    const auto start = Clock::now();
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    size_t connected = 0;
    auto next_ramp = start;
    while (Clock::now() < end) {
        const auto now = Clock::now();
        if (connected < swarm.size() && now >= next_ramp) {
            for (int k = 0; k < ramp && connected < swarm.size(); ++k) {
                swarm[connected++]->connect();
            }
            next_ramp = now + std::chrono::milliseconds(100);
        }
        for (size_t i = 0; i < connected; ++i) {
            swarm[i]->update(now);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    size_t seated = 0;
    for (const auto& p : swarm) {
        seated += p->seated() ? 1 : 0;
    }

    std::printf("players %d logged in %llu seated %zu over %.1f s\n", players,
                static_cast<unsigned long long>(stats.logins), seated, elapsed);
    std::printf("messages received %llu (%.0f/s) sent %llu (%.0f/s)\n",
                static_cast<unsigned long long>(stats.received),
                static_cast<double>(stats.received) / elapsed,
                static_cast<unsigned long long>(stats.sent),
                static_cast<double>(stats.sent) / elapsed);
    std::printf(
        "bets %llu accepted %llu settled %llu; bet to result p50 %.2f ms p99 %.2f ms max %.2f ms\n",
        static_cast<unsigned long long>(stats.bets),
        static_cast<unsigned long long>(stats.accepted),
        static_cast<unsigned long long>(stats.settlements), percentile(stats.delays_ms, 0.50),
        percentile(stats.delays_ms, 0.99), percentile(stats.delays_ms, 1.0));
    const uint64_t unanswered = stats.bets - stats.delays_ms.size();
    std::printf("errors: refused %llu disconnects %llu unanswered %llu\n",
                static_cast<unsigned long long>(stats.refused),
                static_cast<unsigned long long>(stats.disconnects),
                static_cast<unsigned long long>(unanswered));
    swarm.clear();
    return stats.logins == 0 || stats.refused + stats.disconnects > 0 ? 1 : 0;
}
