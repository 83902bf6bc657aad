/*
 * Supplies random numbers from OpenSSL or a seeded engine, and reduces them to a range without
 * bias by drawing again when a value falls in the uneven part.
 */
#include "game/RandomSource.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace bac::server {

std::uint64_t RandomSource::uniform_below(std::uint64_t bound) {
    if (bound <= 1) {
        return 0;
    }
    // (2^64 - bound) % bound == 2^64 % bound, computed without 128-bit arithmetic.
    const std::uint64_t threshold = (0 - bound) % bound;
    // For bound 10 the threshold is 6, so draws 0 to 5 are repeated; whatever the bound, less than
    // half of the possible values are rejected.
    for (;;) {
        std::uint64_t r = next_u64();
        if (r >= threshold) {
            return r % bound;
        }
    }
}

std::uint64_t CryptoRandom::next_u64() {
    // m_next starts at the buffer's end, so the first call fills it. A failed fill leaves m_next
    // there, and the next call tries again.
    if (m_next == m_buffer.size()) {
        if (RAND_bytes(reinterpret_cast<unsigned char*>(m_buffer.data()),
                       static_cast<int>(sizeof(m_buffer))) != 1) {
            throw std::runtime_error("OpenSSL RAND_bytes failed: " +
                                     std::to_string(ERR_get_error()));
        }
        m_next = 0;
    }
    return m_buffer[m_next++];
}

std::unique_ptr<RandomSource> make_random_source(std::optional<std::uint64_t> seed,
                                                 std::uint64_t stream) {
    if (seed) {
        // splitmix64 of the pair, so that neighbouring streams do not start on related states.
        std::uint64_t z = *seed + (stream + 1) * 0x9E3779B97F4A7C15ULL;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return std::make_unique<SeededRandom>(z ^ (z >> 31));
    }
    return std::make_unique<CryptoRandom>();
}

}  // namespace bac::server
