/*
 * Drives the WebSocket client against a loopback server and checks the events, messages and close
 * codes that both ends see. A test makes a client from a factory, sets its handlers before
 * connect(), and waits for an event before it looks at the results. The handlers may run on a
 * network thread, so what they record is shared under a mutex. Whatever they write to must outlive
 * the client, which decides the order of the declarations. The last test covers destroying a
 * client at awkward moments.
 */
#include "platform/net/BeastWebSocketClient.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackServers.h"
#include "NetTestSupport.h"

namespace bac::net::test {
namespace {

using State = platform::WebSocketClient::State;
using Mode = LoopbackWsServer::Mode;

// What a client reported, in order, from whichever thread reported it.
struct Recorder {
    // The handlers capture this, so the Recorder must neither move nor go away while a client can
    // still call them.
    platform::WebSocketClient::Handlers handlers() {
        return {
            .on_open = [this] { add("open"); },
            .on_message =
                [this](std::span<const uint8_t> bytes) {
                    {
                        // The inner block releases the lock before the notify, so a woken waiter
                        // doesn't run straight into a held mutex. Messages stay out of the events
                        // list, which lets tests compare that list exactly however much data
                        // arrived.
                        std::lock_guard lock(mutex);
                        messages.emplace_back(bytes.begin(), bytes.end());
                    }
                    cv.notify_all();
                },
            .on_error =
                [this](const std::string& text) {
                    // No wake-up is sent here. The tests wait for the close event that follows an
                    // error, and add() notifies for that one.
                    std::lock_guard lock(mutex);
                    error = text;
                    events.push_back("error");
                },
            .on_close = [this](int code) { add("close:" + std::to_string(code)); },
        };
    }
    void add(const std::string& event) {
        {
            std::lock_guard lock(mutex);
            events.push_back(event);
        }
        cv.notify_all();
    }
    // Searches the whole list, so an event that came before the call counts as well. The prefix
    // "close:" matches any code; the exact code is compared afterwards through snapshot().
    bool wait_for_event(const std::string& prefix) {
        return wait_until(mutex, cv, [&] {
            for (const auto& e : events) {
                if (e.starts_with(prefix)) {
                    return true;
                }
            }
            return false;
        });
    }
    bool wait_for_messages(std::size_t n) {
        return wait_until(mutex, cv, [&] { return messages.size() >= n; });
    }
    // Returns a copy, so the caller can compare it without holding the lock.
    std::vector<std::string> snapshot() {
        std::lock_guard lock(mutex);
        return events;
    }

    // Guards events, messages and error. A test that reads one of these fields directly must take
    // it first.
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::string> events;
    std::vector<std::vector<uint8_t>> messages;
    std::string error;
};

// Byte i is i * 7 + size, cut to eight bits: pattern(4) is 4, 11, 18, 25. Mixing in the size makes
// neighbouring sizes start differently, so swapped or shifted data shows up.
std::vector<uint8_t> pattern(std::size_t size) {
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + size);
    }
    return bytes;
}

