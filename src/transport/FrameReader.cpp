#include "transport/FrameReader.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include <spdlog/spdlog.h>

namespace bac::transport {

FrameReader::FrameReader(Sink sink) : sink_(std::move(sink)) {}

FrameReader::FrameReader(PacketQueue& queue) : queue_(&queue) {}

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
    // An earlier message left the start of a frame in the ring. It is finished from a contiguous
    // copy of the held bytes followed by as many new bytes as each cutting step asks for, and the
    // rest of the message is read in place. The rules see the same bytes in the same order as if
    // the whole message had gone into the ring first, and the ring is written at most twice per
    // message (its bytes consumed once their frame is cut, then the new unfinished frame appended).
    if (held_ > 0) {
        size_t start = 0;  // bytes of the copy already cut
        size_t taken = 0;  // bytes of the message already copied
        // A long frame gathers over many messages: the held bytes are copied out only once the
        // message brings what the next step needs.
        if (rest.size() >= missing_) {
            recvBuffer.GetData(frameBuffer_.data(), static_cast<int>(held_));
        }
        for (;;) {
            if (rest.size() - taken < missing_) {
                // The message ends first: the ring keeps what is not cut yet and the whole
                // message.
                if (start > 0) {
                    recvBuffer.HeadIncrease(static_cast<int>(start));
                }
                recvBuffer.PutData(rest.data(), static_cast<int>(rest.size()));
                held_ += rest.size() - start;
                missing_ -= rest.size() - taken;
                return;
            }
            std::memcpy(frameBuffer_.data() + held_ + taken, rest.data() + taken, missing_);
            taken += missing_;
            const size_t have = held_ + taken;
            const Cut step =
                cut(std::span<const uint8_t>(frameBuffer_.data() + start, have - start));
            if (step.dropped) {
                recvBuffer.SetEmpty();
                held_ = 0;
                return;
            }
            start += step.used;
            if (start >= held_) {
                // Every held byte is cut; whatever the copy has left is still in the message.
                recvBuffer.HeadIncrease(static_cast<int>(held_));
                rest = rest.subspan(start - held_);
                held_ = 0;
                break;
            }
            missing_ = step.missing;
        }
    }
    if (rest.empty()) {
        return;
    }
    const Cut step = cut(rest);
    // The ring is empty here, so a drop has nothing more to discard.
    if (step.dropped) {
        return;
    }
    const auto left = rest.subspan(step.used);
    if (!left.empty()) {
        recvBuffer.PutData(left.data(), static_cast<int>(left.size()));
        held_ = left.size();
        missing_ = step.missing;
    }
}

inline void FrameReader::deliver(std::span<const uint8_t> body) {
    try {
        if (queue_ != nullptr) {
            queue_->stage(body);
        } else {
            sink_(body);
        }
    } catch (const std::exception& e) {
        spdlog::error("{}", e.what());
    } catch (...) {
        spdlog::error("unknown failure while queueing a body");
    }
}

FrameReader::Cut FrameReader::cut(std::span<const uint8_t> bytes) {
    const uint8_t* const begin = bytes.data();
    const uint8_t* const end = begin + bytes.size();
    const uint8_t* at = begin;
    const auto wait = [&](size_t missing) {
        return Cut{false, missing, static_cast<size_t>(at - begin)};
    };
    for (;;) {
        const auto held = static_cast<size_t>(end - at);
        if (held <= static_cast<size_t>(KEY_SIZE)) {
            return wait(KEY_SIZE + 1 - held);
        }
        std::memcpy(headPacketMain.data(), at, KEY_SIZE);
        const uint32_t mainKey = load_u32(at);
        if (KEY_GETKEY(mainKey) != m_nKeyMain) {
            return {true, 0, 0};
        }
        mainKeyLength = KEY_GETLENGTH(mainKey);
        const size_t frame = KEY_SIZE + mainKeyLength;
        // Such a frame would wait for bytes the ring can never hold and stall the connection.
        if (frame > static_cast<size_t>(RECV_RING_LIMIT - 1)) {
            spdlog::error("frame of {} bytes can never fit the receive ring; dropping held bytes",
                          mainKeyLength);
            return {true, 0, 0};
        }
        if (held < frame) {
            return wait(frame - held);
        }
        at += KEY_SIZE;
        const uint8_t* const frame_end = at + mainKeyLength;
        while (at < frame_end) {
            const auto left = static_cast<size_t>(frame_end - at);
            // The part header and body must lie inside this frame: anything else would read
            // the next frame's bytes or bytes never received.
            if (left < static_cast<size_t>(KEY_SIZE)) {
                spdlog::error(
                    "part header cut off by its frame ({} bytes left); dropping held bytes", left);
                return {true, 0, 0};
            }
            std::memcpy(headPacketPart.data(), at, KEY_SIZE);
            const uint32_t partKey = load_u32(at);
            at += KEY_SIZE;
            if (KEY_GETKEY(partKey) != m_nKeyPart) {
                return {true, 0, 0};
            }
            const size_t partLength = KEY_GETLENGTH(partKey);
            if (partLength > left - KEY_SIZE ||
                partLength > static_cast<size_t>(PART_STAGING_SIZE)) {
                spdlog::error(
                    "part of {} bytes overruns its frame ({} left) or the staging buffer; "
                    "dropping held bytes",
                    partLength, left - KEY_SIZE);
                return {true, 0, 0};
            }
            deliver(std::span<const uint8_t>(at, partLength));
            at += partLength;
        }
    }
}

}  // namespace bac::transport
