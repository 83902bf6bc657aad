#pragma once
// Cuts message bodies out of an incoming byte stream that arrives in arbitrary pieces: one piece
// may hold part of a frame, a frame, or several frames. Whole frames are cut where they arrive;
// the start of a frame left at the end of a piece waits in a ring (4096 bytes, growing once to
// 8192) for the rest. Each part body is handed to the sink, in order, as a view that is valid
// only during the call.
//
// A header with a wrong marker, a part that claims more bytes than its frame has or than a part
// may have (4097), or a frame that could never fit into the ring makes the reader drop
// everything it holds; the next piece must then start with a frame. A piece that does not fit into
// the ring is dropped with the line "PutData Error".
//
// The client's WebGameSocket runs one of these on its socket thread. The server runs one per
// connection for the client's frames (each part body then goes to JvCrypt::open):
//     bac::transport::FrameReader reader([&](std::span<const uint8_t> part) { ... });
//     reader.feed(message_bytes);   // from the connection's read handler
// feed() and the sink run on the caller's thread; one reader is used by one thread at a time.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "transport/CircularBuffer.h"
#include "transport/FrameFormat.h"
#include "transport/PacketQueue.h"

namespace bac::transport {

class FrameReader {
  public:
    using Sink = std::function<void(std::span<const uint8_t>)>;

    explicit FrameReader(Sink sink);
    // Stages each body in the queue (PacketQueue::stage); the caller publishes them.
    explicit FrameReader(PacketQueue& queue);

    // Appends one incoming message and hands every body that is now complete to the sink.
    // A failure thrown by the sink is logged and cutting goes on.
    void feed(std::span<const uint8_t> data);
    // Forgets everything held (a fresh ring, no frame in progress).
    void reset();
    // Told what was wrong each time bytes are thrown away (a bad header, a message too long for
    // the ring), so that the server can count it against the connection that sent them.
    using DropSink = std::function<void(std::string_view why)>;
    void set_drop_sink(DropSink sink) { drop_sink_ = std::move(sink); }

    const CircularBuffer& ring() const { return recvBuffer; }

  private:
    struct Cut {
        bool dropped;               // a bad header: everything held is to be dropped
        size_t missing;             // otherwise: bytes still needed before cutting can go on
        size_t used;                // and the bytes cut, whole frames from the front
        const char* why = nullptr;  // what was wrong, when dropped
    };
    // Cuts every whole frame from the front of the size bytes at begin.
    Cut cut(const uint8_t* begin, size_t size);
    template <class Deliver>
    Cut cut_with(const uint8_t* begin, size_t size, Deliver&& deliver);
    void deliver(std::span<const uint8_t> body);
    // Discards everything held after a bad header.
    void drop(const char* why);
    // Cuts the frame the ring holds from a copy, taking the bytes it lacks from the front of rest.
    // True when every held byte is cut (rest then starts after the bytes taken); false when the
    // reader dropped everything or the message ended first (the ring then holds it all).
    bool finish_held(std::span<const uint8_t>& rest);
    // Starts gathering the body of the unfinished frame the message ends with, if it has one.
    void start_gathering(const uint8_t* frame, size_t size);
    void deliver_gathered();

    Sink sink_;
    DropSink drop_sink_;
    // Set instead of sink_: the socket's own path, a direct call per body.
    PacketQueue* queue_ = nullptr;
    CircularBuffer recvBuffer{MAX_PACKET_RECV, RECV_RING_LIMIT};
    // Headers are read as words straight from the bytes, against the markers KEY_MAIN and
    // KEY_PART; only the length of the frame being cut is kept.
    uint32_t mainKeyLength = 0;
    // What the ring holds, kept here so that a message costs no extra locked call to ask it.
    size_t held_ = 0;
    // While the ring holds bytes: how many more the cutting rules need before their next step.
    size_t missing_ = 0;
    // A contiguous copy of what the ring holds, for cutting it.
    std::array<uint8_t, RECV_RING_LIMIT - 1> frameBuffer_{};
    // While the ring holds a frame of one part with both headers: its body so far, gathered from
    // each message as it comes, so that the frame's last bytes finish it without reading the ring
    // back. The ring still holds the frame as the cutting rules have it.
    std::vector<uint8_t> gathered_;  // sized to the body
    size_t gatheredCount_ = 0;       // bytes of it received
    bool gathering_ = false;
};

}  // namespace bac::transport
