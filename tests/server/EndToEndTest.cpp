// Starts the real baccarat-server on free loopback ports with a temporary database and plays a
// login through it with a small scripted client that speaks the protocol through the client's
// own transport classes. When the headless client with its control channel exists, the same
// flow belongs in a test that drives it instead of this script.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "platform/WebSocketClient.h"
#include "protocol/BetProtocol.h"
#include "protocol/SessionRecords.h"
#include "protocol/ShopRecords.h"
#include "protocol/TableRecords.h"
#include "server/AccountStore.h"
#include "support/ChildProcess.h"
#include "support/ServerThreads.h"
#include "support/TempDir.h"
#include "transport/CMarshal.h"
#include "transport/DataManager.h"
#include "transport/WebGameSocket.h"

namespace bac::server {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
namespace bp = BetProtocol;
using Bodies = std::vector<std::vector<uint8_t>>;

// A guard against a hang, not a measurement.
constexpr auto kGuard = std::chrono::seconds(20);

// baccarat-server on free loopback ports with its database in `dir`, and `sets` on top.
class ServerProcess : public test::ChildProcess {
  public:
    // The output goes to server.log in dir, which the tests read back through log().
    ServerProcess(const test::TempDir& dir, const std::vector<std::string>& sets)
        : ChildProcess(arguments(dir, sets), dir.file("server.log")) {}

    // The three "listening KIND URL" lines: kind -> port.
    std::map<std::string, uint16_t> ports() {
        const auto listeners = test::read_listeners(*this);
        // An unexpected line fails the test but does not stop it. The map holds only the kinds
        // announced, so indexing it with a missing kind gives port 0.
        for (const auto& l : listeners.other) {
            ADD_FAILURE() << "not a listening line: " << l;
        }
        std::map<std::string, uint16_t> p;
        for (const auto& [kind, url] : listeners.urls) {
            p[kind] = static_cast<uint16_t>(listeners.port(kind));
        }
        return p;
    }

  private:
    // Static because it runs while the base class is being constructed, before this object has any
    // members to use.
    static std::vector<std::string> arguments(const test::TempDir& dir,
                                              const std::vector<std::string>& sets) {
        std::vector<std::string> args{test::built_program("server/baccarat-server"), "--set",
                                      "database.path=" + dir.file("e2e.db")};
        // Port 0 lets the system pick a free port, so tests can run side by side. The real ports
        // are known only from the listening lines.
        for (auto s :
             {"listen.game=127.0.0.1:0", "listen.feeds=127.0.0.1:0", "listen.wallet=127.0.0.1:0"}) {
            args.insert(args.end(), {"--set", s});
        }
        args.insert(args.end(), {"--set", test::server_threads_setting()});
        for (const auto& s : sets) {
            args.insert(args.end(), {"--set", s});
        }
        return args;
    }
};

// The client's WebGameSocket on a blocking Beast WebSocket.
class ScriptedClient : public platform::WebSocketClient {
  public:
    // receive_buffer: the socket's receive buffer in bytes (0: the system's), set before the
    // connect so that a test that reads nothing fills it quickly.
    explicit ScriptedClient(uint16_t port, int receive_buffer = 0) : ws_(io_) {
        // The socket is opened by hand so that the option can be set before connect: the TCP
        // window scale is settled during the connection's handshake, and a later change would not
        // shrink it as well.
        auto& sock = beast::get_lowest_layer(ws_).socket();
        sock.open(tcp::v4());
        if (receive_buffer > 0) {
            sock.set_option(net::socket_base::receive_buffer_size(receive_buffer));
        }
        sock.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        ws_.handshake("127.0.0.1", "/");
        // Packets are raw bytes, and a text message would have to be valid UTF-8.
        ws_.binary(true);
    }

    // The constructor has already connected and read_until does the reading, so handlers, connect
    // and close have nothing to do in this script.
    void set_handlers(Handlers) override {}
    void connect() override {}
    State state() const override { return State::Open; }
    // A failed write is remembered and not thrown. Later sends then do nothing, so a flood can
    // keep calling this and watch broken.
    void send(std::span<const uint8_t> bytes) override {
        beast::error_code ec;
        if (!broken) {
            ws_.write(net::buffer(bytes.data(), bytes.size()), ec);
        }
        broken = broken || ec;
    }
    void close() override {}

