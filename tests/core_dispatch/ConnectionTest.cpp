/*
 * Checks what the player sees when the connection ends and how a new one begins. The tests act as
 * the server on the in-memory socket, raise errors and closings there, and step the client a frame
 * so that it can react. A failure first raises m_bConnectResult; the pop-up follows in a frame
 * that finds the socket no longer open. Reconnecting is left to an explicit call, which must start
 * with fresh framing and a fresh sequence.
 */
#include <gtest/gtest.h>

#include "ClientFixture.h"
#include "platform/Pointer.h"
#include "support/LogCapture.h"

using namespace bac;
using namespace bac::test;
using State = platform::WebSocketClient::State;

namespace {

constexpr const char* kRegion = "This service is not available in your region.";
constexpr const char* kLost = "Disconnected from server. \r\nPlease try connecting again.";

bool disconnect_shown(const Client& c) {
    return c.env.at("PanelPopupM/Disconnect").active_self();
}

}  // namespace

TEST(Connection, TheLastEventDecidesTheTextAndEachClosingShowsOnePopup) {
    struct Case {
        const char* what;
        std::function<void(platform::MemoryWebSocket&)> events;
        const char* text;
        const char* logged;  // the close line, or nullptr when no close came
    };
    const Case cases[] = {
        {"refused with 4403", [](auto& ws) { ws.close_from_peer(4403); }, kRegion,
         "WS closed: code 4403"},
        {"normal close", [](auto& ws) { ws.close_from_peer(1000); }, kLost, "WS closed: code 1000"},
        {"dropped", [](auto& ws) { ws.close_from_peer(1006); }, kLost, "WS closed: code 1006"},
        {"error, then 4403",
         [](auto& ws) {
             // Both events arrive before the next frame, so the client handles them together: one
             // pop-up, with the text chosen by the close code and not by the error.
             ws.fail("reset");
             ws.close_from_peer(4403);
         },
         kRegion, "WS closed: code 4403"},
        {"refused before opening",
         [](auto& ws) {
             // The state changes without a close event, so there is no code to log and the general
             // text applies.
             ws.fail("connection refused");
             ws.set_state(State::Closed);
         },
         kLost, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        LogCapture log;
        Client c;
        c.conn->ConnectWebSocket();
        if (std::string(k.what) != "refused before opening")
            c.ws->open();
        // Set by hand, so that the check below proves the closing cleared it.
        c.game->m_MyInfo.m_bLogin = true;
        k.events(*c.ws);
        c.env.step(1.0 / 60);
        EXPECT_TRUE(disconnect_shown(c));
        EXPECT_EQ(c.text("PanelPopupM/Disconnect/LabelMessage"), k.text);
        EXPECT_FALSE(c.game->m_MyInfo.m_bLogin);
        // The flag is back at 0 once the pop-up is up; left at 1, it would still announce a
        // failure that has been handled.
        EXPECT_EQ(c.sock.m_bConnectResult.load(), 0);
        EXPECT_EQ(log.count("WS closed"), k.logged ? 1 : 0);
        if (k.logged) {
            EXPECT_EQ(log.count(k.logged), 1);
        }
        // Nothing reconnects by itself, however long the client runs.
        c.env.run_for(3);
        EXPECT_EQ(c.sockets_made, 1);
        EXPECT_EQ(c.ws->connect_calls(), 1);
    }
}

TEST(Connection, AnErrorWhileStillOpenShowsNothingUntilTheConnectionCloses) {
    Client c;
    c.connect();
    c.ws->fail("write failed");
    c.env.run_for(1);
    EXPECT_FALSE(disconnect_shown(c));
    // The error is remembered in the flag while the socket stays open, and it waits there for the
    // state to change.
    EXPECT_EQ(c.sock.m_bConnectResult.load(), 1);
    // Closing is enough to release the pop-up; the client does not wait for Closed.
    c.ws->set_state(State::Closing);
    c.env.step(1.0 / 60);
    EXPECT_TRUE(disconnect_shown(c));
    EXPECT_EQ(c.text("PanelPopupM/Disconnect/LabelMessage"), kLost);
}

TEST(Connection, OkOnTheDisconnectPopupReturnsToTheLoginPageWithoutReconnecting) {
    Client c;
    auto& login = c.env.at("PanelLoginPage");
    EXPECT_TRUE(login.active_self()) << "the controller shows the login page at start";
    c.handshake();
    PTLOGIN_RESULT ok;
    ok.nResult = 1;
    c.serve(ok);
    EXPECT_FALSE(login.active_self());

    c.ws->close_from_peer(1000);
    c.env.step(1.0 / 60);
    ASSERT_TRUE(disconnect_shown(c));
    ASSERT_TRUE(platform::Pointer::tap(c.env.at("PanelPopupM/Disconnect/BtnOK")));
    EXPECT_FALSE(disconnect_shown(c));
    EXPECT_TRUE(login.active_self());
    c.env.run_for(1);
    EXPECT_EQ(c.sockets_made, 1);
}

TEST(Connection, AReconnectStartsFromCleanFramesAndTheNextKeyRestartsTheSequence) {
    Client c;
    c.handshake();
    c.take_scrambled();
    // The answer to this keepalive uses up sequence 1, so the 0 expected after the reconnect shows
    // a real restart.
    c.serve(std::vector<uint8_t>{254});
    // Half a frame, then the connection dies.
    auto f = frame({std::vector<uint8_t>(40, 7)});
    // Should these 20 bytes survive in the receive buffer, the new connection's key message would
    // be taken for the rest of the old frame and the handshake would fail.
    f.resize(20);
    c.ws->receive(f);
    c.ws->close_from_peer(1006);
    c.env.step(1.0 / 60);

    c.handshake();
    auto sent = c.take_scrambled();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sequence, 0);
    EXPECT_EQ(sent[0].body[1], 3) << "the QID request of the new connection";
    EXPECT_EQ(c.sockets_made, 2);
    EXPECT_EQ(c.ws->url(), c.game->m_webInfol.m_strWebProxyAndroid);
}

TEST(Connection, SendingOnAClosedConnectionRaisesTheFlag) {
    Client c;
    c.handshake();
    // Setting the state raises no event, so the client first notices when it tries to send.
    c.ws->set_state(State::Closed);
    c.game->GetMyBalance();
    EXPECT_EQ(c.sock.m_bConnectResult.load(), 1);
    // Sending just raises the flag; the pop-up is shown by the frame that follows.
    c.env.step(1.0 / 60);
    EXPECT_TRUE(disconnect_shown(c));
}
