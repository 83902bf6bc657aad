// A short automatic session of the headless client against the real server on free loopback
// ports: the player logs in through the wallet simulator and reports the lobby's ten tables; the
// screenshots it was asked for are refused with the reason, since there is no window.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string binary(const char* relative) {
    const char* bin = std::getenv("BAC_BINARY_DIR");
    return std::string(bin ? bin : ".") + "/" + relative;
}

std::string read_line(std::FILE* f) {
    std::string line;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, f)) {
        line += buf;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            break;
        }
    }
    return line;
}

// The server with its standard output on a pipe; the shell prints its process id first and then
// becomes the server.
class Server {
  public:
    explicit Server(const fs::path& dir) {
        const std::string cmd = "echo $$; exec '" + binary("server/baccarat-server") +
                                "' --set 'database.path=" + (dir / "server.db").string() +
                                "' --set listen.game=127.0.0.1:0 --set listen.feeds=127.0.0.1:0"
                                " --set listen.wallet=127.0.0.1:0 2>'" +
                                (dir / "server.log").string() + "'";
        out_ = popen(cmd.c_str(), "r");
        if (!out_)
            return;
        pid_ = std::atoi(read_line(out_).c_str());
        std::regex re(R"(listening (\w+) (\w+://127\.0\.0\.1:\d+))");
        for (int i = 0; i < 3; ++i) {
            std::smatch m;
            const std::string l = read_line(out_);
            if (std::regex_match(l, m, re))
                urls[m[1]] = m[2];
        }
    }
    ~Server() {
        if (pid_ > 0)
            kill(pid_, SIGTERM);
        if (out_)
            pclose(out_);
    }
    std::map<std::string, std::string> urls;

  private:
    std::FILE* out_ = nullptr;
    pid_t pid_ = -1;
};

TEST(AutoPlaySession, LogsInThroughTheWalletAndReportsTheLobbyWithItsTenTables) {
    const fs::path dir = fs::temp_directory_path() / ("bac_autoplay_" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        Server server(dir);
        ASSERT_EQ(server.urls.size(), 3u) << "the server did not report its three listeners";
        // The session ends by itself; its length is a guard, the lobby comes well before it.
        const std::string cmd = "'" + binary("src/app/baccarat-client") +
                                "' --headless --autoplay --autoplay-seconds 15 --screenshots '" +
                                (dir / "shots").string() +
                                "' --set endpoints.game_server=" + server.urls["game"] +
                                " --set endpoints.feed_origin=" + server.urls["feeds"] +
                                " --set endpoints.wallet_origin=" + server.urls["wallet"] +
                                " --set endpoints.qr_wallet_origin=" + server.urls["wallet"] +
                                " 2>'" + (dir / "client.log").string() + "'";
        std::FILE* client = popen(cmd.c_str(), "r");
        ASSERT_TRUE(client);
        std::vector<std::string> lines;
        for (std::string l = read_line(client); !l.empty(); l = read_line(client))
            lines.push_back(l);
        const int status = pclose(client);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

        std::string all;
        for (const auto& l : lines)
            all += l + "\n";
        auto line_with = [&](const std::string& what) -> std::string {
            for (const auto& l : lines)
                if (l.find(what) != std::string::npos)
                    return l;
            return {};
        };
        EXPECT_FALSE(line_with("screen login:").empty()) << all;
        EXPECT_FALSE(line_with("tap Login (attempt 1)").empty()) << all;
        ASSERT_FALSE(line_with("screen lobby:").empty()) << all;
        const std::string tables = line_with("lobby lists 10 tables:");
        ASSERT_FALSE(tables.empty()) << all;
        for (const char* t : {"T-1 ", "T-5 ", "T-10 "})
            EXPECT_NE(tables.find(t), std::string::npos) << t << ": " << tables;
        // Screens come in the order a player meets them.
        EXPECT_LT(all.find("screen login:"), all.find("screen lobby:"));
        EXPECT_NE(line_with("no screenshots:").find("headless"), std::string::npos) << all;
        EXPECT_FALSE(fs::exists(dir / "shots") && !fs::is_empty(dir / "shots"));
        EXPECT_FALSE(line_with("session over").empty()) << all;
    }
    fs::remove_all(dir);
}

}  // namespace
