#pragma once
#include <optional>
#include <string_view>

#include "platform/Image.h"

namespace bac::platform {

// Encodes a text as a square QR picture of size × size pixels (black on white, with the quiet
// zone); nothing when the text does not fit in a QR code.
class QrEncoder {
  public:
    virtual ~QrEncoder() = default;
    virtual std::optional<ImageData> encode(std::string_view text, int size = 256) = 0;
};

}  // namespace bac::platform
