// The server as a process: players bet through the network, the server is killed in the middle
// of their coup, and the next start must give every stake back with the audit clean.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/BeastWebSocketClient.h"
#include "server/AccountStore.h"
#include "server/EventDesk.h"
#include "support/ChildProcess.h"
#include "support/ServerThreads.h"
#include "support/TempDir.h"
#include "tools/swarm/SwarmPlayer.h"

namespace bac::server {
namespace {

using Clock = std::chrono::steady_clock;

std::string program() {
    return test::built_program("server/baccarat-server");
}

// baccarat-server with fast rounds on free loopback ports and four threads, and `more` settings;
// the game address is read from its "listening game URL" line.
class ServerProcess : public test::ChildProcess {
  public:
    explicit ServerProcess(const std::string& db, const std::vector<std::string>& more = {})
        : ChildProcess(arguments(db, more)), url(test::read_listeners(*this).url("game")) {}

    const std::string url;

  private:
    static std::vector<std::string> arguments(const std::string& db,
                                              const std::vector<std::string>& more) {
        std::vector<std::string> args{program(),
                                      "--log-level",
                                      "warn",
                                      "--set",
                                      "database.path=\"" + db + "\"",
                                      "--set",
                                      "listen.game=127.0.0.1:0",
                                      "--set",
                                      "listen.feeds=127.0.0.1:0",
                                      "--set",
                                      "listen.wallet=127.0.0.1:0",
                                      "--set",
                                      "wallet.approval_delay_seconds=0",
                                      "--set",
                                      "rounds.bet_seconds=2",
                                      "--set",
                                      "rounds.shuffle_seconds=0.2",
                                      "--set",
                                      "rounds.pace=0.3",
                                      "--set",
                                      "rng.seed=11",
                                      "--set",
                                      test::server_threads_setting()};
        for (const auto& m : more) {
            args.insert(args.end(), {"--set", m});
        }
        return args;
    }
};

using test::run_program;

// How a run ends: `players` spread over the first `tables` tables play until each has seen
// `settled` results and then until every one has stakes in a coup being dealt, and the server is
// stopped there with `stop`. SIGKILL leaves the coup in progress open for the next start to
// refund; a clean stop (SIGTERM) refunds it before it exits.
struct StopCase {
    const char* name;
    int players;
    int tables;
    uint64_t settled;
    int stop;
};

class StopInTheDeal : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopInTheDeal, StakesOfTheCoupInProgressAreRefunded) {
    const StopCase& c = GetParam();
    test::TempDir dir("bac-server-test");
    const std::string db = dir.file("k.db");
    auto factory = net::make_websocket_factory();
    swarm::SwarmStats stats;
    std::vector<std::unique_ptr<swarm::SwarmPlayer>> players;