    // Reads messages until pred holds for the bodies received so far (keepalives answered
    // the way the client answers them). False when the connection ended first.
    template <class Pred>
    bool read_until(WebGameSocket& socket, Bodies& got, Pred pred) {
        // Tested before the first read, so a condition that already holds returns at once without
        // waiting for a message.
        while (!pred(got)) {
            // Stays empty until the read completes, which tells a timeout from a read that ended
            // with an error.
            std::optional<beast::error_code> result;
            ws_.async_read(buffer_, [&](beast::error_code ec, size_t) { result = ec; });
            // The context counts as stopped once it has run out of work, and run_for would then
            // return at once. It has to be restarted for each read.
            io_.restart();
            io_.run_for(kGuard);
            if (!result) {
                ADD_FAILURE() << "no message from the server";
                return false;
            }
            if (*result) {
                close_code = ws_.reason().code;
                return false;
            }
            auto d = buffer_.cdata();
            // Must come before the consume below, since the span points into buffer_.
            socket.readCallback({static_cast<const uint8_t*>(d.data()), d.size()});
            buffer_.consume(buffer_.size());
            // Set again for each message because it refers to got, which belongs to the caller and
            // may be a different vector in the next call.
            socket.set_dispatcher([&](std::span<const uint8_t> b) {
                // Keepalives are answered here and kept out of got. Otherwise one arriving in the
                // middle of a login would shift the counts and indexes that the tests rely on.
                if (b.size() == 1 && b[0] == bp::PTS_KEEPALIVE_ASK) {
                    const uint8_t answer[] = {bp::PTC_KEEPALIVE};
                    socket.Send(answer);
                } else {
                    got.emplace_back(b.begin(), b.end());
                }
            });
            // Repeated until update() returns false, so one WebSocket message may deliver several
            // bodies before pred is tested again.
            while (socket.update()) {
            }
        }
        return true;
    }

    // Stays 0 until a read fails, and after that too when the connection ended without a close
    // frame.
    int close_code = 0;
    bool broken = false;  // a write failed: the server cut the connection

  private:
    // Declared before ws_, which is built on it and has to be destroyed first.
    net::io_context io_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
};

// One player's connection. The socket owns the ScriptedClient; client is a plain pointer to the
// same object, needed for the reads and flags that WebGameSocket does not offer, and valid only
// while the socket keeps it.
struct Connection {
    explicit Connection(uint16_t port, int receive_buffer = 0) {
        auto c = std::make_unique<ScriptedClient>(port, receive_buffer);
        // Taken before the move, which leaves c empty.
        client = c.get();
        socket.set_socket(std::move(c));
    }
    bool read_until(size_t count) {
        // Counts all bodies since got was last cleared, not new ones: read_until(2) after
        // read_until(1) waits for one more.
        return client->read_until(socket, got,
                                  [count](const Bodies& b) { return b.size() >= count; });
    }
    template <Record R>
    void send(const R& r) {
        socket.Send(CMarshal::getByteFromObject(r));
    }
    WebGameSocket socket;
    ScriptedClient* client = nullptr;
    Bodies got;
};

// Makes one blocking request on a connection of its own and returns the status and the body. An
// error status such as 401 is an ordinary result, while a failed connection or read throws.
std::pair<int, std::string> http_call(uint16_t port, http::verb verb, const std::string& target,
                                      const std::string& body = "",
                                      const std::string& authorization = "") {
    net::io_context io;
    beast::tcp_stream s(io);
    s.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> req{verb, target, 11};
    req.set(http::field::host, "127.0.0.1");
    req.set(http::field::content_type, "application/json");
    if (!authorization.empty()) {
        req.set(http::field::authorization, authorization);
    }
    req.body() = body;
    // Works out Content-Length from the body, so it has to follow the assignment.
    req.prepare_payload();
    http::write(s, req);
    beast::flat_buffer buf;
    http::response<http::string_body> res;
    http::read(s, buf, res);
    return {res.result_int(), res.body()};
}

std::string text(std::span<const uint8_t> f) {
    // A field that cannot be converted gives an empty text, so the comparison with the expected
    // text fails and no empty optional is read.
    return DataManager::ByteToString_Euckr(f).value_or("");
}

// Follows one login through every listener: the version page on feeds, the key and QID on game,
// the approval on wallet, then the poll that brings the login's answers. The log and the database
// are examined once the server has stopped.
TEST(EndToEnd, LoginThroughTheWalletSimulatorAgainstTheRealServer) {
    test::TempDir dir("bac-server-test");
    // With manual approval the login request stays pending until the test approves it, which gives
    // it time to look at the request.
    ServerProcess server(dir, {"wallet.approval=manual", "accounts.starting_points=70000"});
    auto ports = server.ports();
    ASSERT_EQ(ports.size(), 3u);

    auto [vs, version] = http_call(ports["feeds"], http::verb::get, "/version");
    EXPECT_EQ(vs, 200);
    // The game port was picked by the system, so the version page must give the real one and not
    // the configured 0.
    EXPECT_NE(version.find(fmt::format("<SK>{}</SK>", ports["game"])), std::string::npos);

    Connection c(ports["game"]);
    ASSERT_TRUE(c.read_until(1));
    auto key = CMarshal::decode<PTCONNACCEPT>(c.got[0]);
    ASSERT_TRUE(key);
    // The keys arrive in the first body, so scrambling can start only now, and it must start
    // before the first request is sent.
    c.socket.start_scrambling(key->nPublicKey, key->nPrivateKey);

    PTQID_REQ q;
    DataManager::StringToByte_Euckr("127.0.0.1", q.szIP);
    c.send(q);
    ASSERT_TRUE(c.read_until(2));
    auto qid = CMarshal::decode<PTQID_RESULT>(c.got[1]);
    ASSERT_TRUE(qid);
    ASSERT_EQ(qid->nResult, 1);
    PTQRLOGIN_CHECK check;
    check.szQID = qid->szQID;
    c.send(check);  // not approved yet: no answer

    auto [ps, pending_text] = http_call(ports["wallet"], http::verb::get, "/api/pending");
    ASSERT_EQ(ps, 200);
    auto pending = nlohmann::json::parse(pending_text);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0]["kind"], "login");
    // The trade id ties the wallet's request to the QID this connection was given.
    EXPECT_EQ(pending[0]["trade_id"], text(qid->szQID));
    auto [as, approved] = http_call(ports["wallet"], http::verb::post,
                                    fmt::format("/api/approve/{}", pending[0]["id"].get<int>()),
                                    R"({"account":"alice"})");
    ASSERT_EQ(as, 200) << approved;

    // The same poll as before, answered this time because the request has been approved.
    c.send(check);
    // Fifteen bodies follow the key and the QID, at indexes 2 to 16: the login result, shop,
    // inventory, options, ten tables and the attendance reward.
    ASSERT_TRUE(c.read_until(2 + 15));
    auto login = CMarshal::decode<PTLOGIN_RESULT>(c.got[2]);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->nResult, 1);
    // 70000 starting points plus the 1000 of the reward, although the reward's own body comes
    // last.
    EXPECT_EQ(login->nPoint, 71000);  // with the day's attendance reward
    EXPECT_EQ(text(login->szNickName), "alice");
    EXPECT_EQ(c.got[3][0], bp::PTS_SHOP_INFO_RESULT);
    EXPECT_EQ(c.got[4][0], bp::PTS_SHOP_INVEN_LIST_RESULT);
    EXPECT_EQ(c.got[5][0], bp::PTS_USER_OPTION_GET_RESULT);
    for (uint8_t n = 1; n <= 10; ++n) {
        // Table 1 is at index 6 and table 10 at index 15, in order of their numbers.
        auto info = CMarshal::decode<PTTABLE_LIST_INFO>(c.got[5 + n]);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->byTableNo, n);
    }

    auto attendance = CMarshal::decode<PTEVENT230704_ATTEND_RESULT>(c.got[16]);
    ASSERT_TRUE(attendance && attendance->byCode == bp::PTS_EVENT230704_ATTEND_RESULT);
    EXPECT_EQ(std::tie(attendance->nPoint, attendance->nEventPoint),
              std::make_tuple(int64_t{71000}, int64_t{1000}));

    c.send(PTBALANCE{});
    ASSERT_TRUE(c.read_until(18));
    auto balance = CMarshal::decode<PTBALANCE_RESULT>(c.got[17]);
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->nResult, 1);
    EXPECT_EQ(balance->nPoint, 71000);
    EXPECT_EQ(balance->nBalance, 10000);  // the starting tokens

    // Stopped before the log and the database are read, so that both are complete.
    EXPECT_EQ(server.stop(), 0);
    auto log = server.log();
    SCOPED_TRACE(log);
    EXPECT_TRUE(
        std::regex_search(log, std::regex("game connection \\d+ from 127.0.0.1:\\d+ opened")));
    // c is still connected when the server stops, so this line comes from the server's own
    // shutdown.
    EXPECT_TRUE(
        std::regex_search(log, std::regex("game connection \\d+ from 127.0.0.1:\\d+ closed")));
    EXPECT_EQ(log.find(std::to_string(key->nPrivateKey)), std::string::npos);  // never logged

    AccountStore store(dir.file("e2e.db"));
    EXPECT_TRUE(store.audit().empty());
    // The account exists, so the 0 is not used and the login simply reads the stored points.
    EXPECT_EQ(store.login("alice", 0).points, 71000);
}

