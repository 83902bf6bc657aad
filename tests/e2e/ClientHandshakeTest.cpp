// baccarat-client --headless --control against a small WebSocket server of the test's own: the
// Login button opens the connection, the server hands out the keys, reads the scrambled QID
// request, asks for a keepalive and then refuses the client with 4403.

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "protocol/SessionRecords.h"
#include "support/ChildProcess.h"
#include "support/ControlClient.h"
#include "support/SourcePath.h"
#include "support/TempDir.h"
#include "transport/CMarshal.h"
#include "transport/FrameFormat.h"
#include "transport/JvCrypt.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Bytes = std::vector<uint8_t>;
using bac::test::ChildProcess;
using bac::test::ControlClient;

namespace {

// The two keys differ, and neither repeats a byte, so swapping them or reversing their byte order
// gives other values.
constexpr int64_t kPublic = 0x0102030405060708LL;
constexpr int64_t kPrivate = 0x7766554433221100LL;

// Builds an unscrambled frame: two four-byte headers, then the body. The outer length also counts
// the inner header, so a one-byte body is stored with lengths 5 and 1 in a frame of 9 bytes.
Bytes plain_frame(const Bytes& body) {
    Bytes f(8 + body.size());
    bac::transport::store_header(f.data(), bac::KEY_MAIN, static_cast<uint32_t>(body.size() + 4));
    bac::transport::store_header(f.data() + 4, bac::KEY_PART, static_cast<uint32_t>(body.size()));
    std::copy(body.begin(), body.end(), f.begin() + 8);
    return f;
}

// One client connection, played as the game server does it; what it saw is kept for the test.
struct FakeGameServer {
    // Must stay declared before the acceptor, which is constructed from it.
    asio::io_context io;
    // Port 0 lets the system choose a free port. The acceptor is bound and listening once
    // constructed, so port() is valid, and a client can connect, before the thread gets to
    // accept().
    tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::thread thread;
    // Guards seen and failure, which the server thread writes and the test thread reads.
    std::mutex mutex;
    std::vector<std::string> seen;  // "qid seq=0 sub=3", "keepalive seq=1 body=254", ...
    std::string failure;

    int port() const { return acceptor.local_endpoint().port(); }

    void note(std::string s) {
        std::lock_guard g(mutex);
        seen.push_back(std::move(s));
    }

    // The part body of a scrambled frame, opened as the server reads it.
    static std::string open(const Bytes& frame, const bac::JvCrypt& crypt, Bytes& body) {
        // The two headers take 8 bytes, so a shorter frame has no part to open. On either failure
        // body keeps its earlier contents; the returned text tells the outcome, not body.
        if (frame.size() < 8)
            return "short frame";
        Bytes part(frame.begin() + 8, frame.end());
        Bytes scratch(part.size() + 8);
        auto opened = crypt.open(part, scratch);
        if (opened.status != bac::JvCrypt::OpenStatus::Ok)
            return "frame does not open";
        // Copies the result into the caller's vector, so nothing depends on the local buffers
        // after the return.
        body.assign(opened.body.begin(), opened.body.end());
        return "seq=" + std::to_string(opened.sequence);
    }

    // Plays a fixed script of blocking calls for a single connection. An exception that left the
    // thread function would terminate the whole test program, so it is caught and its text kept in
    // failure, which the test expects to be empty.
    void start() {
        thread = std::thread([this] {
            try {
                tcp::socket sock(io);
                acceptor.accept(sock);
                websocket::stream<tcp::socket> ws(std::move(sock));
                ws.accept();
                ws.binary(true);
                bac::PTCONNACCEPT key;
                key.nPublicKey = kPublic;
                key.nPrivateKey = kPrivate;
                // The keys travel in a plain frame because the client has nothing to open a
                // scrambled one with yet. The same pair sets up the crypt that reads the client's
                // answers.
                ws.write(asio::buffer(plain_frame(bac::CMarshal::getByteFromObject(key))));
                bac::JvCrypt crypt;
                crypt.Init(kPublic, kPrivate);

                auto read = [&] {
                    beast::flat_buffer buf;
                    ws.read(buf);
                    auto d = buf.data();
                    const auto* p = static_cast<const uint8_t*>(d.data());
                    // The bytes are copied because buf ends with the lambda call.
                    return Bytes(p, p + d.size());
                };
                Bytes body;
                auto where = open(read(), crypt, body);
                // The size checks keep a frame that did not open from being read past its end; it
                // is noted as code=0/0 size=0 after the reason.
                note("qid " + where + " code=" + std::to_string(body.size() > 1 ? body[0] : 0) +
                     "/" + std::to_string(body.size() > 1 ? body[1] : 0) +
                     " size=" + std::to_string(body.size()));

                // The body is the single byte 254, and the client is expected to answer with the
                // same byte. Its frame must carry sequence 1, since the QID request used 0.
                ws.write(asio::buffer(plain_frame(Bytes{254})));
                where = open(read(), crypt, body);
                note("keepalive " + where + " size=" + std::to_string(body.size()) +
                     " byte=" + std::to_string(body.empty() ? -1 : body[0]));

                // Codes from 4000 to 4999 are left to applications, so Beast has no name for this
                // one and it needs the cast.
                ws.close(static_cast<websocket::close_code>(4403));
                beast::flat_buffer rest;
                beast::error_code ec;
                // Reads until the connection reports an error. The error_code overload does not
                // throw, so this expected end leads to the "closed" note and not to failure.
                while (!ec)
                    ws.read(rest, ec);
                note("closed");
            } catch (const std::exception& e) {
                std::lock_guard g(mutex);
                failure = e.what();
            }
        });
    }

