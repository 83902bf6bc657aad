#pragma once
// Byte-level building blocks for frames in tests, including malformed ones.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "transport/FrameFormat.h"

namespace bac::test {

using Bytes = std::vector<uint8_t>;

inline Bytes header(uint32_t marker, uint32_t len) {
    Bytes h(4);
    transport::store_header(h.data(), marker, len);
    return h;
}

inline Bytes cat(std::initializer_list<Bytes> pieces) {
    Bytes out;
    for (const auto& p : pieces) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// One frame holding the given parts, each as a plain part.
inline Bytes frame(std::initializer_list<Bytes> parts) {
    uint32_t main = 0;
    Bytes body;
    for (const auto& p : parts) {
        main += 4 + static_cast<uint32_t>(p.size());
        const auto h = header(KEY_PART, static_cast<uint32_t>(p.size()));
        body.insert(body.end(), h.begin(), h.end());
        body.insert(body.end(), p.begin(), p.end());
    }
    return cat({header(KEY_MAIN, main), body});
}

inline Bytes filled(size_t n, uint8_t first) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        b[i] = static_cast<uint8_t>(first + i * 7);
    }
    return b;
}

}  // namespace bac::test