// Key, QID, approval through the wallet's JSON API and the poll; the login's answers are read.
void log_in(Connection& c, std::map<std::string, uint16_t>& ports, const std::string& name) {
    // The ASSERT macros need a function that returns void, and a failed one leaves this helper
    // only, not the test that called it.
    ASSERT_TRUE(c.read_until(1));
    auto key = CMarshal::decode<PTCONNACCEPT>(c.got[0]);
    ASSERT_TRUE(key);
    c.socket.start_scrambling(key->nPublicKey, key->nPrivateKey);
    c.send(PTQID_REQ{});
    ASSERT_TRUE(c.read_until(2));
    auto qid = CMarshal::decode<PTQID_RESULT>(c.got[1]);
    ASSERT_TRUE(qid);
    // This login's own request: another connection's may still be waiting, e.g. one the server
    // has just closed, whose end the game side has not taken yet.
    const std::string qid_text = text(qid->szQID);
    // -1 marks that no pending request carries this QID.
    int request = -1;
    for (const auto& p : nlohmann::json::parse(
             http_call(ports["wallet"], http::verb::get, "/api/pending").second)) {
        if (p["trade_id"] == qid_text) {
            request = p["id"].get<int>();
        }
    }
    ASSERT_NE(request, -1) << "no wallet request for QID " << qid_text;
    ASSERT_EQ(http_call(ports["wallet"], http::verb::post, fmt::format("/api/approve/{}", request),
                        nlohmann::json{{"account", name}}.dump())
                  .first,
              200);
    PTQRLOGIN_CHECK check;
    check.szQID = qid->szQID;
    c.send(check);
    ASSERT_TRUE(
        c.read_until(2 + 15));  // with the catalogue, the inventory and the attendance reward
    // The caller's counts start again from zero after the login.
    c.got.clear();
}

