// The socket thread feeds messages while the main loop takes one body per frame and answers
// some of them, as the game does with keepalives. Run under ThreadSanitizer too.

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Frames.h"
#include "platform/headless/MemoryWebSocket.h"
#include "transport/WebGameSocket.h"

namespace bac {
namespace {

using test::Bytes;

TEST(WebGameSocketThreads, FeederAndMainLoopAgreeOnEveryBody) {
    constexpr int kBodies = 3000;
    WebGameSocket sock;
    auto owned = std::make_unique<platform::MemoryWebSocket>();
    platform::MemoryWebSocket* mem = owned.get();
    sock.set_socket(std::move(owned));
    mem->open();

    std::vector<Bytes> got;
    sock.set_dispatcher([&](std::span<const uint8_t> b) {
        got.emplace_back(b.begin(), b.end());
        if (got.size() % 100 == 0) {
            sock.Send(Bytes{0xFE});
        }
    });

    Bytes stream;
    std::vector<Bytes> want;
    std::mt19937 rng(99);
    for (int i = 0; i < kBodies; ++i) {
        Bytes body = test::filled(1 + rng() % 300, static_cast<uint8_t>(i));
        body[0] = static_cast<uint8_t>(i);
        const Bytes f = test::frame({body});
        stream.insert(stream.end(), f.begin(), f.end());
        want.push_back(std::move(body));
    }

    std::atomic<bool> done{false};
    std::thread feeder([&] {
        std::mt19937 split(5);
        size_t at = 0;
        while (at < stream.size()) {
            const size_t n = std::min<size_t>(1 + split() % 700, stream.size() - at);
            mem->receive(std::span(stream).subspan(at, n));
            at += n;
        }
        done = true;
    });
    while (got.size() < want.size()) {
        sock.update();
        if (done && sock.queued() == 0 && got.size() < want.size()) {
            break;  // the feeder finished and nothing more can come
        }
    }
    feeder.join();
    while (sock.queued() > 0) {
        sock.update();
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(mem->sent().size(), kBodies / 100);
}

}  // namespace
}  // namespace bac
