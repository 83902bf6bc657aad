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

}  // namespace
}  // namespace bac::transport