// The first body of that code the connection receives from now on.
template <Record R>
std::optional<R> next_of(Connection& c) {
    // Taken from a default-built record, so the caller only names the type. Only the first byte is
    // compared: table game records share theirs and differ in the second, so they need a check of
    // their own, as in the bet flood below.
    const uint8_t code = CMarshal::getByteFromObject(R{})[0];
    // Bodies read earlier are dropped, so an answer must not have been read by another call before
    // this one.
    c.got.clear();
    bool seen = c.client->read_until(c.socket, c.got, [&](const Bodies& got) {
        return std::any_of(got.begin(), got.end(), [&](const auto& b) { return b[0] == code; });
    });
    for (const auto& b : c.got) {
        // When the connection ended first, seen is false and the result is empty. Other bodies
        // that came before the wanted one are passed over.
        if (seen && b[0] == code) {
            return CMarshal::decode<R>(b);
        }
    }
    return std::nullopt;
}

// The balances run through the whole test: 71000 points and 100 tokens after the login, 74000 and
// 70 after the purchase, 73000 and 80 after the exchange back. Both ways of sending a marquee
// follow, then the audit and recall commands on the stopped server's database.
TEST(EndToEnd, ExchangesThroughTheWalletAndTheTickerFromBothOperatorWays) {
    test::TempDir dir("bac-server-test");
    ServerProcess server(dir, {"wallet.approval=manual", "accounts.starting_points=70000",
                               "accounts.starting_tokens=100", "operator.token=Op3rator-T0ken"});
    auto ports = server.ports();
    Connection c(ports["game"]);
    log_in(c, ports, "alice");

    // 30 tokens for 3,000 points, approved by the player's wallet.
    PTPOINTBUY buy;
    // Whole units here, at 100 points to the token: 30 tokens buy 3000 points.
    buy.nAmountIn = 30;
    buy.nAmountOut = 3000;
    c.send(buy);
    auto opened = next_of<PTPOINTBUY_RESULT>(c);
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->nResult, 1);
    auto pending =
        nlohmann::json::parse(http_call(ports["wallet"], http::verb::get, "/api/pending").second);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0]["kind"], "point_purchase");
    EXPECT_EQ(pending[0]["account"], "alice");
    EXPECT_EQ(pending[0]["trade_id"], text(opened->szTradeID));
    EXPECT_EQ(pending[0]["detail"], "buy 3000 BP for 30 KVT");
    ASSERT_EQ(http_call(ports["wallet"], http::verb::post,
                        fmt::format("/api/approve/{}", pending[0]["id"].get<int>()))
                  .first,
              200);
    // Polled, or told by the server's sweep, whichever comes first: one answer either way.
    PTPOINTBUYFINISH finish;
    // The trade id from the first answer names the exchange being finished.
    finish.szTradeID = opened->szTradeID;
    c.send(finish);
    auto done = next_of<PTPOINTBUYFINISH_RESULT>(c);
    ASSERT_TRUE(done);
    EXPECT_EQ(std::tie(done->nResult, done->nAlterPoint, done->nPoint, done->nBalance),
              std::make_tuple(1, int64_t{3000}, int64_t{74000}, int64_t{70}));

    // 1,000 points back as 10 tokens, at once.
    PTTOKENGAIN gain;
    // Both amounts are scaled by 100,000,000 here, unlike in the purchase: 1000 * 100,000 equals
    // 10 * 100,000,000, which is 10 tokens.
    gain.nAmountIn = int64_t{1000} * 100'000'000;
    gain.nAmountOut = int64_t{1000} * 100'000;
    c.send(gain);
    auto gained = next_of<PTTOKENGAIN_RESULT>(c);
    ASSERT_TRUE(gained);
    EXPECT_EQ(std::tie(gained->nResult, gained->nPoint, gained->nBalance),
              std::make_tuple(1, int64_t{73000}, int64_t{80}));

    // The marquee command reaches the player through the database the server runs on.
    test::ChildProcess command({test::built_program("server/baccarat-server"), "marquee", "--db",
                                dir.file("e2e.db"), "Tables 9 and 10 close at midnight."},
                               dir.file("marquee.log"));
    auto said = command.read_line();
    // The command is a process of its own and ends by itself while the server goes on running.
    EXPECT_EQ(command.wait_exit(), 0) << command.log();
    EXPECT_EQ(said.value_or(""), "sent to 1 players");
    auto ticker = next_of<PTS_MARQUEE_NOTIFY_T>(c);
    ASSERT_TRUE(ticker);
    EXPECT_EQ(text(ticker->szMessage), "Tables 9 and 10 close at midnight.");

    // The operator's call on the wallet listener: with the token, and without.
    const std::string body = R"({"text":"The bar opens at eight."})";
    EXPECT_EQ(http_call(ports["wallet"], http::verb::post, "/api/marquee", body).first, 401);
    // This token is the right one without its last character, so a comparison that accepted a mere
    // prefix would be caught.
    EXPECT_EQ(
        http_call(ports["wallet"], http::verb::post, "/api/marquee", body, "Bearer Op3rator-T0ke")
            .first,
        401);
    auto [os, reached] =
        http_call(ports["wallet"], http::verb::post, "/api/marquee", body, "Bearer Op3rator-T0ken");
    EXPECT_EQ(os, 200) << reached;
    EXPECT_EQ(nlohmann::json::parse(reached)["players"], 1);
    ticker = next_of<PTS_MARQUEE_NOTIFY_T>(c);
    ASSERT_TRUE(ticker);
    EXPECT_EQ(text(ticker->szMessage), "The bar opens at eight.");

    EXPECT_EQ(server.stop(), 0);
    // The text searched for is shared by the right token and the shortened one, so a log line with
    // either would be found.
    EXPECT_EQ(server.log().find("Op3rator"), std::string::npos) << "the token was logged";

    test::ChildProcess audit(
        {test::built_program("server/baccarat-server"), "audit", "--db", dir.file("e2e.db")});
    std::string audited;
    while (auto l = audit.read_line()) {
        audited += *l + "\n";
    }
    EXPECT_EQ(audit.wait_exit(), 0) << audited;
    // The exchanges are the purchase and the token gain; the reward is the attendance one from the
    // login.
    EXPECT_NE(audited.find("2 exchanges and 1 rewards checked"), std::string::npos) << audited;
    test::ChildProcess recall({test::built_program("server/baccarat-server"), "recall", "--db",
                               dir.file("e2e.db"), "--player", "alice"});
    std::string recalled;
    while (auto l = recall.read_line()) {
        recalled += *l + "\n";
    }
    EXPECT_EQ(recall.wait_exit(), 0);
    // The signs are seen from the player's side: tokens go out and points come in.
    EXPECT_NE(recalled.find(fmt::format("exchange {} point_purchase done: -30 KVT 3000 BP",
                                        text(opened->szTradeID))),
              std::string::npos)
        << recalled;
    EXPECT_NE(recalled.find("token_gain done: 10 KVT -1000 BP"), std::string::npos) << recalled;
    EXPECT_NE(recalled.find("reward attendance "), std::string::npos) << recalled;
}

