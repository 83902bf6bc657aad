// The hand-off lock unlocks with a plain store and its waiters poll instead of being woken, so
// the faults to catch are two holders at once and a waiter that never gets in. Run under
// ThreadSanitizer too.

#include "transport/LeanMutex.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace bac::transport {
namespace {

TEST(LeanMutex, HoldersExcludeEachOtherUnderContention) {
    LeanMutex m;
    long counter = 0;  // plain on purpose: only the lock keeps it whole
    constexpr int kEach = 200000;
    auto work = [&] {
        for (int i = 0; i < kEach; ++i) {
            std::lock_guard guard(m);
            ++counter;
        }
    };
    std::thread a(work);
    std::thread b(work);
    work();
    a.join();
    b.join();
    EXPECT_EQ(counter, 3L * kEach);
}

// The waiter passes every stage (spinning, yielding, sleeping) while the holder keeps the lock,
// as the socket thread does behind a long handler on the main loop, and still gets in.
TEST(LeanMutex, WaiterBehindALongHolderGetsInAfterTheRelease) {
    LeanMutex m;
    m.lock();
    std::atomic<bool> waiting{false};
    std::atomic<bool> entered{false};
    std::thread waiter([&] {
        waiting = true;
        std::lock_guard guard(m);
        entered = true;
    });
    while (!waiting) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load());
    EXPECT_FALSE(m.try_lock());
    m.unlock();
    waiter.join();
    EXPECT_TRUE(entered.load());
    EXPECT_TRUE(m.try_lock());
    m.unlock();
}

}  // namespace
}  // namespace bac::transport
