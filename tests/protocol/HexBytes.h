#pragma once
// Test bodies are written as hex text; a typo in one is a broken test, so it throws.

#include <string_view>
#include <vector>

#include "protocol/Hex.h"

namespace bac {

inline std::vector<uint8_t> hex(std::string_view text) {
    return hex_decode(text).value();
}

}  // namespace bac
