#pragma once
// A mutex for short hand-offs between two threads. An uncontended lock is one compare-exchange
// and an unlock a plain release store: no read-modify-write on the way out, which on the receive
// path is about a third of what a lock costs per body, because each locked instruction waits for
// the body copy before it to drain.
//
// The price is that an unlock cannot tell whether someone waits, so a waiter never sleeps on a
// wake-up call: it spins a little (the socket thread's hand-offs last nanoseconds), then yields,
// then sleeps in growing steps of at most kMaxNap between looks. A waiter behind a long holder (the
// main loop handling a body) thus resumes at most kMaxNap after the holder lets go, and a lost
// wake-up cannot exist. Not reentrant; satisfies Lockable, so std::lock_guard works with it.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace bac::transport {

class LeanMutex {
  public:
    static constexpr std::chrono::microseconds kMaxNap{200};

    void lock() {
        if (!try_lock()) {
            wait_and_lock();
        }
    }

    bool try_lock() {
        bool expected = false;
        return locked_.compare_exchange_strong(expected, true, std::memory_order_acquire,
                                               std::memory_order_relaxed);
    }

    void unlock() { locked_.store(false, std::memory_order_release); }

  private:
    // Out of line in spirit: only a contended lock gets here.
    void wait_and_lock() {
        for (int spin = 0; spin < 128; ++spin) {
            relax();
            if (!locked_.load(std::memory_order_relaxed) && try_lock()) {
                return;
            }
        }
        for (int turn = 0; turn < 16; ++turn) {
            std::this_thread::yield();
            if (!locked_.load(std::memory_order_relaxed) && try_lock()) {
                return;
            }
        }
        std::chrono::microseconds nap{1};
        for (;;) {
            std::this_thread::sleep_for(nap);
            if (!locked_.load(std::memory_order_relaxed) && try_lock()) {
                return;
            }
            nap = std::min(nap * 2, kMaxNap);
        }
    }

    static void relax() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
        asm volatile("yield");
#endif
    }

    std::atomic<bool> locked_{false};
};

}  // namespace bac::transport
