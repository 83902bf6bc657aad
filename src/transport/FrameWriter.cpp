/*
 * Lays out frames in one growing array, each a main header followed by parts with headers of their
 * own. Opening a frame only reserves zeroed room for its main header. Closing it fills that in,
 * since the length is known only then.
 */
#include "transport/FrameWriter.h"

#include <algorithm>

#include "transport/FrameFormat.h"

namespace bac::transport {

bool FrameWriter::add_frame(std::span<const uint8_t> body) {
    // Checked before opening, so that add_part cannot refuse the body and leave a half-built frame
    // behind.
    if (open_ || body.size() > MAX_PART_LENGTH) {
        return false;
    }
    begin_frame();
    add_part(body);
    return end_frame();
}

void FrameWriter::begin_frame() {
    if (open_) {
        return;
    }
    frame_start_ = bytes_.size();
    bytes_.resize(bytes_.size() + KEY_SIZE);
    open_ = true;
}

bool FrameWriter::add_part(std::span<const uint8_t> body) {
    if (!open_ || body.size() > MAX_PART_LENGTH) {
        return false;
    }
    const size_t main_length = bytes_.size() - frame_start_ - KEY_SIZE;
    // The part's own header counts too: after one 4097-byte part the main length is 4101, which
    // leaves 4082 bytes for a second body.
    if (main_length + KEY_SIZE + body.size() > MAX_MAIN_LENGTH) {
        return false;
    }
    const size_t at = bytes_.size();
    bytes_.resize(at + KEY_SIZE + body.size());
    store_header(bytes_.data() + at, KEY_PART, static_cast<uint32_t>(body.size()));
    std::copy(body.begin(), body.end(), bytes_.begin() + static_cast<ptrdiff_t>(at + KEY_SIZE));
    return true;
}

bool FrameWriter::end_frame() {
    if (!open_) {
        return false;
    }
    const size_t main_length = bytes_.size() - frame_start_ - KEY_SIZE;
    store_header(bytes_.data() + frame_start_, KEY_MAIN, static_cast<uint32_t>(main_length));
    open_ = false;
    return true;
}

void FrameWriter::clear() {
    bytes_.clear();
    frame_start_ = 0;
    open_ = false;
}

}  // namespace bac::transport
