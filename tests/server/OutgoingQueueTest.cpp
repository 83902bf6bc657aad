#include <gtest/gtest.h>

#include <numeric>

#include "server/OutgoingQueue.h"

namespace bac::server {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes run(uint8_t first, size_t n) {
    Bytes b(n);
    std::iota(b.begin(), b.end(), first);
    return b;
}

// Writes every queued message; the bytes of each in order.
std::vector<Bytes> drain(OutgoingQueue& q) {
    std::vector<Bytes> out;
    while (!q.empty()) {
        Bytes m;
        for (auto piece : q.start()) {
            m.insert(m.end(), piece.begin(), piece.end());
        }
        q.written();
        out.push_back(std::move(m));
    }
    return out;
}

// Sends of one turn join one message up to the peer's limit, own and shared bytes keep their
// order, and nothing of a message on the wire changes while more is sent.
TEST(OutgoingQueue, SendsJoinMessagesUpToTheLimitInOrder) {
    struct Case {
        const char* what;
        std::vector<size_t> sizes;  // even: own bytes, odd: a shared frame
        std::vector<size_t> messages;
    };
    const Case cases[] = {
        {"one", {10}, {10}},
        {"own and shared alike", {10, 20, 30}, {60}},
        {"exactly the limit", {40, 60}, {100}},
        {"one past it", {40, 61}, {40, 61}},
        {"a piece longer than a message goes alone", {10, 150, 5}, {10, 150, 5}},
        {"many small", {30, 30, 30, 30, 30}, {90, 60}},
        {"a backlog of many messages", {60, 60, 60, 60, 60, 60, 60}, {60, 60, 60, 60, 60, 60, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OutgoingQueue q(100);
        // Twice on one queue: what a drained backlog leaves behind must not change the next.
        for (int round = 0; round < 2; ++round) {
            Bytes want;
            for (size_t i = 0; i < c.sizes.size(); ++i) {
                Bytes b = run(static_cast<uint8_t>(want.size()), c.sizes[i]);
                want.insert(want.end(), b.begin(), b.end());
                if (i % 2 == 0) {
                    q.add(b);
                } else {
                    q.add(std::make_shared<const Bytes>(b));
                }
            }
            EXPECT_EQ(q.bytes(), want.size());
            Bytes got;
            std::vector<size_t> sizes;
            for (const auto& m : drain(q)) {
                sizes.push_back(m.size());
                got.insert(got.end(), m.begin(), m.end());
            }
            EXPECT_EQ(sizes, c.messages);
            EXPECT_EQ(got, want);
            EXPECT_EQ(q.bytes(), 0u);
        }
    }
}

TEST(OutgoingQueue, WhatIsSentDuringAWriteWaitsForTheNextAndSharedBytesAreNotCopied) {
    OutgoingQueue q(8191);
    const Bytes first = run(0, 50);
    q.add(first);
    auto on_wire = q.start();
    ASSERT_EQ(on_wire.size(), 1u);
    const uint8_t* wire_data = on_wire[0].data();
    auto frame = std::make_shared<const Bytes>(run(100, 20));
    for (int i = 0; i < 200; ++i) {  // enough to move any buffer the write still reads
        q.add(run(7, 30));
    }
    q.add(frame);
    EXPECT_EQ(on_wire[0].data(), wire_data);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), on_wire[0].begin()));
    EXPECT_EQ(q.bytes(), 50u + 200 * 30 + 20);
    q.written();
    ASSERT_EQ(q.messages(), 1u);
    auto next = q.start();
    ASSERT_EQ(next.size(), 2u);  // the own bytes in one piece, then the frame
    EXPECT_EQ(next[0].size(), 200u * 30);
    EXPECT_EQ(next[1].data(), frame->data());
    q.written();
    EXPECT_TRUE(q.empty());

    // A backlog that grows the queue while a message is on the wire leaves that message alone.
    OutgoingQueue small(100);
    small.add(run(1, 60));
    drain(small);  // the first message is no longer at the start of the ring
    small.add(first);
    auto wire = small.start();
    const uint8_t* at = wire[0].data();
    for (int i = 0; i < 9; ++i) {
        small.add(run(3, 60));
    }
    EXPECT_EQ(wire[0].data(), at);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), wire[0].begin()));
    EXPECT_EQ(small.messages(), 10u);
    small.written();
    EXPECT_EQ(drain(small), std::vector<Bytes>(9, run(3, 60)));

    // A peer that reads nothing: what waits is dropped, the message on the wire stays whole.
    q.add(first);
    q.start();
    q.add(run(9, 40));
    q.drop_waiting();
    EXPECT_EQ(q.bytes(), first.size());
    q.written();
    EXPECT_TRUE(q.empty());
}

}  // namespace
}  // namespace bac::server
