#pragma once
// The first-in-first-out queue of whole bodies between the socket thread, which pushes, and the
// main loop, which takes one body per frame and handles it while holding the lock (so a push
// waits for the handler).
//
// Bodies live in a ring of slots that keep their arrays: a handled body's array stays in its slot
// and is filled again by a later push, so once the ring and its arrays have grown to the traffic
// no push or take allocates or frees. The socket thread copies each body of a message into a
// staged array of its own without the lock (stage), then swaps the staged arrays into free slots
// under one lock at the end of the message (publish), getting the slots' old arrays back for
// the next message.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "transport/LeanMutex.h"

namespace bac::transport {

class PacketQueue {
  public:
    // Appends one body under the lock.
    void push(std::vector<uint8_t> body) {
        std::lock_guard guard(mutex_);
        make_room(1);
        slot(count_).swap(body);
        ++count_;
        size_.store(count_, std::memory_order_release);
    }

    // Socket thread only: copies body into the next staged array; it is queued by publish().
    void stage(std::span<const uint8_t> body) {
        if (staged_count_ == staged_.size()) [[unlikely]] {
            staged_.emplace_back();
        }
        std::vector<uint8_t>& array = staged_[staged_count_];
        // Most arrays come back with the size they are given again; growing within the
        // capacity would zero the new bytes before they are overwritten, which assign does not.
        if (array.size() == body.size()) [[likely]] {
            if (!body.empty()) {
                std::memcpy(array.data(), body.data(), body.size());
            }
        } else {
            array.assign(body.begin(), body.end());
        }
        ++staged_count_;
    }

    // Socket thread only: appends every staged body, in order, under one lock.
    void publish() {
        if (staged_count_ == 0) {
            return;
        }
        std::lock_guard guard(mutex_);
        make_room(staged_count_);
        const size_t first = head_ + count_;
        for (size_t i = 0; i < staged_count_; ++i) {
            slots_[(first + i) & mask_].swap(staged_[i]);
        }
        count_ += staged_count_;
        staged_count_ = 0;
        size_.store(count_, std::memory_order_release);
    }

    // A lock-free look for the main loop's quick return; a push may land right after it.
    bool empty() const { return size_.load(std::memory_order_acquire) == 0; }

    // Lock-free too, so that a handler running under the lock may ask; the body being handled
    // no longer counts.
    size_t size() const { return size_.load(std::memory_order_acquire); }

    // Takes the first body and calls handle(body) with the lock held; false when empty. The
    // body's array goes back to the ring when handle returns or throws.
    template <class Handle>
    bool take_one(Handle&& handle) {
        std::lock_guard guard(mutex_);
        if (count_ == 0) {
            return false;
        }
        // A push cannot reuse this slot before the lock is released.
        const std::vector<uint8_t>& body = slot(0);
        head_ = (head_ + 1) & mask_;
        --count_;
        size_.store(count_, std::memory_order_release);
        handle(body);
        return true;
    }

    // Drops every queued body; bodies staged but not yet published stay staged.
    void clear() {
        std::lock_guard guard(mutex_);
        head_ = 0;
        count_ = 0;
        size_.store(0, std::memory_order_release);
    }

  private:
    // The slot i places after the first queued body; the ring's size is a power of two.
    std::vector<uint8_t>& slot(size_t i) { return slots_[(head_ + i) & mask_]; }

    // Grows the ring (under the lock) so that n more bodies fit, keeping the queued bodies in
    // order and every spare array.
    void make_room(size_t n) {
        if (count_ + n <= slots_.size()) {
            return;
        }
        size_t size = slots_.empty() ? 16 : slots_.size();
        while (size < count_ + n) {
            size *= 2;
        }
        std::vector<std::vector<uint8_t>> grown(size);
        for (size_t i = 0; i < slots_.size(); ++i) {
            grown[i] = std::move(slot(i));
        }
        slots_ = std::move(grown);
        mask_ = size - 1;
        head_ = 0;
    }

    LeanMutex mutex_;
    std::vector<std::vector<uint8_t>> slots_;
    size_t mask_ = 0;  // slots_.size() - 1, kept apart so that indexing needs no division
    size_t head_ = 0;
    size_t count_ = 0;
    std::atomic<size_t> size_{0};

    // Socket thread only.
    std::vector<std::vector<uint8_t>> staged_;
    size_t staged_count_ = 0;
};

}  // namespace bac::transport