// Buys a shop item, turns it into an NFT through the wallet, and then checks that both commands
// tell the same story from the database. At the end a ledger row is deleted to show that the audit
// notices.
TEST(EndToEnd, APurchaseAndAMintAreAuditedAndRecalled) {
    test::TempDir dir("bac-server-test");
    ServerProcess server(dir, {"wallet.approval=manual", "accounts.starting_points=70000"});
    auto ports = server.ports();
    Connection c(ports["game"]);
    log_in(c, ports, "alice");

    PTSHOP_GOODS_BUY_REQ buy;
    buy.nItemID = 1100;
    c.send(buy);
    auto bought = next_of<PTSHOP_GOODS_BUY_RESULT>(c);
    ASSERT_TRUE(bought);
    EXPECT_EQ(bought->nResult, 1);
    // PTBALANCE carries the inventory request when it is given that request's codes. The answer
    // supplies the inventory index that the mint has to name.
    c.send(PTBALANCE{bp::BCR, bp::PTC_SHOP_INVEN_LIST_REQ});
    auto inventory = next_of<PTSHOP_INVEN_LIST_RESULT>(c);
    ASSERT_TRUE(inventory && inventory->nCount == 1);
    PTNFT_ITEM_MINT_QR_REQ mint;
    mint.nInven_Index = inventory->items[0].nInven_Index;
    c.send(mint);
    auto opened = next_of<PTNFT_ITEM_MINT_QR_RESULT>(c);
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->nResult, 1);
    auto pending =
        nlohmann::json::parse(http_call(ports["wallet"], http::verb::get, "/api/pending").second);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0]["kind"], "mint");
    ASSERT_EQ(http_call(ports["wallet"], http::verb::post,
                        fmt::format("/api/approve/{}", pending[0]["id"].get<int>()))
                  .first,
              200);
    PTNFT_CHECK_MINT_QR_REQ check;
    check.szTradeID = opened->szTradeID;
    c.send(check);
    auto minted = next_of<PTNFT_CHECK_MINT_QR_RESULT>(c);
    ASSERT_TRUE(minted);
    EXPECT_EQ(minted->nResult, 1);
    EXPECT_EQ(server.stop(), 0);

    const std::string program = test::built_program("server/baccarat-server");
    std::string recalled;
    EXPECT_EQ(test::run_program(
                  {program, "recall", "--db", dir.file("e2e.db"), "--player", "alice"}, &recalled),
              0);
    EXPECT_NE(recalled.find("purchase: Mirvo (skin 1100) for 10000 BP, 7 days"), std::string::npos)
        << recalled;
    EXPECT_NE(
        recalled.find(fmt::format("mint: item {} Mirvo (skin 1100) as token 1", mint.nInven_Index)),
        std::string::npos)
        << recalled;
    std::string audited;
    EXPECT_EQ(test::run_program({program, "audit", "--db", dir.file("e2e.db")}, &audited), 0)
        << audited;
    // The minted item has left the inventory, so it is counted once, as an NFT.
    EXPECT_NE(audited.find("1 purchases checked, 0 items in inventories, 1 as NFTs\n"),
              std::string::npos)
        << audited;
    {
        // The block closes this connection before the audit program opens the same file.
        AccountStore store(dir.file("e2e.db"));
        // 70000 + 1000 for attendance - 10000 for the item = 61000.
        EXPECT_EQ(store.login("alice", 0).points, 61000);  // with the attendance reward
        // The purchase's ledger row removed by hand.
        store.db().exec("DELETE FROM ledger WHERE kind = 'purchase'");
    }
    // The purchase itself is still recorded, so the audit can name it, and it exits with 1 where
    // it gave 0 before.
    EXPECT_EQ(test::run_program({program, "audit", "--db", dir.file("e2e.db")}, &audited), 1);
    EXPECT_NE(audited.find("purchase 1 (account 1, Mirvo for 10000 BP): no ledger row"),
              std::string::npos)
        << audited;
}

