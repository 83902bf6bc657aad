#include "transport/FrameReader.h"

#include <exception>

#include <spdlog/spdlog.h>

namespace bac::transport {

FrameReader::FrameReader(Sink sink) : sink_(std::move(sink)) {}

void FrameReader::reset() {
    recvBuffer.Clear();
    mainKeyLength = 0;
}

void FrameReader::resync() {
    recvBuffer.SetEmpty();
}

void FrameReader::feed(std::span<const uint8_t> data) {
    if (data.empty()) {
        spdlog::info("card net read : {}", data.size());
        return;
    }
    // A message longer than the ring could ever hold is refused by the ring as well; the check
    // keeps the length inside the int that the ring takes.
    if (data.size() >= static_cast<size_t>(RECV_RING_LIMIT) ||
        !recvBuffer.PutData(data.data(), static_cast<int>(data.size()))) {
        spdlog::error("PutData Error");
        return;
    }

    for (;;) {
        const int held = recvBuffer.GetValidCount();
        if (held <= KEY_SIZE) {
            return;
        }
        recvBuffer.GetData(headPacketMain.data(), KEY_SIZE);
        const uint32_t mainKey = load_u32(headPacketMain.data());
        if (KEY_GETKEY(mainKey) != m_nKeyMain) {
            resync();
            return;
        }
        mainKeyLength = KEY_GETLENGTH(mainKey);
        // Such a frame would wait for bytes the ring can never hold and stall the connection.
        if (KEY_SIZE + mainKeyLength > static_cast<uint32_t>(RECV_RING_LIMIT - 1)) {
            spdlog::error("frame of {} bytes can never fit the receive ring; dropping held bytes",
                          mainKeyLength);
            resync();
            return;
        }
        if (static_cast<uint32_t>(held) < KEY_SIZE + mainKeyLength) {
            return;
        }
        recvBuffer.HeadIncrease(KEY_SIZE);

        uint32_t sum = 0;
        while (sum < mainKeyLength) {
            const uint32_t left = mainKeyLength - sum;
            // The part header and body must lie inside this frame: anything else would read
            // the next frame's bytes or bytes never received.
            if (left < static_cast<uint32_t>(KEY_SIZE)) {
                spdlog::error(
                    "part header cut off by its frame ({} bytes left); dropping held bytes", left);
                resync();
                return;
            }
            recvBuffer.GetData(headPacketPart.data(), KEY_SIZE);
            recvBuffer.HeadIncrease(KEY_SIZE);
            const uint32_t partKey = load_u32(headPacketPart.data());
            if (KEY_GETKEY(partKey) != m_nKeyPart) {
                resync();
                return;
            }
            const uint32_t partLength = KEY_GETLENGTH(partKey);
            if (partLength > left - KEY_SIZE || partLength > parseBufferTemp.size()) {
                spdlog::error(
                    "part of {} bytes overruns its frame ({} left) or the staging buffer; "
                    "dropping held bytes",
                    partLength, left - KEY_SIZE);
                resync();
                return;
            }
            const int n = static_cast<int>(partLength);
            recvBuffer.GetData(parseBufferTemp.data(), n);
            recvBuffer.HeadIncrease(n);
            try {
                sink_(std::span<const uint8_t>(parseBufferTemp.data(), partLength));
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