    // Tables in step, so that all of them deal at once; no reward for the day's stakes, which
    // the players do not count into the points they knew before their stakes.
    auto server = std::make_unique<ServerProcess>(
        db, std::vector<std::string>{"rounds.stagger=false", "events.bet_mission_points=0"});
    ASSERT_FALSE(server->url.empty());
    for (int i = 0; i < c.players; ++i) {
        players.push_back(std::make_unique<swarm::SwarmPlayer>(
            factory, server->url, static_cast<uint8_t>(1 + i % c.tables), 100 + i, stats));
        players.back()->connect();
    }
    // Until every player's stakes lie in a coup whose deal has begun (or a generous guard).
    auto all_in_deal = [&] {
        if (stats.settlements < c.settled * players.size()) {
            return false;
        }
        for (const auto& p : players) {
            if (!(p->stakes_in_deal() && p->has_stakes())) {
                return false;
            }
        }
        return true;
    };
    const auto guard = Clock::now() + std::chrono::seconds(120);
    while (!all_in_deal() && Clock::now() < guard) {
        for (auto& p : players) {
            p->update(Clock::now());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(all_in_deal());
    EXPECT_EQ(stats.refused, 0u);
    EXPECT_EQ(stats.disconnects, 0u);
    if (c.stop == SIGKILL) {
        server->stop(SIGKILL);
    } else {
        EXPECT_EQ(server->stop(c.stop), 0);  // under ThreadSanitizer: no race either
    }
    server.reset();
    struct Owed {
        std::string name;
        int64_t before_stakes;
        int64_t after_stakes;
    };
    std::vector<Owed> owed;
    for (const auto& p : players) {
        owed.push_back({p->nickname(), p->points_before_stakes(), p->points()});
        EXPECT_LT(p->points(), p->points_before_stakes());
    }
    players.clear();
    {
        AccountStore store(db);
        for (const auto& o : owed) {
            EXPECT_EQ(store.login(o.name, 0).points,
                      c.stop == SIGKILL ? o.after_stakes : o.before_stakes)
                << o.name;
        }
    }
    server = std::make_unique<ServerProcess>(db);
    ASSERT_FALSE(server->url.empty());
    EXPECT_EQ(server->stop(SIGTERM), 0);
    server.reset();
    {
        AccountStore store(db);
        for (const auto& o : owed) {
            EXPECT_EQ(store.login(o.name, 0).points, o.before_stakes) << o.name;
        }
    }

    EXPECT_EQ(run_program({program(), "audit", "--db", db}), 0);
}

// The last: many players on the four threads over several rounds, each settled stake paid once
// (the balances the players were told are the store's, the audit is clean).
INSTANTIATE_TEST_SUITE_P(KillRestart, StopInTheDeal,
                         ::testing::Values(StopCase{"Kill", 6, 1, 0, SIGKILL},
                                           StopCase{"CleanStop", 6, 1, 0, SIGTERM},
                                           StopCase{"ManyPlayersOnFourThreads", 48, 4, 2, SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

// The load generator's own program, briefly: every player logs in, sits, bets and is answered;
// the store stays consistent and the event rankings equal those of the recalled coups.
TEST(Swarm, ShortRunIsCleanAndLeavesAConsistentStore) {
    test::TempDir dir("bac-server-test");
    const std::string db = dir.file("s.db");
    ServerProcess server(db);
    ASSERT_FALSE(server.url.empty());
    // What the rankings must be, from the players' recalled coups alone: profit = credited -
    // stakes, runs of coups won. The recall reads the file as it is, also while the server runs.
    auto recomputed = [&db] {
        EventDesk::Rankings want;
        const std::regex line(
            R"(^coup \d+ .* (\w+): cards .* stakes PP (\d+) P (\d+) T (\d+) B (\d+) BP (\d+) )"
            R"(credited (\d+)$)");
        SQLite::Database file(db, SQLite::OPEN_READONLY);
        SQLite::Statement names(file, "SELECT id, name FROM accounts ORDER BY id");
        while (names.executeStep()) {
            const std::string name = names.getColumn(1).getString();
            std::string out;
            EXPECT_EQ(
                run_program({program(), "recall", "--db", db, "--player", name, "--limit", "1000"},
                            &out),
                0);
            std::vector<std::pair<int64_t, int64_t>> coups;  // staked, credited; newest first
            std::istringstream lines(out);
            for (std::string l; std::getline(lines, l);) {
                std::smatch m;
                if (std::regex_match(l, m, line) && m[1] == "settled") {
                    int64_t staked = 0;
                    for (int i = 2; i <= 6; ++i) {
                        staked += std::stoll(m[i]);
                    }
                    coups.emplace_back(staked, std::stoll(m[7]));
                }
            }
            int64_t profit = 0, run_length = 0, best = 0;
            for (auto it = coups.rbegin(); it != coups.rend(); ++it) {
                profit += it->second - it->first;
                run_length = it->second > it->first ? run_length + 1 : 0;
                best = std::max(best, run_length);
            }
            const int64_t id = names.getColumn(0).getInt64();
            if (profit > 0) {
                want.profit.push_back({id, name, profit});
            }
            if (best > 0) {
                want.runs.push_back({id, name, best});
            }
        }
        for (auto* v : {&want.profit, &want.runs}) {
            std::sort(v->begin(), v->end(), [](const auto& a, const auto& b) {
                return a.value != b.value ? a.value > b.value : a.account_id < b.account_id;
            });
        }
        return want;
    };
    // The comparison below needs a coup won. On a loaded machine a run of a few seconds may end
    // before its first coup settles (the stop then refunds it), so the players play again, on
    // the same accounts, until one has been won.
    for (int run = 0; run < 6 && (run == 0 || recomputed().runs.empty()); ++run) {
        std::string all;
        EXPECT_EQ(run_program({test::built_program("tools/swarm/baccarat-swarm"), "--players", "8",
                               "--seconds", "5", "--tables", "2", "--server", server.url},
                              &all),
                  0);
        EXPECT_NE(all.find("logged in 8 seated 8"), std::string::npos) << all;
        EXPECT_NE(all.find("refused 0 disconnects 0 unanswered 0"), std::string::npos) << all;
    }
    server.stop(SIGTERM);
    EXPECT_EQ(run_program({program(), "audit", "--db", db}), 0);

    // The event rankings the server reads back from its store equal those of the recalled coups.
    ServerSettings settings;
    settings.events_period_start = "2020-01-01";
    settings.events_period_days = 36'600;
    AccountStore store(db);
    DefaultTables tables;
    WalletSimulator wallet(true, 0.0);
    ServerContext ctx{settings, store, wallet, tables, {}};
    EventDesk events(ctx, store);
    events.start();
    const auto got = events.rankings();
    const auto want = recomputed();
    ASSERT_FALSE(want.runs.empty());
    ASSERT_EQ(got.profit.size(), want.profit.size());
    ASSERT_EQ(got.runs.size(), want.runs.size());
    for (size_t i = 0; i < got.profit.size(); ++i) {
        EXPECT_EQ(std::tie(got.profit[i].name, got.profit[i].value),
                  std::tie(want.profit[i].name, want.profit[i].value));
    }
    for (size_t i = 0; i < got.runs.size(); ++i) {
        EXPECT_EQ(std::tie(got.runs[i].name, got.runs[i].value),
                  std::tie(want.runs[i].name, want.runs[i].value));
    }
}

}  // namespace
}  // namespace bac::server
