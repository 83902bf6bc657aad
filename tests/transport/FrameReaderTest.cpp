/*
 * Feeds network messages to a FrameReader and compares the bodies its sink receives. A frame is a
 * four-byte main header, whose length covers everything after it, followed by parts, each with a
 * four-byte header and a body; frames need not line up with messages. An incomplete frame waits in
 * the ring until later messages complete it. On a wrong marker or an impossible length the reader
 * drops all it holds, and cutting starts again with the next message.
 */
#include "transport/FrameReader.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Frames.h"
#include "support/LogCapture.h"

namespace bac::transport {
namespace {

using test::Bytes;
using test::cat;
using test::filled;
using test::frame;
using test::header;

struct Collector {
    std::vector<Bytes> bodies;
    FrameReader reader{
        [this](std::span<const uint8_t> b) { bodies.emplace_back(b.begin(), b.end()); }};
};

struct CutCase {
    std::string name;
    std::vector<Bytes> messages;
    std::vector<Bytes> bodies;
    // Bytes still waiting in the ring after the last message.
    int held_after;
};

TEST(FrameReader, CutsFramesAndPartsAsTheyComplete) {
    const Bytes a = {0xD0, 1, 2};
    const Bytes b = {0xD0, 9};
    const Bytes big = filled(3000, 3);
    // 11 bytes: 4 for the main header, 4 for the part header and 3 for the body.
    const Bytes fa = frame({a});
    // Cutting starts only with more than four bytes held, which is why a bare header waits, even
    // one with length 0. In the junk case 7 of 11 bytes are held and 7 more arrive, so the frame
    // counts as complete, but the last byte of its part header now comes from the junk. In the bad
    // part marker case the good frame behind it in the same message is lost as well.
    const CutCase cases[] = {
        {"two frames in one message", {cat({fa, frame({b})})}, {a, b}, 0},
        {"two parts in one frame, in part order", {frame({a, b})}, {a, b}, 0},
        {"frame split over three messages",
         {Bytes(fa.begin(), fa.begin() + 2), Bytes(fa.begin() + 2, fa.begin() + 6),
          Bytes(fa.begin() + 6, fa.end())},
         {a},
         0},
        {"incomplete frame waits", {Bytes(fa.begin(), fa.end() - 1)}, {}, 10},
        {"part of length 0 is an empty body", {frame({Bytes{}})}, {Bytes{}}, 0},
        {"main length 0 waits for one more byte", {header(KEY_MAIN, 0)}, {}, 4},
        {"main length 0 is consumed once a byte follows",
         {header(KEY_MAIN, 0), Bytes{fa[0]}, Bytes(fa.begin() + 1, fa.end())},
         {a},
         0},
        {"exactly four bytes of a header wait",
         {Bytes(fa.begin(), fa.begin() + 4), Bytes(fa.begin() + 4, fa.end())},
         {a},
         0},
        {"junk after an incomplete frame drops it all",
         {Bytes(fa.begin(), fa.begin() + 7), cat({header(0xFFFE0000u, 3), Bytes{1, 2, 3}})},
         {},
         0},
        {"bodies before a bad part marker stay queued",
         {cat({fa, header(KEY_MAIN, 6), header(0xFFF20000u, 2), Bytes{7, 7}, frame({b})})},
         {a},
         0},
        {"after a bad marker the next message starts afresh",
         {Bytes{0x00, 0x01, 0x02, 0x03, 0x04}, frame({b})},
         {b},
         0},
        {"large message grows the ring", {cat({frame({big}), frame({big})})}, {big, big}, 0},
        {"frames spanning messages arrive whole",
         {cat({fa, Bytes(fa.begin(), fa.begin() + 5)}), Bytes(fa.begin() + 5, fa.end())},
         {a, a},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Collector col;
        for (const auto& m : c.messages) {
            col.reader.feed(m);
        }
        EXPECT_EQ(col.bodies, c.bodies);
        EXPECT_EQ(col.reader.ring().GetValidCount(), c.held_after);
    }
}

// A part or frame that lies about its length must not make the reader read bytes it never
// received or that belong to the next frame: it drops what it holds, logs, and the next message
// is cut as usual.
TEST(FrameReader, LengthsThatOverrunTheirFrameOrBuffersResynchronise) {
    const Bytes ok = {0xD0, 4, 4};
    const Bytes next = frame({Bytes{0xFE}});
    struct Case {
        std::string name;
        Bytes message;
        std::vector<Bytes> bodies_before;
    };
    // In the first case 20 bytes do follow the part header, but only 4 belong to the frame, so the
    // frame's length must decide and not what the ring holds. In the fourth, the main length is 13
    // and the first part with both headers takes 11, leaving 2 for a part that claims 3. In the
    // last, 4 + 8188 = 8192 exceeds the 8191 bytes the ring can hold, so waiting for the rest
    // would never end.
    const Case cases[] = {
        {"part longer than what is left of its frame",
         cat({frame({ok}), header(KEY_MAIN, 8), header(KEY_PART, 20), filled(4, 1), filled(16, 9)}),
         {ok}},
        {"part header cut off by the frame end",
         cat({header(KEY_MAIN, 2), Bytes{0x00, 0x00}, filled(8, 1)}),
         {}},
        {"part that fits its frame but not the 4097-byte staging buffer",
         cat({header(KEY_MAIN, 4 + 4098), header(KEY_PART, 4098), filled(4098, 2)}),
         {}},
        {"second part overruns after a good first part",
         cat({header(KEY_MAIN, 4 + 3 + 4 + 2), header(KEY_PART, 3), ok, header(KEY_PART, 3),
              Bytes{1, 2}, filled(6, 1)}),
         {ok}},
        {"frame that could never fit the ring",
         cat({header(KEY_MAIN, 8188), header(KEY_PART, 100), filled(100, 3)}),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        Collector col;
        col.reader.feed(c.message);
        EXPECT_EQ(col.bodies, c.bodies_before);
        EXPECT_EQ(col.reader.ring().GetValidCount(), 0);
        EXPECT_FALSE(log.lines().empty());
        // A body from this frame proves that no leftover of the bad message sits in front of it.
        col.reader.feed(next);
        EXPECT_EQ(col.bodies.size(), c.bodies_before.size() + 1);
        EXPECT_EQ(col.bodies.back(), Bytes{0xFE});
    }
}

TEST(FrameReader, LargestFrameTheRingHoldsIsCut) {
    // 4 + 8187 = 8191 bytes, the most the grown ring holds, as two parts within the staging size.
    const Bytes p1 = filled(4090, 1);
    const Bytes p2 = filled(4089, 2);
    const Bytes f = frame({p1, p2});
    ASSERT_EQ(f.size(), 8191u);
    Collector col;
    col.reader.feed(Bytes(f.begin(), f.begin() + 5000));
    col.reader.feed(Bytes(f.begin() + 5000, f.end()));
    EXPECT_EQ(col.bodies, (std::vector<Bytes>{p1, p2}));
}

TEST(FrameReader, MessageThatDoesNotFitIsDroppedAndTheRingKeepsItsBytes) {
    test::LogCapture log;
    const Bytes p1 = filled(4000, 1);
    const Bytes p2 = filled(3992, 2);
    const Bytes f = frame({p1, p2});  // 8004 bytes
    Collector col;
    col.reader.feed(Bytes(f.begin(), f.begin() + 5000));
    col.reader.feed(filled(4000, 5));  // 5000 + 4000 > 8191
    EXPECT_EQ(log.count("PutData Error"), 1);
    EXPECT_EQ(col.reader.ring().GetValidCount(), 5000);
    // The refused message was dropped whole, so these 3004 bytes join the 5000 directly and
    // complete the frame.
    col.reader.feed(Bytes(f.begin() + 5000, f.end()));
    EXPECT_EQ(col.bodies, (std::vector<Bytes>{p1, p2}));

    col.reader.feed(Bytes(9000, 0));  // larger than the ring can ever be
    EXPECT_EQ(col.reader.ring().GetValidCount(), 0);
}

TEST(FrameReader, EmptyMessageOnlyLogs) {
    test::LogCapture log;
    Collector col;
    col.reader.feed({});
    EXPECT_EQ(log.count("card net read : 0"), 1);
    EXPECT_EQ(col.reader.ring().GetValidCount(), 0);
}

TEST(FrameReader, SinkFailureIsLoggedAndCuttingGoesOn) {
    test::LogCapture log;
    int calls = 0;
    // The first body is lost when the sink throws, but the second frame must still deliver both
    // its parts, and feed() itself must not throw.
    FrameReader reader([&](std::span<const uint8_t>) {
        if (++calls == 1) {
            throw std::runtime_error("queue full");
        }
    });
    reader.feed(cat({frame({Bytes{1}}), frame({Bytes{2}, Bytes{3}})}));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(log.count("queue full"), 1);
}

// A stream of varied frames must give the same bodies however it is cut into messages. The ring
// is parked 2 bytes before its end first, so the first header straddles the wrap.
class SplitStream : public ::testing::Test {
  protected:
    void SetUp() override {
        bodies = {filled(1, 1), {}, filled(200, 2), filled(37, 3), filled(5, 4), filled(1200, 5)};
        // The parts follow the order of the list; the main frame of length 0 between them adds no
        // body.
        stream = cat({frame({bodies[0]}), frame({bodies[1], bodies[2]}), header(KEY_MAIN, 0),
                      frame({bodies[3], bodies[4]}), frame({bodies[5]})});
    }

    Collector parked() {
        Collector col;
        // A frame whose first 4094 bytes wait in the ring until a second message completes it:
        // consuming them leaves the ring's positions there.
        const Bytes primer =
            frame({filled(2000, 9), filled(MAX_PACKET_RECV - 2 - 12 - 2000 + 100, 9)});
        // The primer is 12 bytes of headers and bodies of 2000 and 2182, 4194 in all, so 4094 go
        // in first and 100 after. It has two parts because a single body of 4186 would exceed the
        // 4097-byte staging buffer.
        col.reader.feed(std::span(primer).first(MAX_PACKET_RECV - 2));
        col.reader.feed(std::span(primer).subspan(MAX_PACKET_RECV - 2));
        col.bodies.clear();
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function
        // returning a Collector cannot do.
        EXPECT_EQ(col.reader.ring().GetHeadPos(), MAX_PACKET_RECV - 2);
        return col;
    }

    std::vector<Bytes> bodies;
    Bytes stream;
};

TEST_F(SplitStream, EverySplitPointGivesTheSameBodies) {
    // Both halves are non-empty: the stream is 1487 bytes long and the cut runs from 1 to 1486.
    for (size_t cut = 1; cut < stream.size(); ++cut) {
        Collector col = parked();
        col.reader.feed(std::span(stream).first(cut));
        col.reader.feed(std::span(stream).subspan(cut));
        ASSERT_EQ(col.bodies, bodies) << "cut at " << cut;
        ASSERT_EQ(col.reader.ring().GetValidCount(), 0);
    }
}

TEST_F(SplitStream, RandomChunksOfOneToThirtyTwoBytesGiveTheSameBodies) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 200; ++round) {
        Collector col = parked();
        size_t at = 0;
        while (at < stream.size()) {
            // At least 1, so the loop ends, and limited to what remains, so the last chunk stays
            // inside the stream.
            const size_t n = std::min<size_t>(1 + rng() % 32, stream.size() - at);
            col.reader.feed(std::span(stream).subspan(at, n));
            at += n;
        }
        ASSERT_EQ(col.bodies, bodies) << "round " << round;
    }
}

}  // namespace
}  // namespace bac::transport
