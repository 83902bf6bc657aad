#include "transport/PacketQueue.h"

#include <vector>

#include <gtest/gtest.h>

#include "Frames.h"

namespace bac::transport {
namespace {

using test::Bytes;

std::vector<Bytes> drain(PacketQueue& q) {
    std::vector<Bytes> out;
    while (q.take_one([&](const std::vector<uint8_t>& b) { out.push_back(b); })) {
    }
    return out;
}

// Arrays are reused from slot to slot: a shorter body must not carry bytes of a longer one that
// had the array before, and growing the ring while its first body sits mid-array must keep the
// order of single pushes and staged batches alike.
TEST(PacketQueue, ReusedArraysAndGrowthKeepBodiesAndOrder) {
    PacketQueue q;
    std::vector<Bytes> want;
    int next = 0;
    auto body = [&](size_t n) {
        Bytes b = test::filled(n, static_cast<uint8_t>(next));
        b[0] = static_cast<uint8_t>(next++);
        return b;
    };
    for (int round = 0; round < 3; ++round) {
        // Leave the head part-way round the ring, then queue more than it holds.
        for (int i = 0; i < 10; ++i) {
            q.push(body(300));
        }
        EXPECT_EQ(drain(q).size(), 10u);
        for (int i = 0; i < 40; ++i) {
            want.push_back(body(1 + static_cast<size_t>(i % 7)));
            if (i % 3 == 0) {
                q.publish();  // staged bodies are queued only now, so they go first
                q.push(want.back());
            } else {
                q.stage(want.back());
                if (i % 5 == 0) {
                    q.publish();
                }
            }
        }
        q.publish();
        EXPECT_EQ(q.size(), 40u);
        EXPECT_EQ(drain(q), want);
        want.clear();
    }
}

TEST(PacketQueue, StagedBodiesWaitForPublishAndAThrowingHandlerStillTakesItsBody) {
    PacketQueue q;
    q.stage(Bytes{1});
    EXPECT_TRUE(q.empty());
    q.publish();
    q.stage(Bytes{2});
    q.publish();
    EXPECT_THROW(q.take_one([](const std::vector<uint8_t>&) { throw 1; }), int);
    EXPECT_EQ(drain(q), (std::vector<Bytes>{{2}}));
    EXPECT_TRUE(q.empty());
}

// The socket thread fills slots without the lock, so a slot the main loop has not taken yet must
// never be filled again, however staging, publishing, taking and clearing interleave around the
// ring; a clear drops what is queued but keeps what is staged.
TEST(PacketQueue, InterleavedStagingNeverOverwritesAQueuedBody) {
    PacketQueue q;
    std::vector<Bytes> want;
    std::vector<Bytes> got;
    auto take = [&](int n) {
        for (int i = 0; i < n; ++i) {
            q.take_one([&](const std::vector<uint8_t>& b) { got.push_back(b); });
        }
    };
    uint8_t next = 0;
    for (int round = 0; round < 300; ++round) {
        const int staged = 1 + round % 6;
        for (int i = 0; i < staged; ++i) {
            want.push_back(test::filled(1 + (next % 9), next));
            q.stage(want.back());
            ++next;
        }
        if (round % 50 == 49) {
            q.clear();  // the queued bodies go, the ones staged this round stay
            want.erase(want.begin() + static_cast<std::ptrdiff_t>(got.size()), want.end() - staged);
        }
        q.publish();
        take(round % 4);
    }
    take(static_cast<int>(q.size()));
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace bac::transport
