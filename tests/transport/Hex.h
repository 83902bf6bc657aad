/*
 * Converts between byte vectors and hex text, so that tests can state whole frames as readable
 * strings.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bac::test {

inline std::vector<uint8_t> from_hex(const std::string& hex) {
    std::vector<uint8_t> out;
    // An odd last digit is dropped, and std::stoi throws if a pair does not start with a hex
    // digit.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

inline std::string to_hex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

}  // namespace bac::test
