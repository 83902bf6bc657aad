#pragma once
// A growable byte ring that collects incoming WebSocket bytes until whole frames can be cut.
// Peeking (GetData) and consuming (HeadIncrease) are separate so that a parser can read a header,
// decide, and only then consume. One slot always stays free, so a ring of capacity C holds at
// most C - 1 bytes; growth doubles the capacity up to the limit and never shrinks.
//
// The operations marked "locked" below hold the ring's own lock for their whole run; a locked
// operation that needs another (a put that grows the ring) runs its unlocked core instead of
// taking the lock again. The others do not lock, and callers keep them on one thread (the
// receive callback).

#include <cstdint>
#include <memory>
#include <mutex>

#include "transport/LeanMutex.h"

namespace bac {

class CircularBuffer {
  public:
    // maxSize <= 0 means no growth limit. size must be at least 1.
    CircularBuffer(int size, int maxSize);
    CircularBuffer(const CircularBuffer& other);
    CircularBuffer& operator=(const CircularBuffer&) = delete;
    ~CircularBuffer() = default;

    // Locked. Appends one byte, growing as allowed; false when it cannot fit.
    bool PutData(uint8_t data);
    // Locked. Appends the first len bytes, all or nothing; false when len <= 0 or they cannot fit.
    bool PutData(const uint8_t* data, int len);
    // Copies len bytes from the head without consuming them. The caller checks len against
    // GetValidCount() first and provides room for len bytes.
    void GetData(uint8_t* data, int len) const;
    // Locked. Drains every valid byte into data (room for GetValidCount() bytes); returns the
    // count.
    int GetOutData(uint8_t* data);
    uint8_t GetHeadData() const { return buffer[headPos]; }
    // Locked. Consumes up to increasement bytes; true when bytes remain afterwards.
    bool HeadIncrease(int increasement);
    // Locked. HeadIncrease(count) then PutData(data, len) under one lock, for a reader that
    // consumes what it has cut and keeps what is left of a message; len 0 only consumes. False
    // when the bytes cannot fit (they are then not written, but the count is consumed).
    bool consume_and_put(int count, const uint8_t* data, int len);
    // Locked. Forgets the contents without touching the array.
    void SetEmpty();
    // Forgets the contents and zeroes the array.
    void Clear();

    int GetBufferSize() const { return capacity; }
    int GetHeadPos() const { return headPos; }
    int GetTailPos() const { return tailPos; }
    // Locked.
    int GetValidCount() const;
    // Locked. Length of the readable run from the head that does not wrap.
    int GetFragmentSize() const;
    // Locked. True when writing len bytes would leave no free slot.
    bool IsOverFlowCondition(int len) const;
    // Locked. True when a write of len bytes reaches the end of the array.
    bool IsIndexOverFlow(int len) const;
    // Doubles the capacity keeping the held bytes in order (they move to index 0); false at the
    // limit.
    bool BufferResize();

  private:
    // The locked operations share these, so each takes the lock once.
    int valid_count() const {
        const int count = tailPos - headPos;
        return count < 0 ? count + capacity : count;
    }
    bool overflows(int len) const { return len >= capacity - valid_count(); }
    // The unlocked cores of PutData, GetOutData and BufferResize.
    void put(const uint8_t* data, int len);
    void consume(int count);
    bool fit_and_put(const uint8_t* data, int len);
    int drain(uint8_t* data);
    bool can_grow() const;
    bool grow();

    int capacity;
    int capacityMax;
    std::unique_ptr<uint8_t[]> buffer;
    int headPos = 0;
    int tailPos = 0;
    mutable transport::LeanMutex lock;
};

}  // namespace bac
