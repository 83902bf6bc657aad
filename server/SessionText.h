#pragma once
// The text fields of the records the server writes and reads, and the random identifiers it
// hands out (QIDs, trade ids).

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "transport/CMarshal.h"
#include "transport/DataManager.h"

namespace bac::server {

template <size_t N>
bool terminated(const Text<N>& field) {
    return std::find(field.begin(), field.end(), uint8_t{0}) != field.end();
}

// Writes an ASCII or Korean text into a record's field; a text that does not fit is logged and
// left empty rather than cut inside a character.
template <size_t N>
void put_text(Text<N>& field, const std::string& text) {
    if (DataManager::StringToByte_Euckr(text, field) != TextStatus::Ok) {
        spdlog::warn("text \"{}\" does not fit a {}-byte field", text, N);
    }
}

// The answer's text to a request past the connection's write budget.
inline constexpr const char* kTooManyRequests = "Too many requests at once. Try again.";

// 32 hexadecimal digits from OpenSSL's generator; throws when the system has no random bytes.
std::string random_hex_id();
// One random 64-bit value from the same generator.
int64_t random_int64();

}  // namespace bac::server
