#pragma once
// Whole numbers as people and documents write them: decimal digits with an optional sign,
// blanks (spaces, tabs, line breaks) around them allowed, nothing else; a value outside the
// type's range does not parse.

#include <cstdint>
#include <optional>
#include <string_view>

namespace bac::platform {

// The text without the blanks around it.
std::string_view trim_blanks(std::string_view text);

std::optional<std::int32_t> parse_int32(std::string_view text);
std::optional<std::int64_t> parse_int64(std::string_view text);

}  // namespace bac::platform
