/*
 * Stores a picture only when its bytes match its size, and reports that size without the pixels.
 */
#include "platform/Image.h"

namespace bac::platform {

bool Image::set_image(ImageData image) {
    // A wholly empty image also passes, which clears the picture.
    if (!image.valid() && !(image.width == 0 && image.height == 0 && image.rgba.empty()))
        return false;
    image_ = std::move(image);
    return true;
}

void Image::describe(nlohmann::json& out) const {
    out["width"] = image_.width;
    out["height"] = image_.height;
}

}  // namespace bac::platform
