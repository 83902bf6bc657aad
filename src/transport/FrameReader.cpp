#include "transport/FrameReader.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include <spdlog/spdlog.h>

namespace bac::transport {

namespace {

// Kept out of the cutting loop, which would otherwise carry their formatting code and spill its
// registers around every body.
[[gnu::cold, gnu::noinline]] void report_failure(const std::exception& e) {
    spdlog::error("{}", e.what());
}

[[gnu::cold, gnu::noinline]] void report_frame_too_long(uint32_t length) {
    spdlog::error("frame of {} bytes can never fit the receive ring; dropping held bytes", length);
}

[[gnu::cold, gnu::noinline]] void report_part_header_cut(size_t left) {
    spdlog::error("part header cut off by its frame ({} bytes left); dropping held bytes", left);
}

[[gnu::cold, gnu::noinline]] void report_part_overrun(size_t length, size_t left) {
    spdlog::error(
        "part of {} bytes overruns its frame ({} left) or the staging buffer; dropping held bytes",
        length, left);
}

}  // namespace

FrameReader::FrameReader(Sink sink) : sink_(std::move(sink)) {}

FrameReader::FrameReader(PacketQueue& queue) : queue_(&queue) {}

void FrameReader::reset() {
    recvBuffer.Clear();
    mainKeyLength = 0;
    held_ = 0;
    missing_ = 0;
    gathering_ = false;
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
        if (drop_sink_) {
            drop_sink_("message longer than the receive ring");
        }
        return;
    }
    std::span<const uint8_t> rest = data;
    size_t consumed = 0;  // held bytes cut, consumed from the ring with the next write
    // An earlier message left the start of a frame in the ring. A frame of one part has its body
    // gathered already and the message's first bytes end it; any other is finished from a
    // contiguous copy of the held bytes followed by as many new bytes as each cutting step asks
    // for. The rest of the message is read in place. The rules see the same bytes in the same
    // order as if the whole message had gone into the ring first, and the ring is written once
    // per message (its cut bytes consumed and the new unfinished frame appended under one lock).
    if (held_ > 0) {
        if (rest.size() < missing_) {
            // A long frame gathering over many messages: the held bytes stay where they are.
            recvBuffer.PutData(rest.data(), static_cast<int>(rest.size()));
            if (gathering_) {
                std::memcpy(gathered_.data() + gatheredCount_, rest.data(), rest.size());
                gatheredCount_ += rest.size();
            }
            held_ += rest.size();
            missing_ -= rest.size();
            return;
        }
        if (gathering_) {
            // The held frame is one part whose headers were checked: the missing bytes end it.
            std::memcpy(gathered_.data() + gatheredCount_, rest.data(), missing_);
            gathering_ = false;
            deliver_gathered();
            consumed = held_;
            rest = rest.subspan(missing_);
        } else {
            if (!finish_held(rest)) {
                return;  // dropped, or the message ended before the held frame did
            }
            consumed = held_;
        }
    }
    size_t left = 0;
    if (!rest.empty()) {
        const Cut step = cut(rest.data(), rest.size());
        if (step.dropped) {
            drop(step.why);
            return;
        }
        left = rest.size() - step.used;
        missing_ = step.missing;
    }
    const uint8_t* const unfinished = rest.data() + (rest.size() - left);
    if (consumed > 0 || left > 0) {
        recvBuffer.consume_and_put(static_cast<int>(consumed), unfinished, static_cast<int>(left));
    }
    held_ = left;
    if (left >= static_cast<size_t>(2 * KEY_SIZE)) {
        start_gathering(unfinished, left);
    }
}

bool FrameReader::finish_held(std::span<const uint8_t>& rest) {
    recvBuffer.GetData(frameBuffer_.data(), static_cast<int>(held_));
    size_t start = 0;  // bytes of the copy already cut
    size_t taken = 0;  // bytes of the message already copied
    for (;;) {
        std::memcpy(frameBuffer_.data() + held_ + taken, rest.data() + taken, missing_);
        taken += missing_;
        const Cut step = cut(frameBuffer_.data() + start, held_ + taken - start);
        if (step.dropped) {
            drop(step.why);
            return false;
        }
        start += step.used;
        if (start >= held_) {
            // Every held byte is cut; whatever the copy has left is still in the message.
            rest = rest.subspan(start - held_);
            return true;
        }
        missing_ = step.missing;
        if (rest.size() - taken < missing_) {
            // The message ends first: the ring keeps what is not cut yet and the whole message.
            recvBuffer.consume_and_put(static_cast<int>(start), rest.data(),
                                       static_cast<int>(rest.size()));
            held_ += rest.size() - start;
            missing_ -= rest.size() - taken;
            return false;
        }
    }
}

