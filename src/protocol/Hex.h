#pragma once
// Hex text of bytes, as the protocol tools print and read them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bac {

std::string hex_encode(std::span<const uint8_t> bytes);
// Accepts upper and lower case, ignores white space and an optional leading "0x"; empty on an
// odd number of digits or any other character.
std::optional<std::vector<uint8_t>> hex_decode(std::string_view text);

}  // namespace bac
