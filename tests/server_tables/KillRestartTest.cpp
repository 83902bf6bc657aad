// The server as a process: players bet through the network, the server is killed in the middle
// of their coup, and the next start must give every stake back with the audit clean.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/BeastWebSocketClient.h"
#include "server/AccountStore.h"
#include "tests/server/TempDir.h"
#include "tools/swarm/SwarmPlayer.h"

namespace bac::server {
namespace {

using Clock = std::chrono::steady_clock;

std::string program() {
    const char* bin = std::getenv("BAC_BINARY_DIR");
    return std::string(bin ? bin : ".") + "/server/baccarat-server";
}

// baccarat-server with its standard output on a pipe; the game address is read from its
// "listening game URL" line.
class ServerProcess {
  public:
    explicit ServerProcess(const std::string& db) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            const std::string exe = program();
            const std::string dbset = "database.path=\"" + db + "\"";
            std::vector<std::string> args = {exe,
                                             "--log-level",
                                             "warn",
                                             "--set",
                                             dbset,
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
                                             "rng.seed=11"};
            std::vector<char*> argv;
            for (auto& a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fdopen(fds[0], "r");
        char line[256];
        while (out_ && std::fgets(line, sizeof line, out_)) {
            std::string l(line);
            if (l.rfind("listening game ", 0) == 0) {
                url = l.substr(15, l.find_last_not_of("\r\n") - 14);
                break;
            }
        }
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            stop(SIGKILL);
        }
        if (out_) {
            std::fclose(out_);
        }
    }
    int stop(int sig) {
        kill(pid_, sig);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    std::string url;

  private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

TEST(KillRestart, StakesOfTheCoupInProgressAreRefunded) {
    testing::TempDir dir;
    const std::string db = dir.file("k.db");
    auto factory = net::make_websocket_factory();
    swarm::SwarmStats stats;
    std::vector<std::unique_ptr<swarm::SwarmPlayer>> players;

    auto server = std::make_unique<ServerProcess>(db);
    ASSERT_FALSE(server->url.empty());
    for (int i = 0; i < 6; ++i) {
        players.push_back(
            std::make_unique<swarm::SwarmPlayer>(factory, server->url, 1, 100 + i, stats));
        players.back()->connect();
    }
    // Until every player's stakes lie in a coup whose deal has begun (or a generous guard).
    auto all_in_deal = [&] {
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
    server->stop(SIGKILL);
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
            EXPECT_EQ(store.login(o.name, 0).points, o.after_stakes) << o.name;
        }
    }
    server = std::make_unique<ServerProcess>(db);
    ASSERT_FALSE(server->url.empty());
    const int status = server->stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    server.reset();
    {
        AccountStore store(db);
        for (const auto& o : owed) {
            EXPECT_EQ(store.login(o.name, 0).points, o.before_stakes) << o.name;
        }
    }

    const std::string audit = program() + " audit --db '" + db + "' > /dev/null";
    EXPECT_EQ(std::system(audit.c_str()), 0);
}

// The load generator's own program, briefly: every player logs in, sits, bets and is answered.
TEST(Swarm, ShortRunIsCleanAndLeavesAConsistentStore) {
    testing::TempDir dir;
    const std::string db = dir.file("s.db");
    ServerProcess server(db);
    ASSERT_FALSE(server.url.empty());
    const char* bin = std::getenv("BAC_BINARY_DIR");
    const std::string swarm = std::string(bin ? bin : ".") +
                              "/tools/swarm/baccarat-swarm --players 8 --seconds 5 --tables 2 "
                              "--server " +
                              server.url + " > '" + dir.file("swarm.txt") + "'";
    EXPECT_EQ(std::system(swarm.c_str()), 0);
    server.stop(SIGTERM);
    std::FILE* f = std::fopen(dir.file("swarm.txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[256];
    std::string all;
    while (std::fgets(line, sizeof line, f)) {
        all += line;
    }
    std::fclose(f);
    EXPECT_NE(all.find("logged in 8 seated 8"), std::string::npos) << all;
    EXPECT_NE(all.find("refused 0 disconnects 0 unanswered 0"), std::string::npos) << all;
    const std::string audit = program() + " audit --db '" + db + "' > /dev/null";
    EXPECT_EQ(std::system(audit.c_str()), 0);
}

}  // namespace
}  // namespace bac::server
