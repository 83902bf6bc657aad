/*
 * Turns an RGBA picture into PNG bytes in memory, then writes them to a file. Each row is copied
 * behind a filter byte, the whole is deflated by zlib, and the result is framed as length, type,
 * data and checksum. The target file is opened only after encoding has succeeded, so a picture
 * that is not valid leaves an existing file untouched.
 */
#include "app/PngWriter.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>

#include <fmt/format.h>
#include <zlib.h>

namespace bac::app {

namespace {

// Most significant byte first, as PNG stores its integers: 256 goes out as 0, 0, 1, 0.
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

void chunk(std::vector<unsigned char>& out, const char (&type)[5],
           const std::vector<unsigned char>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers type and data but not the length, so the start is taken after the length
    // is written.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::optional<std::vector<unsigned char>> encode_png(const platform::ImageData& image) {
    // Image sizes stay far below what would overflow the sums below (a QR picture is 256 wide).
    if (!image.valid() || image.width > 16384 || image.height > 16384)
        return std::nullopt;
    // At the 16384 limit a row is 65536 bytes and the raw data 65537 * 16384 = 1073758208, which
    // still fits zlib's 32-bit sizes.
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<unsigned char> raw;
    raw.reserve((row + 1) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // filter type None
        const auto* p = image.rgba.data() + row * static_cast<std::size_t>(y);
        raw.insert(raw.end(), p, p + row);
    }
    // Goes in as the capacity, the worst case for this input, and comes back as the length used;
    // the resize below drops the unused tail.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return std::nullopt;
    packed.resize(packed_size);

    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    put32(header, static_cast<std::uint32_t>(image.width));
    put32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive, no interlace
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

std::optional<std::string> write_png(const platform::ImageData& image, const std::string& file) {
    auto bytes = encode_png(image);
    if (!bytes)
        return std::string("the node shows no picture");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // A failed open or write skips the later steps; close() flushes, so an error in buffered bytes
    // still reaches the last check.
    if (out)
        out.write(reinterpret_cast<const char*>(bytes->data()),
                  static_cast<std::streamsize>(bytes->size()));
    if (out)
        out.close();
    if (!out)
        return fmt::format("cannot write {}: {}", file, std::strerror(errno));
    return std::nullopt;
}

}  // namespace bac::app
