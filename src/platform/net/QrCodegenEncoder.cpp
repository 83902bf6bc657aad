/*
 * Draws a text as a black and white QR code in a square RGBA picture. encode() has the generator
 * build the code, adds the quiet zone on each side and samples the result once per pixel. A size
 * out of range, a text too long for a code or fewer pixels than modules gives nullopt.
 */
#include "platform/net/QrCodegenEncoder.h"

#include <spdlog/spdlog.h>
#include <qrcodegen.hpp>

#include <cstdint>
#include <vector>

namespace bac::net {

namespace {
constexpr int kQuietZone = 4;
}

std::optional<platform::ImageData> QrCodegenEncoder::encode(std::string_view text, int size) {
    if (size <= 0 || size > kMaxSize)
        return std::nullopt;
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    try {
        // Byte mode keeps every text as it is, zero bytes included; LOW is the generator's own
        // starting level, raised by it while the version stays the same.
        const std::vector<qrcodegen::QrSegment> segs{qrcodegen::QrSegment::makeBytes(bytes)};
        const qrcodegen::QrCode qr =
            qrcodegen::QrCode::encodeSegments(segs, qrcodegen::QrCode::Ecc::LOW);
        const int modules = qr.getSize() + 2 * kQuietZone;
        // Below one pixel per module the sampling would skip whole rows and columns.
        if (size < modules) {
            spdlog::warn("QR code of {} modules does not fit {} pixels", modules, size);
            return std::nullopt;
        }
        platform::ImageData img;
        img.width = img.height = size;
        img.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
        std::uint8_t* p = img.rgba.data();
        for (int y = 0; y < size; ++y) {
            // For 21 modules and size 100, modules is 29: y 0 gives -4 (quiet zone), y 14 gives 0
            // and y 99 gives 24.
            const int my = y * modules / size - kQuietZone;
            for (int x = 0; x < size; ++x) {
                const int mx = x * modules / size - kQuietZone;
                const std::uint8_t v = qr.getModule(mx, my) ? 0 : 255;  // outside reads light
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
                p += 4;
            }
        }
        return img;
    } catch (const qrcodegen::data_too_long& e) {
        spdlog::warn("QR code not made: {}", e.what());
        return std::nullopt;
    }
}

}  // namespace bac::net
