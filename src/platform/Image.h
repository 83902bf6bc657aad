#pragma once
#include <cstdint>
#include <vector>

#include "platform/Component.h"

namespace bac::platform {

// A picture made at run time (a QR code): 8-bit RGBA pixels, row by row from the top.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    bool valid() const {
        return width > 0 && height > 0 &&
               rgba.size() ==
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

class Image : public Cloneable<Image, Component> {
  public:
    static constexpr const char* kType = "Image";

    const ImageData& image() const { return image_; }
    // An image whose pixel count does not match its size is refused (false, image kept).
    bool set_image(ImageData image);
    int width() const { return image_.width; }
    int height() const { return image_.height; }

    void describe(nlohmann::json& out) const override;

  private:
    ImageData image_;
};

}  // namespace bac::platform
