#include "transport/FrameReader.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include <spdlog/spdlog.h>

namespace bac::transport {

// A contiguous run of bytes the cutting rules read from: the new message itself, or a copy of
// what the ring holds.
class FrameReader::SpanSource {
  public:
    explicit SpanSource(std::span<const uint8_t> data) : data_(data) {}
    int held() const { return static_cast<int>(data_.size() - pos_); }
    void peek(uint8_t* out, int n) const {
        std::memcpy(out, data_.data() + pos_, static_cast<size_t>(n));
    }
    void consume(int n) { pos_ += static_cast<size_t>(n); }
    std::span<const uint8_t> take(int n) {
        auto body = data_.subspan(pos_, static_cast<size_t>(n));
        pos_ += static_cast<size_t>(n);
        return body;
    }
    std::span<const uint8_t> rest() const { return data_.subspan(pos_); }

  private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

FrameReader::FrameReader(Sink sink) : sink_(std::move(sink)) {}

void FrameReader::reset() {
    recvBuffer.Clear();
    mainKeyLength = 0;
    held_ = 0;
    missing_ = 0;
}

void FrameReader::feed(std::span<const uint8_t> data) {
    if (data.empty()) {
        spdlog::info("card net read : {}", data.size());
        return;
    }
    // The ring takes at most capacity - 1 - held bytes after all growth; checking first keeps
    // the length inside the int the ring takes and gives the direct path the same limit.
    if (data.size() > static_cast<size_t>(RECV_RING_LIMIT - 1) - held_) {
        spdlog::error("PutData Error");
        return;
    }
    std::span<const uint8_t> rest = data;
    // An earlier message left the start of a frame in the ring. Once this message brings the
    // bytes that its next step needs, that step is cut from a contiguous copy of the held bytes
    // followed by those new ones, and the rest of the message is read in place. The rules see
    // the same bytes in the same order as if the whole message had gone into the ring first.
    while (held_ > 0) {
        if (rest.size() < missing_) {
            if (!rest.empty()) {
                recvBuffer.PutData(rest.data(), static_cast<int>(rest.size()));
                held_ += rest.size();
                missing_ -= rest.size();
            }
            return;
        }
        const size_t take = missing_;
        recvBuffer.GetData(frameBuffer_.data(), static_cast<int>(held_));
        std::memcpy(frameBuffer_.data() + held_, rest.data(), take);
        SpanSource copy(std::span<const uint8_t>(frameBuffer_.data(), held_ + take));
        const Cut step = cut(copy);
        if (step.dropped) {
            recvBuffer.SetEmpty();
            held_ = 0;
            return;
        }
        const size_t used = held_ + take - static_cast<size_t>(copy.held());
        if (used >= held_) {
            // Every held byte is cut; whatever the copy has left is still in the message.
            recvBuffer.HeadIncrease(static_cast<int>(held_));
            rest = rest.subspan(used - held_);
            held_ = 0;
            break;
        }
        // The step only read a header: the new bytes join the held ones in the ring.
        if (used > 0) {
            recvBuffer.HeadIncrease(static_cast<int>(used));
        }
        recvBuffer.PutData(rest.data(), static_cast<int>(take));
        rest = rest.subspan(take);
        held_ += take - used;
        missing_ = step.missing;
    }
    if (rest.empty()) {
        return;
    }
    SpanSource direct(rest);
    const Cut step = cut(direct);
    if (step.dropped) {
        recvBuffer.SetEmpty();
        return;
    }
    const auto left = direct.rest();
    if (!left.empty()) {
        recvBuffer.PutData(left.data(), static_cast<int>(left.size()));
        held_ = left.size();
        missing_ = step.missing;
    }
}

FrameReader::Cut FrameReader::cut(SpanSource& source) {
    for (;;) {
        const int held = source.held();
        if (held <= KEY_SIZE) {
            return {false, static_cast<size_t>(KEY_SIZE + 1 - held)};
        }
        source.peek(headPacketMain.data(), KEY_SIZE);
        const uint32_t mainKey = load_u32(headPacketMain.data());
        if (KEY_GETKEY(mainKey) != m_nKeyMain) {
            return {true, 0};
        }
        mainKeyLength = KEY_GETLENGTH(mainKey);
        // Such a frame would wait for bytes the ring can never hold and stall the connection.
        if (KEY_SIZE + mainKeyLength > static_cast<uint32_t>(RECV_RING_LIMIT - 1)) {
            spdlog::error("frame of {} bytes can never fit the receive ring; dropping held bytes",
                          mainKeyLength);
            return {true, 0};
        }
        if (static_cast<uint32_t>(held) < KEY_SIZE + mainKeyLength) {
            return {false, KEY_SIZE + mainKeyLength - static_cast<size_t>(held)};
        }
        source.consume(KEY_SIZE);

        uint32_t sum = 0;
        while (sum < mainKeyLength) {
            const uint32_t left = mainKeyLength - sum;
            // The part header and body must lie inside this frame: anything else would read
            // the next frame's bytes or bytes never received.
            if (left < static_cast<uint32_t>(KEY_SIZE)) {
                spdlog::error(
                    "part header cut off by its frame ({} bytes left); dropping held bytes", left);
                return {true, 0};
            }
            source.peek(headPacketPart.data(), KEY_SIZE);
            source.consume(KEY_SIZE);
            const uint32_t partKey = load_u32(headPacketPart.data());
            if (KEY_GETKEY(partKey) != m_nKeyPart) {
                return {true, 0};
            }
            const uint32_t partLength = KEY_GETLENGTH(partKey);
            if (partLength > left - KEY_SIZE ||
                partLength > static_cast<uint32_t>(PART_STAGING_SIZE)) {
                spdlog::error(
                    "part of {} bytes overruns its frame ({} left) or the staging buffer; "
                    "dropping held bytes",
                    partLength, left - KEY_SIZE);
                return {true, 0};
            }
            const auto body = source.take(static_cast<int>(partLength));
            try {
                sink_(body);
            } catch (const std::exception& e) {
                spdlog::error("{}", e.what());
            } catch (...) {
                spdlog::error("unknown failure while queueing a body");
            }
            sum += partLength + KEY_SIZE;
        }
    }
}

}  // namespace bac::transport