TEST(EndToEnd, ABlockedAddressIsRefusedWith4403) {
    test::TempDir dir("bac-server-test");
    ServerProcess server(dir, {"access.blocked=[\"127.0.0.1\"]"});
    auto ports = server.ports();
    Connection c(ports["game"]);
    // Connecting and the WebSocket handshake succeed, since a close code can only be sent over an
    // open WebSocket. The refusal therefore shows in the first read.
    EXPECT_FALSE(c.read_until(1));
    EXPECT_EQ(c.client->close_code, 4403);
    EXPECT_TRUE(c.got.empty());  // not even the key message
    EXPECT_EQ(server.stop(), 0);
}

// The program on a database it must not serve: it says what is wrong and how to recover, and
// its audit fails on the same file.
TEST(EndToEnd, AnEmptyOrDamagedDatabaseIsRefusedAtStartAndFailsTheAudit) {
    test::TempDir dir("bac-server-test");
    const std::string db = dir.file("e2e.db");
    // Adds the command's output to out and returns its exit status.
    auto audit = [&](std::string* out) {
        test::ChildProcess p({test::built_program("server/baccarat-server"), "audit", "--db", db},
                             dir.file("audit.log"));
        while (auto line = p.read_line()) {
            *out += *line + "\n";
        }
        return p.wait_exit();
    };
    // said is what the server must log. audit_status is 2 for the empty file, which the store
    // refuses to open even for inspection, and 1 for the damaged one, which can be opened and is
    // then found faulty.
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* said;
        int audit_status;
    };
    const Case cases[] = {
        {"empty", [&] { std::ofstream(db, std::ios::trunc).close(); }, "is empty (0 bytes)", 2},
        {"a page overwritten",
         [&] {
             // Removes the empty file left by the case before, which AccountStore would refuse to
             // open.
             std::filesystem::remove(db);
             {
                 // The inner block closes the store, so that the accounts are in the main file and
                 // not in the WAL when a page of it is overwritten. 400 accounts make the file
                 // long enough for the fifth page to exist.
                 AccountStore store(db);
                 for (int i = 0; i < 400; ++i) {
                     store.login(fmt::format("player{:03}", i), 1'000);
                 }
             }
             std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(4 * 4096);
             const std::string junk(4096, '\x5a');
             f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         },
         "is damaged", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        // Uses the same e2e.db in dir that make() has just prepared.
        ServerProcess server(dir, {});
        EXPECT_EQ(server.wait_exit(), 1);
        const std::string log = server.log();
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        EXPECT_NE(log.find("backup"), std::string::npos) << log;
        // The server must give up before it opens a port.
        EXPECT_EQ(log.find("listening"), std::string::npos) << log;
        std::string out;
        EXPECT_EQ(audit(&out), c.audit_status) << out;
    }
}

// A peer that sends and never reads: what waits for it stays bounded and the connection is
// closed with 4413; the server goes on serving others.
TEST(EndToEnd, APeerThatReadsNothingIsClosedWith4413) {
    test::TempDir dir("bac-server-test");
    ServerProcess server(dir, {"limits.max_outgoing_kib=16"});
    auto ports = server.ports();
    // The small receive buffer, together with the 16 KiB limit on the server, lets the unread
    // answers pile up quickly.
    Connection c(ports["game"], 4096);
    ASSERT_TRUE(c.read_until(1));
    auto key = CMarshal::decode<PTCONNACCEPT>(c.got[0]);
    ASSERT_TRUE(key);
    c.socket.start_scrambling(key->nPublicKey, key->nPrivateKey);
    // QID requests are answered (refused past the write budget, answered all the same) and the
    // answers are never read: first the socket buffers fill, then the server's queue.
    const std::string said = "the peer does not read";
    const auto deadline = test::Clock::now() + kGuard;
    bool closed = false;
    // Ends in one of three ways: a write fails because the server cut the connection, the log
    // shows the closing, or the guard time runs out.
    for (int i = 0; !c.client->broken && test::Clock::now() < deadline; ++i) {
        c.send(PTQID_REQ{});
        // The log is searched only once in 2,000 requests, first at i = 1999, because reading it
        // each time would slow the flood.
        if (i % 2'000 == 1'999 && server.log().find(said) != std::string::npos) {
            closed = true;
            break;
        }
    }
    // Looks once more, since a failed write ends the loop without a search of the log.
    closed = closed || server.log().find(said) != std::string::npos;
    EXPECT_TRUE(closed) << "still open after " << kGuard.count() << " s of unread answers";
    // Read now: the close frame follows what was on the wire, unless the grace ran out first.
    EXPECT_FALSE(c.client->read_until(c.socket, c.got, [](const Bodies&) { return false; }));
    // The code is 0 when the connection was cut before a close frame could get through.
    EXPECT_TRUE(c.client->close_code == 0 || c.client->close_code == 4413) << c.client->close_code;

    // A second player logs in all the way, which shows that the server still serves others.
    Connection other(ports["game"]);
    log_in(other, ports, "bob");
    EXPECT_EQ(server.stop(), 0);
    const std::string log = server.log();
    EXPECT_TRUE(std::regex_search(log, std::regex("closing with 4413"))) << log.substr(0, 4000);
}

// Under a descriptor limit far below the connections asked for, the server caps what it takes
// at what the limit allows, refuses the rest at once with a line per interval (not per attempt)
// and takes connections again as soon as some go.
TEST(EndToEnd, TheDescriptorLimitCapsConnectionsWithoutSpinning) {
    test::TempDir dir("bac-server-test");
    // prlimit sets the soft and the hard limit to 128 and then runs the server, which cannot raise
    // the soft limit above the hard one. The command has to start with prlimit, so ServerProcess
    // with its fixed command line is not used.
    std::vector<std::string> args{"/usr/bin/prlimit",
                                  "--nofile=128:128",
                                  "--",
                                  test::built_program("server/baccarat-server"),
                                  "--set",
                                  "database.path=" + dir.file("e2e.db")};
    // The limit per address is set far out of reach because all connections come from 127.0.0.1.
    // Otherwise it would refuse them before the descriptor cap did.
    for (auto s : {"listen.game=127.0.0.1:0", "listen.feeds=127.0.0.1:0",
                   "listen.wallet=127.0.0.1:0", "limits.connections_per_address=100000"}) {
        args.insert(args.end(), {"--set", s});
    }
    args.insert(args.end(), {"--set", test::server_threads_setting()});
    test::ChildProcess server(args, dir.file("server.log"));
    const auto listeners = test::read_listeners(server);
    const auto game = static_cast<uint16_t>(listeners.port("game"));
    // A 0 here means that no game port was announced.
    ASSERT_NE(game, 0);

    net::io_context io;
    std::vector<tcp::socket> held;
    for (int i = 0; i < 300; ++i) {
        tcp::socket s(io);
        beast::error_code ec;
        s.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), game), ec);
        // A connect succeeds as soon as the system has queued the connection, so this does not yet
        // show that the server took it.
        if (!ec) {
            held.push_back(std::move(s));
        }
    }
    // The server has seen them all once a fresh connection past the cap is refused too.
    for (int i = 0; i < 200; ++i) {
        tcp::socket probe(io);
        probe.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), game));
        char byte;
        beast::error_code ec;
        // Returns on the first byte or when the connection ends, and either will do. Waiting for
        // each probe in turn keeps the test in step with the server.
        probe.read_some(net::buffer(&byte, 1), ec);  // the server closes it, or sends the key
    }
    {
        const std::string log = server.log();
        EXPECT_NE(log.find("taking at most"), std::string::npos) << log.substr(0, 4000);
        EXPECT_EQ(log.find("Too many open files"), std::string::npos) << log.substr(0, 4000);
        size_t refusals = 0;
        // The ++at moves past the match just found; without it the same one would be found for
        // ever.
        for (size_t at = 0; (at = log.find("refused:", at)) != std::string::npos; ++at) {
            ++refusals;
        }
        EXPECT_GE(refusals, 1u);
        EXPECT_LE(refusals, 5u) << "a line per refused connection";
    }
    // Destroying the sockets closes them all at once.
    held.clear();
    // Served again once the server has seen them go: the key message comes.
    bool served = false;
    // A connection that is still refused breaks the handshake, which throws from the
    // ScriptedClient constructor. With 50 ms after each such failure, 100 attempts allow about
    // five seconds.
    for (int attempt = 0; attempt < 100 && !served; ++attempt) {
        try {
            Connection c(game);
            served = c.read_until(1);
        } catch (const std::exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    EXPECT_TRUE(served);
    EXPECT_EQ(server.stop(), 0);
}

// One peer betting and undoing as fast as the server answers, with the write budget out of the
// way: checkpoints keep the WAL within its limit all the while, and nothing is lost.
TEST(EndToEnd, TheWalStaysWithinItsLimitUnderABetAndUndoFlood) {
    test::TempDir dir("bac-server-test");
    // The betting phase of 65 s outlasts the 3 s flood, so bets are not refused halfway because
    // the phase has ended.
    ServerProcess server(dir, {"wallet.approval=manual", "database.wal_limit_mib=1",
                               "limits.writes_per_second=100000", "limits.write_burst=100000",
                               "rounds.bet_seconds=65", "rounds.shuffle_seconds=0"});
    auto ports = server.ports();
    Connection c(ports["game"]);
    log_in(c, ports, "alice");
    PTTABLE_IN in;
    in.byTableNo = 1;
    c.send(in);
    ASSERT_TRUE(next_of<PTTABLE_IN_RESULT>(c));

    PTGAME_BET bet;
    bet.byTableNo = 1;
    bet.nBetData[1] = 100;
    PTGAME_BET_CANCEL_PART undo;
    // The undo takes back exactly what the bet staked, 100 on position 1, so an accepted pair
    // leaves the points unchanged however often it is repeated.
    undo.byTableNo = 1;
    undo.byBetPosition = 1;
    undo.nCancelMoney = 100;
    // The second byte tells the table game records apart; the first is the same for all those
    // compared here.
    const uint8_t bet_code = CMarshal::getByteFromObject(PTGAME_BET_RESULT{})[1];
    const uint8_t undo_code = CMarshal::getByteFromObject(PTGAME_BET_CANCEL_PART_RESULT{})[1];
    // Keeps other news from the table out of the count of answers.
    auto is_answer = [&](const std::vector<uint8_t>& b) {
        return b.size() >= 2 && b[0] == bp::PTS_GAME_BCR_PROTOCOL &&
               (b[1] == bet_code || b[1] == undo_code);
    };
    // The answers to the last `count` pairs sent: how many were accepted.
    auto accepted_of = [&](int count) {
        // Clearing is sound only because each batch is read to its last answer before the next is
        // sent; an answer left over would be counted for the wrong batch.
        c.got.clear();
        EXPECT_TRUE(c.client->read_until(c.socket, c.got, [&](const Bodies& got) {
            return std::count_if(got.begin(), got.end(), is_answer) >= 2 * count;
        }));
        int accepted = 0;
        for (const auto& b : c.got) {
            if (is_answer(b)) {
                // Each answer is decoded as both types, but only the one that matches its code is
                // looked at.
                auto r = CMarshal::decode<PTGAME_BET_RESULT>(b);
                auto u = CMarshal::decode<PTGAME_BET_CANCEL_PART_RESULT>(b);
                // The conditional binds looser than &&, so each branch first checks that the
                // decoding worked and then that the result is 1.
                accepted += b[1] == bet_code ? r && r->nResult == 1 : u && u->nResult == 1;
            }
        }
        return accepted;
    };
    // Until the first betting phase opens, bets are answered 2.
    const auto deadline = test::Clock::now() + kGuard;
    while (test::Clock::now() < deadline) {
        c.send(bet);
        c.send(undo);
        // Both the bet and its undo were accepted, so the betting phase is open and the flood can
        // start.
        if (accepted_of(1) == 2) {
            break;
        }
    }

    // SQLite keeps the write-ahead log beside the database under this suffix.
    const std::string wal = dir.file("e2e.db") + "-wal";
    std::uintmax_t most = 0;
    int pairs = 0;
    const auto flood_end = test::Clock::now() + std::chrono::seconds(3);
    while (test::Clock::now() < flood_end) {
        constexpr int kBatch = 50;
        for (int i = 0; i < kBatch; ++i) {
            c.send(bet);
            c.send(undo);
        }
        // 50 pairs must bring 100 acceptances. A single refusal would mean a stake that was not
        // taken back or a bet that was never made.
        ASSERT_EQ(accepted_of(kBatch), 2 * kBatch);
        pairs += kBatch;
        std::error_code ec;
        // On failure file_size returns the largest value of its type, so a WAL that could not be
        // measured would break the limit check below and not slip through it.
        most = std::max(most, std::filesystem::file_size(wal, ec));
    }
    std::cout << pairs << " bets and undos; the WAL held at most " << most / 1024 << " KiB\n";
    // At least ten batches in the three seconds; with fewer, the WAL would hardly have been under
    // load.
    EXPECT_GE(pairs, 500);
    // 2 << 20 is 2 MiB, twice the configured 1 MiB, which leaves room for what is written before a
    // checkpoint takes effect.
    EXPECT_LE(most, std::uintmax_t{2} << 20);

    // Asked for while the server runs, then compared with the stored points after the stop, so a
    // write lost on the way to disk would show.
    c.send(PTBALANCE{});
    auto balance = next_of<PTBALANCE_RESULT>(c);
    ASSERT_TRUE(balance);
    EXPECT_EQ(server.stop(), 0);
    AccountStore store(dir.file("e2e.db"));
    EXPECT_TRUE(store.audit().empty());
    EXPECT_EQ(store.login("alice", 0).points, balance->nPoint);
}

TEST(EndToEnd, ABadSettingStopsTheServerWithOneLine) {
    test::TempDir dir("bac-server-test");
    ServerProcess server(dir, {"session.keepalive=3"});
    // Status 2 marks a bad setting, where a refused database gave 1.
    EXPECT_EQ(server.wait_exit(), 2);
    // The whole log is compared, so a listening line or any second message would fail this too.
    EXPECT_EQ(server.log(), "baccarat-server: setting session.keepalive: unknown\n");
}

}  // namespace
}  // namespace bac::server
