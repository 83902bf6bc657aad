#pragma once
// What waits to go out on one game connection, as the WebSocket messages it will be written in:
// everything sent while the connection is not writing joins one message, so that a turn of the
// event loop costs one write per connection, up to the size of message the client takes. A
// connection's own frames are copied in; frames shared with other connections are kept by
// reference. The messages sit in a ring whose slots keep their buffers for the next ones, so
// that a connection in steady traffic allocates nothing per message.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "server/GameSession.h"

namespace bac::server {

class OutgoingQueue {
  public:
    // max_message: the longest message the peer takes (a single longer piece is one message).
    explicit OutgoingQueue(std::size_t max_message) : max_message_(max_message) {}

    void add(std::span<const uint8_t> bytes);
    void add(const SharedBytes& frames);

    bool empty() const { return count_ == 0; }
    // Bytes waiting, the message on the wire included.
    std::size_t bytes() const { return bytes_; }
    std::size_t messages() const { return count_; }
    bool on_wire() const { return on_wire_; }

    // Puts the first message on the wire: its pieces, in order, valid until written(). What is
    // added meanwhile goes into the messages after it.
    std::span<const std::span<const uint8_t>> start();
    // The message on the wire has gone.
    void written();
    // Forgets everything but the message on the wire, which the write in progress still reads.
    void drop_waiting();

  private:
    // Frames shared with other connections, or (shared null) bytes [at, at + size) of own.
    struct Piece {
        SharedBytes shared;
        std::size_t at = 0;
        std::size_t size = 0;
    };
    struct Message {
        std::vector<uint8_t> own;
        std::vector<Piece> pieces;
        std::size_t bytes = 0;
    };
    Message& tail_for(std::size_t adding);
    Message& at(std::size_t i) { return ring_[(head_ + i) % ring_.size()]; }
    // Empties a slot that leaves the ring; past a few slots (a backlog) its buffers go too.
    void release(Message& m);

    std::size_t max_message_;
    // count_ messages from head_ on, in order; grown when full.
    std::vector<Message> ring_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    std::vector<std::span<const uint8_t>> views_;
    std::size_t bytes_ = 0;
    bool on_wire_ = false;
};

}  // namespace bac::server
