#pragma once
// QR codes from the nayuki generator: the text's bytes in byte mode, the generator's default
// quiet zone of four modules, scaled to the asked square by nearest module.

#include "platform/QrEncoder.h"

namespace bac::net {

class QrCodegenEncoder final : public platform::QrEncoder {
  public:
    // Pictures larger than this are refused: a size from a caller's mistake must not allocate
    // gigabytes.
    static constexpr int kMaxSize = 4096;

    std::optional<platform::ImageData> encode(std::string_view text, int size = 256) override;
};

}  // namespace bac::net
