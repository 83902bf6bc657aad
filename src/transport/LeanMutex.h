#pragma once
// A mutex for short hand-offs between two threads: an uncontended lock is one compare-exchange
// and an unlock one exchange, about half of what std::mutex costs per body on the receive path.
// A waiter sleeps (std::atomic wait) instead of spinning, so holding it for a long handler is
// fine. Not reentrant; satisfies Lockable, so std::lock_guard works with it.

#include <atomic>

namespace bac::transport {

class LeanMutex {
  public:
    void lock() {
        int state = kFree;
        if (state_.compare_exchange_strong(state, kLocked, std::memory_order_acquire,
                                           std::memory_order_relaxed)) {
            return;
        }
        // Contended: mark that someone sleeps, so that the unlock wakes it.
        if (state != kWaited) {
            state = state_.exchange(kWaited, std::memory_order_acquire);
        }
        while (state != kFree) {
            state_.wait(kWaited, std::memory_order_relaxed);
            state = state_.exchange(kWaited, std::memory_order_acquire);
        }
    }

    bool try_lock() {
        int state = kFree;
        return state_.compare_exchange_strong(state, kLocked, std::memory_order_acquire,
                                              std::memory_order_relaxed);
    }

    void unlock() {
        if (state_.exchange(kFree, std::memory_order_release) == kWaited) {
            state_.notify_one();
        }
    }

  private:
    static constexpr int kFree = 0;
    static constexpr int kLocked = 1;
    static constexpr int kWaited = 2;
    std::atomic<int> state_{kFree};
};

}  // namespace bac::transport
