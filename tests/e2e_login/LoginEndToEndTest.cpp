// The whole login against the real reference server: baccarat-server on free loopback ports
// with a fresh database, and baccarat-client --headless --control driven as a player would.
// Notices, the Login tap, the QR code read back from a saved PNG, the polls, the automatic
// approval, the lobby labels, volumes kept across logins, and links handed between clients.

#include <gtest/gtest.h>

#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "PngRead.h"
#include "support/ChildProcess.h"
#include "support/ControlClient.h"
#include "support/QrDecode.h"
#include "support/SourcePath.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using bac::test::ChildProcess;
using bac::test::ControlClient;
using nlohmann::json;

namespace {

// The text of the picture's first QR code, or "" when none reads.
std::string first_qr(const bac::platform::ImageData& img) {
    // Calling front() on an empty vector is undefined, so a picture without a readable code is
    // split off first.
    const auto texts = bac::test::decode_qr(img);
    return texts.empty() ? std::string() : texts.front();
}

// One HTTP/1.0 POST on loopback; the status line's code.
int http_post(int port, const std::string& target, const std::string& body) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // -1 stands for a failed connection here and for an answer too short to hold a status code
    // below, so neither can be taken for an HTTP status.
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    const std::string req =
        "POST " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n" +
        "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
    (void)!write(fd, req.data(), req.size());
    std::string answer;
    char buf[512];
    ssize_t n;
    // With HTTP/1.0 the server closes the connection after its answer, so reading until nothing
    // more comes collects all of it without parsing a length.
    while ((n = read(fd, buf, sizeof buf)) > 0)
        answer.append(buf, static_cast<size_t>(n));
    close(fd);
    // "HTTP/1.0 " is 9 characters long, so the code starts at offset 9, and atoi stops at the
    // space after it. More than 12 characters guarantee that its three digits are there.
    return answer.size() > 12 ? std::atoi(answer.c_str() + 9) : -1;
}

// Returns the first capture group of each match, in the order of the text. A pattern without a
// group would yield empty strings.
std::vector<std::string> matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> out;
    // Needs a name of its own, because the iterators keep pointing to the expression while the
    // loop runs.
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        out.push_back((*it)[1]);
    return out;
}

// Seconds of the day of the server's log lines that hold `what`.
std::vector<double> stamps(const std::string& log, const std::string& what) {
    // The date fields are read but not stored, and scanf does not count them, so a result of 3
    // means that hour, minute and second were all found. A line stamped 10:00:01.5 gives 36001.5.
    std::vector<double> out;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        int h, m;
        double s;
        if (line.find(what) != std::string::npos &&
            std::sscanf(line.c_str(), "[%*d-%*d-%*d %d:%d:%lf]", &h, &m, &s) == 3)
            out.push_back(h * 3600 + m * 60 + s);
    }
    return out;
}

// One server with a fresh database, and as many clients as a test asks for. Members are destroyed
// in reverse order, so temp has to stay first: dir is taken from it, and the server object must go
// before the directory that holds its files.
struct Rig {
    bac::test::TempDir temp{"bac-e2e-login"};
    fs::path dir = temp.path();
    std::string client_program = bac::test::built_program("src/app/baccarat-client");
    std::unique_ptr<ChildProcess> server;
    // The test does not go on while one of these ports is 0.
    int game = 0, feeds = 0, wallet = 0;

    Rig() {
        // The temporary stream closes at the end of this statement, so the settings are on disk
        // before the server starts. The starting points reappear in the lobby as "1,234,567 BP",
        // and attendance is worth 0 so that the balance is the same at the second login. The
        // approval delay leaves time for polls that come too early.
        std::ofstream(dir / "server.toml") << R"([listen]
game = "127.0.0.1:0"
feeds = "127.0.0.1:0"
wallet = "127.0.0.1:0"
[database]
path = ")" << (dir / "accounts.db").string()
                                           << R"("
[wallet]
approval = "auto"
approval_delay_seconds = 5
[accounts]
starting_points = 1234567
[events]
attendance_points = 0
[feeds]
published_build = 27
[[feeds.notice]]
flag = true
type = 0
start = "202001010000"
end = "209912312359"
message = "Welcome/to the table"
ip = "10.20.30.40"
[[feeds.notice]]
flag = true
type = 0
start = "202001010000"
end = "202001020000"
message = "Long gone"
ip = "10.99.99.99"
)";
        // The tests take QIDs, player names, request numbers and poll times from this server's
        // log, so the wording of those log lines matters to them.
        server = std::make_unique<ChildProcess>(
            std::vector<std::string>{bac::test::built_program("server/baccarat-server"), "--config",
                                     (dir / "server.toml").string(), "--log-level", "debug"},
            (dir / "server.log").string());
        // The settings ask for port 0, so the real ports are known only from what the server
        // reports.
        const auto listeners = bac::test::read_listeners(*server);
        game = listeners.port("game");
        feeds = listeners.port("feeds");
        wallet = listeners.port("wallet");
    }
    // Clients and link processes share this private runtime directory, so a link goes to this
    // rig's client and not to another one running on the machine.
    std::vector<std::string> env() const { return {"XDG_RUNTIME_DIR=" + dir.string()}; }
    // The name only picks the log file. Two clients need different names, or they would share one
    // log.
    std::unique_ptr<ControlClient> client(const std::string& name,
                                          std::vector<std::string> extra = {}) {
        const std::string http = "http://127.0.0.1:";
        std::vector<std::string> args = {
            client_program,
            "--headless",
            "--control",
            "--config",
            bac::test::source_path("config/client.toml"),
            "--assets",
            bac::test::source_path("assets/scene"),
            "--set",
            "endpoints.game_server=ws://127.0.0.1:" + std::to_string(game),
            "--set",
            "endpoints.feed_origin=" + http + std::to_string(feeds),
            "--set",
            "endpoints.wallet_origin=" + http + std::to_string(wallet),
            "--set",
            "endpoints.qr_wallet_origin=" + http + std::to_string(wallet)};
        args.insert(args.end(), extra.begin(), extra.end());
        return std::make_unique<ControlClient>(args, (dir / (name + ".log")).string(), env());
    }
    std::string server_log() const { return server->log(); }
};

