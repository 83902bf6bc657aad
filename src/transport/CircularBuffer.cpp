/*
 * Keeps a byte queue in a wrapping array, where headPos is the next byte to read and tailPos the
 * next slot to write. Equal positions mean empty, so a put must leave them different afterwards or
 * the whole content would read as nothing. Puts test the fit, grow as far as the limit allows, and
 * only then copy. Reads copy from the head and leave it to consume() or drain() to move headPos.
 */
#include "transport/CircularBuffer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <spdlog/spdlog.h>

namespace bac {

CircularBuffer::CircularBuffer(int size, int maxSize) : capacity(size), capacityMax(maxSize) {
    // A ring of no slots could never hold a byte nor grow out of it.
    if (size < 1) {
        throw std::invalid_argument("CircularBuffer size must be at least 1");
    }
    buffer = std::make_unique<uint8_t[]>(static_cast<size_t>(capacity));
}

// The source's lock covers the whole copy, so positions and bytes belong together. The new ring
// gets its own lock. The full array is copied because a wrapped content keeps its positions.
CircularBuffer::CircularBuffer(const CircularBuffer& other) {
    std::lock_guard guard(other.lock);
    capacity = other.capacity;
    capacityMax = other.capacityMax;
    headPos = other.headPos;
    tailPos = other.tailPos;
    buffer = std::make_unique<uint8_t[]>(static_cast<size_t>(capacity));
    std::memcpy(buffer.get(), other.buffer.get(), static_cast<size_t>(capacity));
}

bool CircularBuffer::PutData(uint8_t data) {
    std::lock_guard guard(lock);
    while (overflows(1)) {
        if (!grow()) {
            return false;
        }
    }
    buffer[tailPos] = data;
    ++tailPos;
    if (tailPos == capacity) {
        tailPos = 0;
    }
    return true;
}

bool CircularBuffer::PutData(const uint8_t* data, int len) {
    std::lock_guard guard(lock);
    if (len <= 0) {
        spdlog::error("CCircularBuffer::PutData len is <=0");
        return false;
    }
    return fit_and_put(data, len);
}

// A refusal writes no bytes, but growth made before the limit was reached stays. With capacity 8
// and 5 held, 3 more bytes trigger growth, since 3 >= 8 - 5.
bool CircularBuffer::fit_and_put(const uint8_t* data, int len) {
    while (overflows(len)) {
        if (!grow()) {
            return false;
        }
    }
    put(data, len);
    return true;
}

// Consuming first frees slots for the fit test, so the put may not need to grow the ring.
bool CircularBuffer::consume_and_put(int count, const uint8_t* data, int len) {
    std::lock_guard guard(lock);
    consume(count);
    return len <= 0 || fit_and_put(data, len);
}

// The caller has made sure the bytes fit. With capacity 8, tailPos 6 and 5 bytes, 2 go to the end,
// 3 to the front, and tailPos becomes 3.
void CircularBuffer::put(const uint8_t* data, int len) {
    if (tailPos + len >= capacity) {
        const int first = capacity - tailPos;
        std::memcpy(buffer.get() + tailPos, data, static_cast<size_t>(first));
        const int rest = len - first;
        // A write that ends exactly at the last slot must still wrap tailPos, which has to remain
        // a valid index.
        if (rest == 0) {
            tailPos = 0;
        } else {
            std::memcpy(buffer.get(), data + first, static_cast<size_t>(rest));
            tailPos = rest;
        }
    } else {
        std::memcpy(buffer.get() + tailPos, data, static_cast<size_t>(len));
        tailPos += len;
    }
}

void CircularBuffer::GetData(uint8_t* data, int len) const {
    int pos = headPos;
    while (len > 0) {
        // Copies up to the array's end, then continues from index 0.
        const int run = std::min(len, capacity - pos);
        std::memcpy(data, buffer.get() + pos, static_cast<size_t>(run));
        data += run;
        len -= run;
        pos = 0;
    }
}

int CircularBuffer::GetOutData(uint8_t* data) {
    std::lock_guard guard(lock);
    return drain(data);
}

int CircularBuffer::drain(uint8_t* data) {
    const int count = valid_count();
    GetData(data, count);
    headPos = tailPos;
    return count;
}

bool CircularBuffer::HeadIncrease(int increasement) {
    std::lock_guard guard(lock);
    consume(increasement);
    return headPos != tailPos;
}

// A zero or negative count changes nothing. With capacity 8, headPos 6 and 5 bytes consumed, 11
// wraps to 3.
void CircularBuffer::consume(int count) {
    count = std::min(count, valid_count());
    if (count > 0) {
        // count never exceeds what is held, so one wrap is the most there can be.
        headPos += count;
        if (headPos >= capacity) {
            headPos -= capacity;
        }
    }
}

void CircularBuffer::SetEmpty() {
    std::lock_guard guard(lock);
    headPos = 0;
    tailPos = 0;
}

void CircularBuffer::Clear() {
    headPos = 0;
    tailPos = 0;
    std::memset(buffer.get(), 0, static_cast<size_t>(capacity));
}

int CircularBuffer::GetValidCount() const {
    std::lock_guard guard(lock);
    return valid_count();
}

int CircularBuffer::GetFragmentSize() const {
    std::lock_guard guard(lock);
    // With capacity 8, headPos 6 and tailPos 3, this gives 2 although 5 bytes are held.
    return tailPos >= headPos ? tailPos - headPos : capacity - headPos;
}

bool CircularBuffer::IsOverFlowCondition(int len) const {
    std::lock_guard guard(lock);
    return overflows(len);
}

bool CircularBuffer::IsIndexOverFlow(int len) const {
    std::lock_guard guard(lock);
    return tailPos + len >= capacity;
}

bool CircularBuffer::BufferResize() {
    if (!can_grow()) {
        return false;
    }
    std::lock_guard guard(lock);
    return grow();
}

bool CircularBuffer::can_grow() const {
    // Doubling past INT_MAX would wrap the capacity on an unlimited ring.
    if (capacity > INT_MAX / 2) {
        return false;
    }
    return capacityMax <= 0 || capacityMax >= 2 * capacity;
}

bool CircularBuffer::grow() {
    if (!can_grow()) {
        return false;
    }
    // The bytes are taken out before capacity changes, because both the count and the wrap point
    // depend on the old value.
    std::vector<uint8_t> held(static_cast<size_t>(valid_count()));
    const int count = drain(held.data());
    headPos = 0;
    tailPos = 0;
    capacity *= 2;
    buffer = std::make_unique<uint8_t[]>(static_cast<size_t>(capacity));
    if (count > 0) {
        put(held.data(), count);
    }
    return true;
}

}  // namespace bac
