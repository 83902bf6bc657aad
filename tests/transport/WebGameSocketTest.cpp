/*
 * Drives a WebGameSocket from both ends through a MemoryWebSocket, which records what is sent and
 * lets the test play the peer. Outgoing bodies are compared with exact frame bytes or opened by a
 * second JvCrypt in the server's place. Incoming bytes are cut into bodies and queued by
 * receive(), and reach the dispatcher only through update(), one body per call. Connection trouble
 * is read from m_bConnectResult. Scrambling begins with start_scrambling, which also sets the
 * sequence back to 0.
 */
#include "transport/WebGameSocket.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Frames.h"
#include "Hex.h"
#include "platform/headless/MemoryWebSocket.h"
#include "support/LogCapture.h"

namespace bac {
namespace {

using platform::MemoryWebSocket;

// The fields marshal without padding, low byte first: 1 + 1 + 4 + 16 = 22 bytes. The negative
// nValue and the two-byte 258 show sign and byte order in the output.
struct SampleRecord {
    uint8_t byCode = 205;
    uint8_t bySubCode = 3;
    int32_t nValue = -2;
    std::array<int64_t, 2> nList{1, 258};
    BAC_RECORD(SampleRecord, byCode, bySubCode, nValue, nList)
};
using test::Bytes;
using test::from_hex;
using test::to_hex;

class WebGameSocketTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto owned = std::make_unique<MemoryWebSocket>("ws://test");
        // The socket object takes ownership, so mem is only a borrowed pointer and is valid as
        // long as sock keeps that connection.
        mem = owned.get();
        sock.set_socket(std::move(owned));
        sock.set_dispatcher(
            [this](std::span<const uint8_t> b) { handled.emplace_back(b.begin(), b.end()); });
        mem->open();
    }

    // What the server reads out of one scrambled frame the client sent.
    JvCrypt::OpenedPart open_sent(const Bytes& frame, JvCrypt& server) {
        EXPECT_GE(frame.size(), 8u);
        // Skips the 4-byte main header and the 4-byte part header. The part is copied into a
        // member so that its bytes, like scratch_, outlive this call.
        part_.assign(frame.begin() + 8, frame.end());
        return server.open(part_, scratch_);
    }

    WebGameSocket sock;
    MemoryWebSocket* mem = nullptr;
    std::vector<Bytes> handled;
    Bytes part_;
    Bytes scratch_ = Bytes(4097);
};

TEST_F(WebGameSocketTest, PlainSendFramesTheBodyAsOnePart) {
    ASSERT_TRUE(sock.Send(Bytes{0xCD, 0x03, 0x07}));
    ASSERT_TRUE(sock.Send(Bytes{}));
    const auto sent = mem->sent();
    ASSERT_EQ(sent.size(), 2u);
    // Read as main length 7 with marker ffff, part length 3 with marker f3ff, then the body. The
    // main length is the body's 3 bytes plus the 4-byte part header.
    EXPECT_EQ(to_hex(sent[0]), "0700ffff0300f3ffcd0307");
    EXPECT_EQ(to_hex(sent[1]), "0400ffff0000f3ff");
}

TEST_F(WebGameSocketTest, RecordsGoOutAsTheirMarshalledBytes) {
    ASSERT_TRUE(sock.SendVX(SampleRecord{}));
    // 22 record bytes give part length 0x16, and the part header makes the main length 0x1a. After
    // cd 03 come -2 as feffffff, then 1 and 258 as eight bytes each.
    EXPECT_EQ(to_hex(mem->take_sent().at(0)),
              "1a00ffff1600f3ff"
              "cd03feffffff01000000000000000201000000000000");
}

