/*
 * Converts between UTF-8 bytes and code points. decode_utf8() walks the text with utf8_at(),
 * advancing by the length it returns, and append_utf8() does the reverse for one code point.
 */
#include "platform/Utf8.h"

namespace bac::platform {

// Needs i < s.size(), as the first byte is read unchecked. Its high bits give the length; 0 marks
// a byte that cannot begin a character.
Utf8Char utf8_at(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t len = b < 0x80         ? 1
                            : (b >> 5) == 6  ? 2
                            : (b >> 4) == 14 ? 3
                            : (b >> 3) == 30 ? 4
                                             : 0;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    // Tested before the loop, so a sequence cut off by the end of the text is not read past it.
    bool good = len > 0 && i + len <= s.size();
    for (std::size_t k = 1; good && k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        good = (c & 0xC0) == 0x80;
        // Each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80, for example, decodes to 0, below the two-byte minimum of 0x80, and is refused.
    if (good && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
        good = false;
    return good ? Utf8Char{cp, len} : Utf8Char{0xFFFD, 1};
}

std::vector<char32_t> decode_utf8(std::string_view s) {
    std::vector<char32_t> out;
    // Enough for the worst case, one code point per byte.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char c = utf8_at(s, i);
        out.push_back(c.cp);
        i += c.len;
    }
    return out;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace bac::platform
