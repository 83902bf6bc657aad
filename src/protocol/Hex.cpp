/*
 * Turns bytes into lower-case hex text and back, one pair of digits per byte.
 */
#include "protocol/Hex.h"

namespace bac {

std::string hex_encode(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

std::optional<std::vector<uint8_t>> hex_decode(std::string_view text) {
    // The prefix is dropped only at the very start, before white space is skipped, so " 0x4f"
    // fails at the x.
    if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    std::vector<uint8_t> out;
    out.reserve(text.size() / 2);
    // Holds the first digit of a pair, or -1 between pairs: "4f" stores 4, then pushes 4 << 4 |
    // 15, which is 0x4f.
    int high = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        else
            return std::nullopt;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt;
    return out;
}

}  // namespace bac