TEST_F(WebGameSocketTest, ScrambledSendMatchesTheReferenceFrames) {
    struct Case {
        int64_t pub;
        int64_t priv;
        int sequence;
        std::string body;
        std::string frame;
    };
    // Scrambling adds 6 bytes to a body, so 3 bytes make part length 9 and main length 13 (0x0d),
    // and 22 bytes make 28 (0x1c) and 32 (0x20).
    const Case cases[] = {
        {0, 0, 0, "010203", "0d00ffff0900f3ff7fc9c60975bae5b55a"},
        {1234567890123, -987654321, 5, "cd030000000000000000000000000000000000000000",
         "2000ffff1c00f3ff77d359351f20c2e3c492d198385fa6df133d3fddddae274f61ab5adf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        sock.start_scrambling(c.pub, c.priv);
        // start_scrambling has just reset the sequence, so the counter is stepped up to the number
        // the reference frame was made with.
        for (int i = 0; i < c.sequence; ++i) {
            sock.crypt().IncSequence();
        }
        ASSERT_TRUE(sock.Send(from_hex(c.body)));
        const auto sent = mem->take_sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(to_hex(sent[0]), c.frame);
        EXPECT_EQ(sock.crypt().GetSequence(), c.sequence + 1);
    }
}

TEST_F(WebGameSocketTest, ServerReadsScrambledBodiesInSequenceThroughItsOwnFrameReader) {
    sock.start_scrambling(42, -42000);
    JvCrypt server;
    server.Init(42, -42000);
    const std::vector<Bytes> bodies = {{0xFE}, {0xCD, 1, 2, 3}, {}};
    for (const auto& b : bodies) {
        ASSERT_TRUE(sock.Send(b));
    }
    // The server cuts the client's frames with the same reader and opens each part.
    std::vector<Bytes> parts;
    transport::FrameReader reader(
        [&](std::span<const uint8_t> p) { parts.emplace_back(p.begin(), p.end()); });
    for (const auto& frame : mem->take_sent()) {
        reader.feed(frame);
    }
    ASSERT_EQ(parts.size(), bodies.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto opened = server.open(parts[i], scratch_);
        ASSERT_EQ(opened.status, JvCrypt::OpenStatus::Ok);
        // The sequence counts bodies from 0, so it must equal the index, including for the empty
        // third body.
        EXPECT_EQ(opened.sequence, i);
        EXPECT_EQ(Bytes(opened.body.begin(), opened.body.end()), bodies[i]);
    }

    // A new key message restarts the sequence; the mode stays scrambled.
    sock.start_scrambling(7, 8);
    // The server has to take the new keys as well; both ends restart together.
    server.Init(7, 8);
    ASSERT_TRUE(sock.Send(Bytes{0xFE}));
    const auto opened = open_sent(mem->take_sent().at(0), server);
    ASSERT_EQ(opened.status, JvCrypt::OpenStatus::Ok);
    EXPECT_EQ(opened.sequence, 0);
}

TEST_F(WebGameSocketTest, LongestBodyIsSentAndOneByteMoreIsRefused) {
    for (bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled);
        if (scrambled) {
            sock.start_scrambling(1, 2);
        }
        test::LogCapture log;
        ASSERT_TRUE(sock.Send(Bytes(MAX_SEND_BODY, 0x33)));
        const auto sent = mem->take_sent();
        ASSERT_EQ(sent.size(), 1u);
        // The plain frame is the 4083-byte body plus two 4-byte headers, 4091; scrambling adds 2
        // for the sequence and 4 for the CRC, 4097.
        EXPECT_EQ(sent[0].size(), scrambled ? 4097u : 4091u);

        // A refused body must use up no sequence number, or the next frame would leave a gap. Nor
        // does it count as connection trouble.
        const uint16_t seq = sock.crypt().GetSequence();
        EXPECT_FALSE(sock.Send(Bytes(MAX_SEND_BODY + 1, 0x33)));
        EXPECT_TRUE(mem->sent().empty());
        EXPECT_EQ(log.count("4084"), 1);
        EXPECT_EQ(sock.crypt().GetSequence(), seq);
        EXPECT_EQ(sock.m_bConnectResult.load(), 0);
    }
}

TEST_F(WebGameSocketTest, SendOnAClosedConnectionRaisesTheFlagAndStillAdvancesTheSequence) {
    sock.start_scrambling(1, 2);
    mem->set_state(platform::WebSocketClient::State::Closing);
    sock.Send(Bytes{0xFE});
    EXPECT_TRUE(mem->sent().empty());
    EXPECT_EQ(sock.m_bConnectResult.load(), 1);
    // The number is used up although nothing reached the socket.
    EXPECT_EQ(sock.crypt().GetSequence(), 1);

    // With no socket set at all, sending raises the same flag instead of crashing.
    WebGameSocket unconnected;
    unconnected.Send(Bytes{0xFE});
    EXPECT_EQ(unconnected.m_bConnectResult.load(), 1);
}

TEST_F(WebGameSocketTest, FailureOfTheSocketWhileSendingIsLogged) {
    test::LogCapture log;
    mem->fail_next_send("pipe broke");
    // Send still reports true for the failed body; the failure shows in the log. It affects one
    // send only, so the second body is the one recorded.
    EXPECT_TRUE(sock.Send(Bytes{1}));
    EXPECT_EQ(log.count("pipe broke"), 1);
    EXPECT_TRUE(sock.Send(Bytes{2}));
    EXPECT_EQ(mem->sent().size(), 1u);
}

