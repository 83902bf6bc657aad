#pragma once
// The first-in-first-out queue of whole bodies between the socket thread, which pushes, and the
// main loop, which takes one body per frame and handles it while holding the lock (so a push
// waits for the handler). Slots are reused: after warm-up a push allocates nothing beyond the
// body array it is given.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace bac::transport {

class PacketQueue {
  public:
    void push(std::vector<uint8_t> body) {
        std::lock_guard guard(mutex_);
        items_.push_back(std::move(body));
        count_.store(items_.size() - head_, std::memory_order_release);
    }

    // Moves every body of batch to the end of the queue under one lock; batch is left empty
    // with its capacity.
    void push_all(std::vector<std::vector<uint8_t>>& batch) {
        std::lock_guard guard(mutex_);
        for (auto& body : batch) {
            items_.push_back(std::move(body));
        }
        batch.clear();
        count_.store(items_.size() - head_, std::memory_order_release);
    }

    // A lock-free look for the main loop's quick return; a push may land right after it.
    bool empty() const { return count_.load(std::memory_order_acquire) == 0; }

    // Lock-free too, so that a handler running under the lock may ask.
    size_t size() const { return count_.load(std::memory_order_acquire); }

    // Takes the first body and calls handle(body) with the lock held; false when empty.
    template <class Handle>
    bool take_one(Handle&& handle) {
        std::lock_guard guard(mutex_);
        if (head_ == items_.size()) {
            return false;
        }
        std::vector<uint8_t> body = std::move(items_[head_]);
        ++head_;
        if (head_ == items_.size()) {
            items_.clear();
            head_ = 0;
        } else if (head_ >= 64 && 2 * head_ >= items_.size()) {
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
        count_.store(items_.size() - head_, std::memory_order_release);
        handle(body);
        return true;
    }

    void clear() {
        std::lock_guard guard(mutex_);
        items_.clear();
        head_ = 0;
        count_.store(0, std::memory_order_release);
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::vector<uint8_t>> items_;
    size_t head_ = 0;
    std::atomic<size_t> count_{0};
};

}  // namespace bac::transport