TEST(BeastWebSocketClient, EchoesMessagesInOrderAndClosesNormally) {
    LoopbackWsServer server({});
    auto factory = make_websocket_factory();
    Recorder rec;
    auto client = factory(server.url("/game"));
    client->set_handlers(rec.handlers());
    EXPECT_EQ(client->state(), State::Closed);
    client->connect();
    // Connecting at once; a fast network thread may already have opened it.
    const State connecting = client->state();
    EXPECT_TRUE(connecting == State::Connecting || connecting == State::Open);
    ASSERT_TRUE(rec.wait_for_event("open"));
    EXPECT_EQ(client->state(), State::Open);

    // Sizes across the frame header's length forms, sent back to back so writes queue up.
    const std::vector<std::size_t> sizes = {1, 0, 125, 126, 65535, 65536, 3 * 1024 * 1024};
    // A frame holds lengths up to 125 in its first length field, 126 to 65535 in a 16-bit field
    // and larger ones in a 64-bit field, so the list has both sides of each border. Size 0 checks
    // that an empty message is still delivered.
    for (auto size : sizes) {
        client->send(pattern(size));
    }
    ASSERT_TRUE(rec.wait_for_messages(sizes.size()));
    {
        // The connection is still open, so a handler could be adding to the list at this moment.
        std::lock_guard lock(rec.mutex);
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(rec.messages[i], pattern(sizes[i])) << "message " << i;
        }
    }

    client->close();
    const State closing = client->state();  // no longer open at once; maybe closed already
    EXPECT_TRUE(closing == State::Closing || closing == State::Closed);
    ASSERT_TRUE(rec.wait_for_event("close:"));
    EXPECT_EQ(client->state(), State::Closed);
    // Exactly two events: a normal close reports no error. The server must see the same code,
    // 1000, which is checked next.
    EXPECT_EQ(rec.snapshot(), (std::vector<std::string>{"open", "close:1000"}));
    ASSERT_TRUE(server.wait_client_gone());
    EXPECT_EQ(server.client_close_code(), 1000);

    client->send(pattern(4));  // on a closed connection: dropped, nothing else happens
    client->close();
    EXPECT_EQ(client->state(), State::Closed);
}

TEST(BeastWebSocketClient, ReportsHowThePeerEndedTheConnection) {
    struct Case {
        Mode mode;
        int server_code;
        std::vector<std::string> events;
    };
    // A code sent by the peer, such as 4403, is passed on unchanged. 1005 and 1006 never travel in
    // a frame; the client's side fills them in, for a close frame without a code and for a
    // connection that ended without one. Only the latter also reports an error, and it does so
    // before the close.
    const Case cases[] = {
        {Mode::CloseOnOpen, 1000, {"open", "close:1000"}},
        {Mode::CloseOnOpen, 4403, {"open", "close:4403"}},
        {Mode::CloseOnOpen, 0, {"open", "close:1005"}},  // a close frame without a code
        {Mode::Drop, 0, {"open", "error", "close:1006"}},
    };
    auto factory = make_websocket_factory();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.events.back());
        LoopbackWsServer server({.mode = c.mode, .close_code = c.server_code});
        Recorder rec;
        auto client = factory(server.url());
        client->set_handlers(rec.handlers());
        client->connect();
        // The close is the last event of a connection, so the snapshot taken after it is the full
        // list.
        ASSERT_TRUE(rec.wait_for_event("close:"));
        EXPECT_EQ(client->state(), State::Closed);
        EXPECT_EQ(rec.snapshot(), c.events);
    }
}

TEST(BeastWebSocketClient, UnreachableOrInvalidAddressesFailWithAnErrorAndClose) {
    // One address is well formed but has no listener. The others fail on the scheme, on a port
    // above 65535 and on a space in the path. All must arrive through the handlers as an error and
    // then a close, so a caller has one failure path and needs no exception handling around
    // connect().
    const std::string addresses[] = {
        "ws://127.0.0.1:" + std::to_string(unused_port()) + "/",  // refused
        "http://127.0.0.1/",
        "ws://127.0.0.1:99999/",
        "ws://127.0.0.1/a b",
    };
    auto factory = make_websocket_factory();
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        Recorder rec;
        auto client = factory(address);
        client->set_handlers(rec.handlers());
        client->connect();
        ASSERT_TRUE(rec.wait_for_event("close:"));
        EXPECT_EQ(client->state(), State::Closed);
        EXPECT_EQ(rec.snapshot(), (std::vector<std::string>{"error", "close:1006"}));
        std::lock_guard lock(rec.mutex);
        EXPECT_FALSE(rec.error.empty());
    }
}