// An answer without the field counts as inactive, so a wait for an active node goes on polling.
bool active(const json& j) {
    return j.value("active", false);
}

}  // namespace

TEST(LoginEndToEnd, NoticesQrCodePollsApprovalLobbyVolumesAndLinks) {
    Rig rig;
    ASSERT_TRUE(rig.game && rig.feeds && rig.wallet) << rig.server_log();

    // First session: the automatic approval.
    auto c = rig.client("client1");
    ASSERT_EQ(c->line().value("ready", false), true) << c->process().log();
    auto notice = c->wait_for("PanelPopupM/PopupOK/LabelMessage", active);
    EXPECT_EQ(notice["text"], "Welcome\nto the table") << notice.dump();  // the expired one not
    // The settings publish build 27, which must not make this client ask for an update.
    EXPECT_EQ(c->ask({{"cmd", "get"}, {"path", "PanelPopupM/Update"}})["active"], false);

    ASSERT_EQ(c->ask({{"cmd", "tap"}, {"path", "PanelLoginPage/delBtnLogin"}})["ok"], true);
    ASSERT_TRUE(active(c->wait_for("PanelQR", active))) << c->process().log();
    const std::string qr_node = "PanelQR/objWebGl/m_QrTexture";
    auto size = c->ask({{"cmd", "get"}, {"path", qr_node}});
    EXPECT_EQ(size["width"], 256);
    EXPECT_EQ(size["height"], 256);
    // Saving the picture and decoding it checks what a phone's camera would see, not a string kept
    // inside the client.
    const std::string png = (rig.dir / "qr.png").string();
    auto saved = c->ask({{"cmd", "save_image"}, {"path", qr_node}, {"file", png}});
    ASSERT_EQ(saved["ok"], true) << saved.dump();
    bac::platform::ImageData img;
    ASSERT_TRUE(bac::test::read_png(png, img));
    const json request = json::parse(first_qr(img), nullptr, false);

    // The pattern accepts only the address of the current notice. Had the client taken the expired
    // notice's address, there would be no match and the count below would fail.
    const auto qids =
        matches(rig.server_log(), R"(for QID ([0-9a-f]+) \(address "10\.20\.30\.40"\))");
    ASSERT_EQ(qids.size(), 1u) << rig.server_log();
    // The QID in the picture must be the one the server logged, or a wallet that scans the code
    // would approve another request.
    EXPECT_EQ(request.value("qid", ""), qids[0]) << request.dump();
    EXPECT_EQ(request.value("gcd", ""), "5c1a9e27-3b84-4f06-9d2e-71f0a8c4b6d3");

    // Nothing is tapped here: the panel has to close by itself once a poll finds the request
    // approved.
    auto qr = c->wait_for(
        "PanelQR", [](const json& j) { return !active(j); }, 200);
    EXPECT_FALSE(active(qr));
    // The server chooses the name, so it is taken from the log. The second session uses it again.
    const auto names = matches(rig.server_log(), R"(logged in as (\S+) )");
    ASSERT_EQ(names.size(), 1u) << rig.server_log();
    EXPECT_EQ(c->wait_for("LobbyList/m_labelID",
                          [](const json& j) { return j.value("text", "") != ""; })["text"],
              "ID : " + names[0]);
    EXPECT_EQ(
        c->wait_for("LobbyList/m_labelMoney",
                    [](const json& j) { return j.value("text", "") == "1,234,567 BP"; })["text"],
        "1,234,567 BP");

    // Polls 2 s apart until the approval (5 s after the request) let one through.
    const auto polls = stamps(rig.server_log(), "login check, not approved yet");
    // With a period of 2 s and an approval after 5 s, at least two polls arrive too early.
    ASSERT_GE(polls.size(), 2u) << rig.server_log();
    // The period is whole wall-clock seconds; a busy machine may stretch one gap by a late
    // frame, but a gap can never be shorter than the period.
    for (size_t i = 1; i < polls.size(); ++i) {
        EXPECT_GE(polls[i] - polls[i - 1], 1.5) << rig.server_log();
        EXPECT_LE(polls[i] - polls[i - 1], 3.5) << rig.server_log();
    }

    // Volumes through the settings dialog.
    ASSERT_EQ(c->ask({{"cmd", "tap"}, {"path", "LobbyList/delSet"}})["ok"], true);
    // Three different values, so that sliders mixed up on saving or loading would show in the
    // second session.
    for (auto [path, v] : {std::pair{"PanelSet/sliderMusic", 0.3},
                           {"PanelSet/sliderVoice", 0.55},
                           {"PanelSet/slidersound", 0.8}})
        ASSERT_EQ(c->ask({{"cmd", "slide"}, {"path", path}, {"value", v}})["ok"], true);
    ASSERT_EQ(c->ask({{"cmd", "tap"}, {"path", "PanelSet/delClose"}})["ok"], true);
    // Gives the save request time to leave before the client quits.
    c->ask({{"cmd", "wait"}, {"seconds", 0.5}});
    EXPECT_EQ(c->ask({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(c->process().wait_exit(), 0);

    // Second session, the same account approved through the wallet simulator: the volumes return.
    auto d = rig.client("client2");
    ASSERT_EQ(d->line().value("ready", false), true) << d->process().log();
    ASSERT_EQ(d->ask({{"cmd", "tap"}, {"path", "PanelLoginPage/delBtnLogin"}})["ok"], true);
    ASSERT_TRUE(active(d->wait_for("PanelQR", active))) << d->process().log();
    // The log covers both sessions, so the first login's request is still at index 0 and this
    // session's is at index 1.
    const auto requests = matches(rig.server_log(), R"(login request (\d+) for QID)");
    ASSERT_EQ(requests.size(), 2u);
    // Naming the first session's account in the approval ties this login to the volumes stored
    // above.
    EXPECT_EQ(
        http_post(rig.wallet, "/api/approve/" + requests[1], json{{"account", names[0]}}.dump()),
        200);
    EXPECT_EQ(d->wait_for("LobbyList/m_labelID",
                          [](const json& j) { return j.value("text", "") != ""; })["text"],
              "ID : " + names[0]);
    // The stored volumes come before the balance answer, so once the balance shows they apply.
    d->wait_for("LobbyList/m_labelMoney",
                [](const json& j) { return j.value("text", "") == "1,234,567 BP"; });
    ASSERT_EQ(d->ask({{"cmd", "tap"}, {"path", "LobbyList/delSet"}})["ok"], true);
    // Volumes are kept as whole percentages, so a fraction cut on the way can lower a value by up
    // to 0.01. The tolerance is just above that.
    for (auto [path, v] : {std::pair{"PanelSet/sliderMusic", 0.3},
                           {"PanelSet/sliderVoice", 0.55},
                           {"PanelSet/slidersound", 0.8}})
        EXPECT_NEAR(d->ask({{"cmd", "get"}, {"path", path}}).value("value", -1.0), v, 0.011)
            << path;
    ASSERT_EQ(d->ask({{"cmd", "tap"}, {"path", "PanelSet/delClose"}})["ok"], true);

    // A second process hands its link to the running client and exits; the purchase finish of
    // the link reaches the server.
    ChildProcess link(
        {rig.client_program, "--headless", "--link", "baccarat://gameClient/useToken?tradeId=T77"},
        (rig.dir / "link.log").string(), rig.env());
    // Exit code 0 means that the link was handed over; this process does not go on as a second
    // client.
    EXPECT_EQ(link.wait_exit(), 0) << link.log();
    ChildProcess refused({rig.client_program, "--headless", "--link", "http://elsewhere"},
                         (rig.dir / "refused.log").string(), rig.env());
    // A link with a foreign scheme is refused with code 2, even while a client is running that
    // could take it.
    EXPECT_EQ(refused.wait_exit(), 2) << refused.log();
    // At most 50 waits of 0.1 s. Waiting through the client keeps its frames running, which it
    // needs to act on the link. Running out of tries is not an error here; the checks below report
    // it.
    for (int i = 0;
         i < 50 && rig.server_log().find("purchase finish for trade T77") == std::string::npos; ++i)
        d->ask({{"cmd", "wait"}, {"seconds", 0.1}});
    // Checks both ends of the path: first that the running client received the link, then that its
    // request reached the server.
    EXPECT_NE(d->process().log().find(
                  "link from another process: baccarat://gameClient/useToken?tradeId=T77"),
              std::string::npos)
        << d->process().log();
    EXPECT_NE(rig.server_log().find("purchase finish for trade T77"), std::string::npos)
        << rig.server_log();
    EXPECT_EQ(d->ask({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(d->process().wait_exit(), 0);
}