    // The thread is still joinable here when the test left early, for example on a failed ASSERT.
    // Destroying a joinable std::thread would terminate the program.
    ~FakeGameServer() {
        if (thread.joinable()) {
            io.stop();
            acceptor.close();
            thread.join();
        }
    }
};

std::string client_program() {
    return bac::test::built_program("src/app/baccarat-client");
}

}  // namespace

TEST(ClientEndToEnd, LoginButtonHandshakeKeepaliveAndRefusalWith4403) {
    FakeGameServer server;
    server.start();
    // Nothing listens on this port, so the login has to work without any answer from the feeds.
    const std::string feeds = "http://127.0.0.1:" + std::to_string(bac::test::unused_port());
    bac::test::TempDir dir("bac-e2e");
    ControlClient client({client_program(), "--headless", "--control", "--config",
                          bac::test::source_path("config/client.toml"), "--assets",
                          bac::test::source_path("assets/scene"), "--set",
                          "endpoints.game_server=ws://127.0.0.1:" + std::to_string(server.port()),
                          "--set", "endpoints.feed_origin=" + feeds},
                         dir.file("client.log"));
    ChildProcess& process = client.process();
    ASSERT_TRUE(process.started()) << process.error();
    auto ready = client.line();
    ASSERT_EQ(ready.value("ready", false), true) << ready.dump();
    EXPECT_EQ(ready.value("version", ""), "0.1.0");

    // Checked before the tap, so that a pop-up seen later must come from the connection and not
    // from the start-up scene.
    EXPECT_EQ(client.ask({{"cmd", "get"}, {"path", "PanelPopupM/Disconnect"}})["active"], false);
    auto tapped = client.ask({{"cmd", "tap"}, {"path", "PanelLoginPage/delBtnLogin"}});
    ASSERT_EQ(tapped["ok"], true) << tapped.dump();

    // Bounded by a number of polls, not by a clock: each poll waits 0.1 s of frames.
    auto label = client.wait_for(
        "PanelPopupM/Disconnect/LabelMessage",
        [](const nlohmann::json& j) { return j.value("active", false); }, 200);
    // This text is how the close code 4403 reaches the player.
    EXPECT_EQ(label["text"], "This service is not available in your region.") << label.dump();
    EXPECT_EQ(label["active"], true);

    // The pop-up's OK leads back to the login page, and nothing reconnects.
    EXPECT_EQ(client.ask({{"cmd", "tap"}, {"path", "PanelPopupM/Disconnect/BtnOK"}})["ok"], true);
    EXPECT_EQ(client.ask({{"cmd", "get"}, {"path", "PanelPopupM/Disconnect"}})["active"], false);
    EXPECT_EQ(client.ask({{"cmd", "get"}, {"path", "PanelLoginPage"}})["active"], true);
    EXPECT_EQ(client.ask({{"cmd", "wait"}, {"seconds", 0.5}})["ok"], true);
    EXPECT_EQ(client.ask({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(process.wait_exit(), 0);

    // Once joined, the thread has written its last note, so seen and failure are complete. The
    // destructor then finds nothing left to join.
    if (server.thread.joinable())
        server.thread.join();
    std::lock_guard g(server.mutex);
    EXPECT_EQ(server.failure, "");
    EXPECT_EQ(server.seen, (std::vector<std::string>{"qid seq=0 code=205/3 size=22",
                                                     "keepalive seq=1 size=1 byte=254", "closed"}));
    const std::string log = process.log();
    EXPECT_NE(log.find("WS connected!"), std::string::npos) << log;
}

TEST(ClientEndToEnd, BadSettingsStopTheProgramWithOneLineNamingThem) {
    struct Case {
        const char* set;
        const char* says;
    };
    bac::test::TempDir dir("bac-e2e");
    // One case each for a value of the wrong form, a word the setting does not accept and a key
    // that does not exist.
    for (const Case& k : {Case{"endpoints.game_server=http://x", "setting endpoints.game_server"},
                          Case{"tls.verify=maybe", "setting tls.verify"},
                          Case{"nosuch.key=1", "setting nosuch.key: unknown"}}) {
        // Started without --control, since the program is expected to end by itself before it
        // would take commands.
        ChildProcess client({client_program(), "--headless", "--set", k.set},
                            dir.file("client.log"));
        EXPECT_EQ(client.wait_exit(), 2) << k.set;
        const std::string log = client.log();
        EXPECT_NE(log.find(k.says), std::string::npos) << log;
        // The single newline means the complaint is the whole log. The cases share a file name, so
        // the count also needs each run to begin with an empty log.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
}
