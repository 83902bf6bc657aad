#pragma once
// Builds plain frames into one growing byte array: what the server sends to a client, and what
// tests feed to a client. Several parts may go into one frame and several frames into one
// message:
//     bac::transport::FrameWriter out;
//     out.add_frame(body);                 // one frame, one part
//     out.begin_frame();                   // or several parts in one frame
//     out.add_part(a); out.add_part(b);
//     out.end_frame();
//     socket.send(out.bytes()); out.clear();
// Every limit of the receiver is kept: a part longer than its staging buffer (4097 bytes) or a
// frame that could not fit the receive ring (main length above 8187) is refused with false and
// leaves the array as it was before the call.

#include <cstdint>
#include <span>
#include <vector>

namespace bac::transport {

class FrameWriter {
  public:
    // Largest main length a client can receive (4 + main length must fit the 8191-byte ring).
    static constexpr uint32_t MAX_MAIN_LENGTH = 8191 - 4;
    static constexpr uint32_t MAX_PART_LENGTH = 4097;

    bool add_frame(std::span<const uint8_t> body);
    void begin_frame();
    bool add_part(std::span<const uint8_t> body);
    // Closes the open frame; false when none is open.
    bool end_frame();

    std::span<const uint8_t> bytes() const { return bytes_; }
    void clear();

  private:
    std::vector<uint8_t> bytes_;
    size_t frame_start_ = 0;
    bool open_ = false;
};

}  // namespace bac::transport
