#pragma once
// Reads a PNG file back with libpng, which shares no code with the client's writer.

#include <png.h>

#include <string>

#include "platform/Image.h"

namespace bac::test {

inline bool read_png(const std::string& file, platform::ImageData& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    const bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace bac::test
