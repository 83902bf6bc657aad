#pragma once
// The wire frame shared by both directions: a 4-byte main header (length, marker 0xFFFF), then
// one or more parts, each a 4-byte part header (length, marker 0xFFF3) and its body. A header is
// one little-endian 32-bit word with the marker in the high half and the length in the low half.

#include <cstddef>
#include <cstdint>

namespace bac {

inline constexpr int MAX_PACKET_RECV = 4096;
inline constexpr int KEY_SIZE = 4;
inline constexpr int SEQUENCE_SIZE = 2;
inline constexpr int CRC_SIZE = 4;
inline constexpr int MAX_PACKET = 4090;
inline constexpr int MAX_PACKET_WITHCRC = 4096;

inline constexpr uint32_t KEY_MAIN = 0xFFFF0000u;
inline constexpr uint32_t KEY_PART = 0xFFF30000u;

// The receive ring never grows past this, so it holds at most one byte less.
inline constexpr int RECV_RING_LIMIT = 2 * MAX_PACKET_RECV;
// One part body is staged in a buffer of this size on the way to the queue.
inline constexpr int PART_STAGING_SIZE = MAX_PACKET_RECV + 1;
// Largest body either send path can frame (4091 - 8 plain, 4097 - 14 scrambled).
inline constexpr int MAX_SEND_BODY = MAX_PACKET + 1 - 2 * KEY_SIZE;
static_assert(MAX_SEND_BODY == MAX_PACKET_WITHCRC + 1 - 2 * KEY_SIZE - SEQUENCE_SIZE - CRC_SIZE);

constexpr uint32_t KEY_MAKEKEY(uint32_t key, uint32_t len) {
    return (key & 0xFFFF0000u) | (len & 0xFFFFu);
}
constexpr uint32_t KEY_GETLENGTH(uint32_t key) {
    return key & 0xFFFFu;
}
constexpr uint32_t KEY_GETKEY(uint32_t key) {
    return key & 0xFFFF0000u;
}

namespace transport {

inline void store_u16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

inline void store_u32(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
    at[2] = static_cast<uint8_t>(v >> 16);
    at[3] = static_cast<uint8_t>(v >> 24);
}

inline uint32_t load_u32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// Writes one main or part header.
inline void store_header(uint8_t* at, uint32_t marker, uint32_t len) {
    store_u32(at, KEY_MAKEKEY(marker, len));
}

}  // namespace transport
}  // namespace bac
