#pragma once
// Reads the QR codes of a picture back with zbar, which knows nothing of our encoder: what the
// wallet app's camera would read. The picture is grey on the red channel.
#include <zbar.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace bac::test {

inline std::vector<std::string> decode_qr(const platform::ImageData& img) {
    using namespace zbar;
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(img.width) * img.height);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = img.rgba[i * 4];
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, 1);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, static_cast<unsigned>(img.width), static_cast<unsigned>(img.height));
    zbar_image_set_data(image, grey.data(), grey.size(), nullptr);
    std::vector<std::string> out;
    if (zbar_scan_image(scanner, image) > 0)
        for (const zbar_symbol_t* s = zbar_image_first_symbol(image); s; s = zbar_symbol_next(s))
            out.emplace_back(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s));
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return out;
}

}  // namespace bac::test