TEST_F(WebGameSocketTest, OneBodyPerFrameInArrivalOrder) {
    std::vector<size_t> left_while_handling;
    sock.set_dispatcher([&](std::span<const uint8_t> b) {
        handled.emplace_back(b.begin(), b.end());
        left_while_handling.push_back(sock.queued());  // must not wait on the held lock
    });
    mem->receive(test::cat({test::frame({Bytes{1}}), test::frame({Bytes{2}, Bytes{3}})}));
    EXPECT_EQ(sock.queued(), 3u);
    EXPECT_TRUE(handled.empty());

    sock.update();
    EXPECT_EQ(handled, (std::vector<Bytes>{{1}}));
    sock.update();
    sock.update();
    EXPECT_EQ(handled, (std::vector<Bytes>{{1}, {2}, {3}}));
    sock.update();  // empty queue: nothing happens
    EXPECT_EQ(handled.size(), 3u);
    EXPECT_EQ(sock.queued(), 0u);
    // A body has already left the count while its handler runs, so the first of three sees 2 and
    // the last sees 0.
    EXPECT_EQ(left_while_handling, (std::vector<size_t>{2, 1, 0}));
}

TEST_F(WebGameSocketTest, HandlerFailureIsLoggedAndTheBodyIsStillRemoved) {
    test::LogCapture log;
    int calls = 0;
    sock.set_dispatcher([&](std::span<const uint8_t> b) {
        ++calls;
        if (b[0] == 1) {
            throw std::out_of_range("short body");
        }
        if (b[0] == 2) {
            // An int is no std::exception, so update() must also contain throws that carry no
            // message.
            throw 17;
        }
    });
    mem->receive(
        test::cat({test::frame({Bytes{1}}), test::frame({Bytes{2}}), test::frame({Bytes{3}})}));
    sock.update();
    sock.update();
    EXPECT_EQ(log.count("short body"), 1);
    // Both throwing bodies are gone after two updates and only the third is left, so a bad body
    // cannot block the queue.
    EXPECT_EQ(sock.queued(), 1u);
    sock.update();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(sock.queued(), 0u);
}

TEST_F(WebGameSocketTest, SocketEventsSetTheTroubleFlag) {
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, int>> events;  // ("error", 0) or ("close", code)
        int flag;
    };
    const Case cases[] = {
        {"region refusal", {{"close", 4403}}, 4403},
        {"normal close", {{"close", 1000}}, 1},
        {"dropped", {{"close", 1006}}, 1},
        {"error", {{"error", 0}}, 1},
        {"error then refusal: the later event decides", {{"error", 0}, {"close", 4403}}, 4403},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        // A fresh socket for each case, so that no flag is carried over from the case before.
        WebGameSocket s;
        auto owned = std::make_unique<MemoryWebSocket>();
        MemoryWebSocket* m = owned.get();
        s.set_socket(std::move(owned));
        m->open();
        EXPECT_EQ(log.count("WS connected!"), 1);
        for (const auto& [kind, code] : c.events) {
            if (kind == "error") {
                m->fail("timed out");
            } else {
                m->close_from_peer(code);
            }
        }
        // Close code 4403 is passed on as the flag itself, while the other closes and errors
        // tested give 1.
        EXPECT_EQ(s.m_bConnectResult.load(), c.flag);
        if (c.events.front().first == "error") {
            EXPECT_EQ(log.count("WS error: timed out"), 1);
            EXPECT_EQ(s.last_error(), "timed out");
        }
    }
}

TEST_F(WebGameSocketTest, InitForgetsReceiveStateButKeepsTheMode) {
    sock.start_scrambling(3, 4);
    const auto f = test::frame({Bytes{9, 9}});
    // The frame is 10 bytes long; 6 of them are the main header and half of the part header. If
    // Init kept them, the next frame's header would be read as the rest of this one.
    mem->receive(Bytes(f.begin(), f.begin() + 6));
    sock.Init();
    mem->receive(test::frame({Bytes{5}}));
    sock.update();
    EXPECT_EQ(handled, (std::vector<Bytes>{{5}}));
    // The mode flag survives, but the public key and the sequence are back to 0.
    EXPECT_TRUE(sock.m_bEncrypt);
    EXPECT_EQ(sock.crypt().GetSequence(), 0);
    EXPECT_EQ(sock.crypt().GetPublicKey(), 0);
}

}  // namespace
}  // namespace bac
