#pragma once
// PNG files of the pictures the client makes at run time (the QR code), for the control
// channel's save_image; it needs no window, so headless runs can save them too.

#include <optional>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace bac::app {

// The PNG bytes of `image` (8-bit RGBA, no interlace); nothing when the image is not valid.
std::optional<std::vector<unsigned char>> encode_png(const platform::ImageData& image);

// Writes `image` to `file`; the reason when it cannot.
std::optional<std::string> write_png(const platform::ImageData& image, const std::string& file);

}  // namespace bac::app
