#pragma once
// The first-in-first-out queue of whole bodies between the socket thread, which fills it, and the
// main loop, which takes one body per frame and handles it while holding the lock (so queueing
// waits for the handler).
//
// Bodies live in a ring of slots that keep their arrays: a handled body's array stays in its slot
// and is filled again later, so once the ring and its arrays have grown to the traffic nothing is
// allocated or freed. The ring is read from the head by the main loop and written at the tail by
// the socket thread alone:
//     [head_, tail_)    queued bodies; only the main loop reads them, under the lock
//     [tail_, write_)   staged bodies; the socket thread has copied them into their slots without
//                       the lock, and publish() queues them all under one lock
//     the rest          free slots the socket thread may fill
// A slot becomes free when the main loop takes its body, but the socket thread learns of it only
// the next time it takes the lock (free_ is its count of slots known to be free), so it never
// writes an array the main loop may still read. Positions count up without wrapping; a slot is
// found by masking with the ring's size, a power of two.
//
// Thread roles: push, stage and publish belong to the socket thread (one producer); take_one and
// clear to the main loop; empty and size are lock-free and may be asked from anywhere, also from a
// handler that runs under the lock.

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
    // Socket thread: queues one body, after any staged ones.
    void push(std::vector<uint8_t> body) {
        stage_by_swap(body);
        publish();
    }

    // Socket thread: stages the body in array by trading it for the slot's spare array, which
    // array then holds (its capacity kept for the next body gathered into it).
    void stage_by_swap(std::vector<uint8_t>& array) {
        next_slot().swap(array);
        ++write_;
        --free_;
    }

    // Socket thread: copies body into the next free slot; it is queued by publish().
    void stage(std::span<const uint8_t> body) {
        std::vector<uint8_t>& array = next_slot();
        // Most arrays come back with the size they are given again; growing within the
        // capacity would zero the new bytes before they are overwritten, which assign does not.
        if (array.size() == body.size()) [[likely]] {
            if (!body.empty()) {
                copy(array.data(), body.data(), body.size());
            }
        } else {
            array.assign(body.begin(), body.end());
        }
        ++write_;
        --free_;
    }

    // Socket thread: queues every staged body, in order, under one lock.
    void publish() {
        if (write_ == tail_) {
            return;
        }
        std::lock_guard guard(mutex_);
        tail_ = write_;
        size_.store(tail_ - head_, std::memory_order_release);
        free_ = slots_.size() - (write_ - head_);
    }

    // A lock-free look for the main loop's quick return; a body may be queued right after it.
    bool empty() const { return size_.load(std::memory_order_acquire) == 0; }

    // Queued bodies, not counting staged ones nor the one being handled.
    size_t size() const { return size_.load(std::memory_order_acquire); }

    // Takes the first body and calls handle(body) with the lock held; false when empty. The
    // body's array goes back to the ring when handle returns or throws.
    template <class Handle>
    bool take_one(Handle&& handle) {
        std::lock_guard guard(mutex_);
        if (head_ == tail_) {
            return false;
        }
        // The socket thread cannot reuse this slot before it takes the lock after us.
        const std::vector<uint8_t>& body = slots_[head_ & mask_];
        ++head_;
        size_.store(tail_ - head_, std::memory_order_release);
        handle(body);
        return true;
    }

    // Drops every queued body; bodies staged but not yet published stay staged.
    void clear() {
        std::lock_guard guard(mutex_);
        head_ = tail_;
        size_.store(0, std::memory_order_release);
    }

  private:
    // Inlined into a caller that has bounded the length, g++ turns the copy into a string
    // instruction that is several times slower than the library's copy for bodies of a few
    // hundred bytes; hiding the bound keeps the library call.
    static void copy(uint8_t* to, const uint8_t* from, size_t size) {
#if defined(__GNUC__)
        asm("" : "+r"(size));
#endif
        std::memcpy(to, from, size);
    }

    std::vector<uint8_t>& next_slot() {
        if (free_ == 0) [[unlikely]] {
            free_ = make_room();
        }
        return slots_[write_ & mask_];
    }

    // Socket thread: counts the slots the main loop has handed back since the last look, and
    // doubles the ring when none is free; returns the free count. The arrays move with their
    // positions, queued, staged and spare ones alike, so each stays in order and keeps its
    // capacity.
    [[gnu::noinline]] size_t make_room() {
        std::lock_guard guard(mutex_);
        const size_t used = write_ - head_;
        if (used < slots_.size()) {
            return slots_.size() - used;
        }
        const size_t size = slots_.empty() ? 16 : 2 * slots_.size();
        std::vector<std::vector<uint8_t>> grown(size);
        for (size_t at = head_; at != write_; ++at) {
            grown[at & (size - 1)] = std::move(slots_[at & mask_]);
        }
        slots_ = std::move(grown);
        mask_ = size - 1;
        return size - used;
    }

    LeanMutex mutex_;
    // Replaced only by make_room, on the socket thread, under the lock.
    std::vector<std::vector<uint8_t>> slots_;
    size_t mask_ = 0;  // slots_.size() - 1, kept apart so that indexing needs no division
    // Under the lock; tail_ is written by the socket thread only, so it may read it without.
    size_t head_ = 0;
    size_t tail_ = 0;
    std::atomic<size_t> size_{0};

    // Socket thread only.
    size_t write_ = 0;
    size_t free_ = 0;
};

}  // namespace bac::transport
