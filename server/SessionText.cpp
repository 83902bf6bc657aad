/*
 * Fills integers with bytes from OpenSSL's generator; a failed draw throws, so no caller receives
 * the zeroed value.
 */
#include "server/SessionText.h"

#include <fmt/format.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace bac::server {
namespace {

template <class T>
T random_value() {
    T v{};
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v) != 1) {
        throw std::runtime_error("no random bytes from the system");
    }
    return v;
}

}  // namespace

std::string random_hex_id() {
    std::string id;
    for (int i = 0; i < 2; ++i) {
        // Padding keeps leading zeros, so a draw of 0x2a still adds 16 digits.
        id += fmt::format("{:016x}", random_value<uint64_t>());
    }
    return id;
}

int64_t random_int64() {
    return random_value<int64_t>();
}

}  // namespace bac::server