void FrameReader::start_gathering(const uint8_t* frame, size_t size) {
    // cut() has checked the main header; the frame is gathered body-first only when it is one
    // part that the cutting rules will hand over whole once the frame is complete.
    const uint32_t mainLength = KEY_GETLENGTH(load_u32(frame));
    const uint32_t partKey = load_u32(frame + KEY_SIZE);
    const uint32_t partLength = KEY_GETLENGTH(partKey);
    if (KEY_GETKEY(partKey) != KEY_PART || partLength + KEY_SIZE != mainLength ||
        partLength > static_cast<uint32_t>(PART_STAGING_SIZE)) {
        return;
    }
    // The array is sized once for the whole body and filled in place: it mostly comes back from
    // the queue with that size already, and resizing it again right before it is queued would
    // make the queue wait for the write of its end.
    if (gathered_.size() != partLength) {
        gathered_.resize(partLength);
    }
    gatheredCount_ = size - 2 * KEY_SIZE;
    std::memcpy(gathered_.data(), frame + 2 * KEY_SIZE, gatheredCount_);
    gathering_ = true;
}

void FrameReader::deliver_gathered() {
    if (queue_ == nullptr) {
        deliver(gathered_);
        return;
    }
    try {
        queue_->stage_by_swap(gathered_);
    } catch (const std::exception& e) {
        spdlog::error("{}", e.what());
    }
}

void FrameReader::drop(const char* why) {
    recvBuffer.SetEmpty();
    held_ = 0;
    gathering_ = false;
    if (drop_sink_) {
        drop_sink_(why);
    }
}

void FrameReader::deliver(std::span<const uint8_t> body) {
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

FrameReader::Cut FrameReader::cut(const uint8_t* begin, size_t size) {
    if (queue_ != nullptr) {
        PacketQueue& queue = *queue_;
        return cut_with(begin, size, [&queue](std::span<const uint8_t> body) {
            try {
                queue.stage(body);
            } catch (const std::exception& e) {
                report_failure(e);
            }
        });
    }
    return cut_with(begin, size, [this](std::span<const uint8_t> body) { deliver(body); });
}

template <class Deliver>
FrameReader::Cut FrameReader::cut_with(const uint8_t* const begin, size_t size, Deliver&& deliver) {
    const uint8_t* const end = begin + size;
    const uint8_t* at = begin;
    for (;;) {
        const auto held = static_cast<size_t>(end - at);
        if (held <= static_cast<size_t>(KEY_SIZE)) {
            return {false, KEY_SIZE + 1 - held, static_cast<size_t>(at - begin)};
        }
        const uint32_t mainKey = load_u32(at);
        if (KEY_GETKEY(mainKey) != KEY_MAIN) {
            return {true, 0, 0, "frame without the main marker"};
        }
        mainKeyLength = KEY_GETLENGTH(mainKey);
        const size_t frame = KEY_SIZE + mainKeyLength;
        if (held < frame) [[unlikely]] {
            // Such a frame would wait for bytes the ring can never hold and stall the
            // connection. (A whole frame cannot be that long: no message is.)
            if (frame > static_cast<size_t>(RECV_RING_LIMIT - 1)) {
                report_frame_too_long(mainKeyLength);
                return {true, 0, 0, "frame longer than the receive ring"};
            }
            return {false, frame - held, static_cast<size_t>(at - begin)};
        }
        at += KEY_SIZE;
        // Nearly every frame is one part that fills it: one test of its header then covers every
        // check the loop below makes. (Below KEY_SIZE the subtraction wraps and fails the test.)
        if (mainKeyLength - KEY_SIZE <= static_cast<uint32_t>(PART_STAGING_SIZE)) [[likely]] {
            const uint32_t partKey = load_u32(at);
            if (partKey == (KEY_PART | (mainKeyLength - KEY_SIZE))) [[likely]] {
                deliver(std::span<const uint8_t>(at + KEY_SIZE, mainKeyLength - KEY_SIZE));
                at += mainKeyLength;
                continue;
            }
        }
        const uint8_t* const frame_end = at + mainKeyLength;
        while (at < frame_end) {
            const auto left = static_cast<size_t>(frame_end - at);
            // The part header and body must lie inside this frame: anything else would read
            // the next frame's bytes or bytes never received.
            if (left < static_cast<size_t>(KEY_SIZE)) [[unlikely]] {
                report_part_header_cut(left);
                return {true, 0, 0, "part header cut off by its frame"};
            }
            const uint32_t partKey = load_u32(at);
            at += KEY_SIZE;
            if (KEY_GETKEY(partKey) != KEY_PART) [[unlikely]] {
                return {true, 0, 0, "part without the part marker"};
            }
            const size_t partLength = KEY_GETLENGTH(partKey);
            if (partLength > left - KEY_SIZE || partLength > static_cast<size_t>(PART_STAGING_SIZE))
                [[unlikely]] {
                report_part_overrun(partLength, left - KEY_SIZE);
                return {true, 0, 0, "part that overruns its frame"};
            }
            deliver(std::span<const uint8_t>(at, partLength));
            at += partLength;
        }
    }
}

}  // namespace bac::transport
