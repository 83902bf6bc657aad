#include "transport/FrameReader.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include <spdlog/spdlog.h>

namespace bac::transport {

// The cutting rules run over one of two sources: the ring, when bytes of an earlier message
// wait there, or straight over the new message when the ring is empty (the common case, which
// then copies nothing but the bytes of a frame left incomplete at its end).
class FrameReader::RingSource {
  public:
    explicit RingSource(FrameReader& r) : r_(r) {}
    int held() const { return r_.recvBuffer.GetValidCount(); }
    void peek(uint8_t* out, int n) const { r_.recvBuffer.GetData(out, n); }
    void consume(int n) { r_.recvBuffer.HeadIncrease(n); }
    void drop() { r_.recvBuffer.SetEmpty(); }
    // In place when the body does not wrap; the bytes stay put until the next write, which
    // comes only after cutting.
    std::span<const uint8_t> take(int n) {
        std::span<const uint8_t> body = r_.recvBuffer.GetFragment();
        if (body.size() >= static_cast<size_t>(n)) {
            body = body.first(static_cast<size_t>(n));
        } else {
            r_.recvBuffer.GetData(r_.parseBufferTemp.data(), n);
            body = {r_.parseBufferTemp.data(), static_cast<size_t>(n)};
        }
        r_.recvBuffer.HeadIncrease(n);
        return body;
    }

  private:
    FrameReader& r_;
};

class FrameReader::SpanSource {
  public:
    SpanSource(FrameReader& r, std::span<const uint8_t> data) : r_(r), data_(data) {}
    int held() const { return static_cast<int>(data_.size() - pos_); }
    void peek(uint8_t* out, int n) const { std::memcpy(out, data_.data() + pos_, n); }
    void consume(int n) { pos_ += static_cast<size_t>(n); }
    void drop() {
        pos_ = data_.size();
        r_.recvBuffer.SetEmpty();
    }
    std::span<const uint8_t> take(int n) {
        auto body = data_.subspan(pos_, static_cast<size_t>(n));
        pos_ += static_cast<size_t>(n);
        return body;
    }
    std::span<const uint8_t> rest() const { return data_.subspan(pos_); }

  private:
    FrameReader& r_;
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

FrameReader::FrameReader(Sink sink) : sink_(std::move(sink)) {}

void FrameReader::reset() {
    recvBuffer.Clear();
    mainKeyLength = 0;
}

void FrameReader::feed(std::span<const uint8_t> data) {
    if (data.empty()) {
        spdlog::info("card net read : {}", data.size());
        return;
    }
    // The ring takes at most capacity - 1 - held bytes after all growth; checking first keeps
    // the length inside the int the ring takes and gives the direct path the same limit.
    const int held = recvBuffer.GetValidCount();
    if (data.size() > static_cast<size_t>(RECV_RING_LIMIT - 1 - held)) {
        spdlog::error("PutData Error");
        return;
    }
    std::span<const uint8_t> rest = data;
    // Bytes of an earlier message wait in the ring: top it up with just what its next step
    // needs, so that once its frame is cut the rest of the message is read in place. The
    // cutting rules see the same bytes in the same order as if all had gone into the ring.
    while (recvBuffer.GetValidCount() > 0) {
        RingSource ring(*this);
        const Cut step = cut(ring);
        if (step.dropped) {
            return;
        }
        if (recvBuffer.GetValidCount() == 0) {
            break;
        }
        if (rest.empty()) {
            return;
        }
        const size_t take = std::min(step.missing, rest.size());
        recvBuffer.PutData(rest.data(), static_cast<int>(take));
        rest = rest.subspan(take);
    }
    if (rest.empty()) {
        return;
    }
    SpanSource direct(*this, rest);
    if (!cut(direct).dropped) {
        const auto left = direct.rest();
        if (!left.empty()) {
            recvBuffer.PutData(left.data(), static_cast<int>(left.size()));
        }
    }
}

template <class Source>
FrameReader::Cut FrameReader::cut(Source& source) {
    for (;;) {
        const int held = source.held();
        if (held <= KEY_SIZE) {
            return {false, static_cast<size_t>(KEY_SIZE + 1 - held)};
        }
        source.peek(headPacketMain.data(), KEY_SIZE);
        const uint32_t mainKey = load_u32(headPacketMain.data());
        if (KEY_GETKEY(mainKey) != m_nKeyMain) {
            source.drop();
            return {true, 0};
        }
        mainKeyLength = KEY_GETLENGTH(mainKey);
        // Such a frame would wait for bytes the ring can never hold and stall the connection.
        if (KEY_SIZE + mainKeyLength > static_cast<uint32_t>(RECV_RING_LIMIT - 1)) {
            spdlog::error("frame of {} bytes can never fit the receive ring; dropping held bytes",
                          mainKeyLength);
            source.drop();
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
                source.drop();
                return {true, 0};
            }
            source.peek(headPacketPart.data(), KEY_SIZE);
            source.consume(KEY_SIZE);
            const uint32_t partKey = load_u32(headPacketPart.data());
            if (KEY_GETKEY(partKey) != m_nKeyPart) {
                source.drop();
                return {true, 0};
            }
            const uint32_t partLength = KEY_GETLENGTH(partKey);
            if (partLength > left - KEY_SIZE || partLength > parseBufferTemp.size()) {
                spdlog::error(
                    "part of {} bytes overruns its frame ({} left) or the staging buffer; "
                    "dropping held bytes",
                    partLength, left - KEY_SIZE);
                source.drop();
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
