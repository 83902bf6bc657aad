#pragma once
// UTF-8 as the program's texts carry it: characters read one at a time, and written back.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bac::platform {

// The character at byte i and how many bytes it takes; bytes that do not form a character
// read as U+FFFD of one byte, so that a walk always moves on.
struct Utf8Char {
    char32_t cp;
    std::size_t len;
};
Utf8Char utf8_at(std::string_view s, std::size_t i);

// Splits UTF-8 into code points; bytes that do not form a character give U+FFFD.
std::vector<char32_t> decode_utf8(std::string_view s);
void append_utf8(std::string& out, char32_t cp);

}  // namespace bac::platform