TEST(BeastWebSocketClient, SecureConnectionsCheckTheServerCertificate) {
    ScratchDir dir("wss");
    // The first certificate names the loopback address that the server's URL uses. The second
    // names another host, and its row also supplies the matching CA file, so the host check alone
    // can make that row fail.
    const auto good = make_test_certificate("IP:127.0.0.1", dir.path / "good");
    const auto other_host = make_test_certificate("DNS:game.example", dir.path / "other");
    struct Case {
        const char* name;
        const TestCertificate* served;
        TlsSettings tls;
        bool opens;
    };
    const Case cases[] = {
        {"trusted by the CA file", &good, {.verify = true, .ca_file = good.cert_file}, true},
        {"not in the system store", &good, {.verify = true, .ca_file = ""}, false},
        {"issued for another host",
         &other_host,
         {.verify = true, .ca_file = other_host.cert_file},
         false},
        {"missing CA file", &good, {.verify = true, .ca_file = dir.path / "none.pem"}, false},
        {"verification off", &good, {.verify = false, .ca_file = ""}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must exist before the factory is made, so that a warning logged at any point from there
        // on is counted.
        LogCapture log;
        LoopbackWsServer server({.tls = c.served});
        Recorder rec;
        auto client = make_websocket_factory({.tls = c.tls})(server.url());
        client->set_handlers(rec.handlers());
        client->connect();
        if (c.opens) {
            ASSERT_TRUE(rec.wait_for_event("open"));
            client->send(pattern(300));
            ASSERT_TRUE(rec.wait_for_messages(1));
            std::lock_guard lock(rec.mutex);
            EXPECT_EQ(rec.messages[0], pattern(300));
        } else {
            ASSERT_TRUE(rec.wait_for_event("close:"));
            EXPECT_EQ(rec.snapshot(), (std::vector<std::string>{"error", "close:1006"}));
        }
        // Turning verification off must leave exactly one warning in the log, and a verified
        // connection none.
        EXPECT_EQ(log.count("verification is off"), c.tls.verify ? 0 : 1);
    }
}

TEST(BeastWebSocketClient, NoHandlerRunsAfterTheClientIsGone) {
    auto factory = make_websocket_factory();
    {
        // Destroyed mid-connect: the server took the TCP connection but never answers.
        LoopbackWsServer server({.mode = Mode::Silent});
        // Kept on the heap so that it can be freed at a chosen moment, right after the client.
        auto rec = std::make_unique<Recorder>();
        auto client = factory(server.url());
        client->set_handlers(rec->handlers());
        client->connect();
        // Makes sure the TCP connection exists, so that the client is destroyed while it waits for
        // the handshake reply.
        ASSERT_TRUE(server.wait_accepted(1));
        client.reset();
        // Destruction is silent: it reports neither an error nor a close.
        EXPECT_TRUE(rec->snapshot().empty());
        rec.reset();  // a late handler would now touch freed memory (the sanitizers report it)
    }
    {
        // Destroyed while open with writes queued: the peer still gets a close frame.
        LoopbackWsServer server({});
        auto rec = std::make_unique<Recorder>();
        auto client = factory(server.url());
        client->set_handlers(rec->handlers());
        client->connect();
        ASSERT_TRUE(rec->wait_for_event("open"));
        // Queues 2,000,000 bytes without waiting, so that the destructor is likely to meet
        // unfinished writes.
        for (int i = 0; i < 20; ++i) {
            client->send(pattern(100000));
        }
        client.reset();
        rec.reset();
        ASSERT_TRUE(server.wait_client_gone());
        // 1001 means "going away" and tells a destroyed client apart from one ended by close(),
        // which sends 1000.
        EXPECT_EQ(server.client_close_code(), 1001);
    }
    {
        // Destroyed from inside its own close handler.
        LoopbackWsServer server({.mode = Mode::CloseOnOpen, .close_code = 4403});
        std::unique_ptr<platform::WebSocketClient> client = factory(server.url());
        std::mutex m;
        std::condition_variable cv;
        bool gone = false;
        platform::WebSocketClient::Handlers handlers;
        handlers.on_close = [&](int) {
            // The lines below still use this lambda's captures, so the client has to keep a
            // running handler alive until it returns, even when that handler destroys the client.
            client.reset();
            // Notify under the lock: the test may end as soon as it can take it.
            std::lock_guard lock(m);
            gone = true;
            cv.notify_all();
        };
        client->set_handlers(std::move(handlers));
        client->connect();
        ASSERT_TRUE(wait_until(m, cv, [&] { return gone; }));
    }
}

}  // namespace
}  // namespace bac::net::test
