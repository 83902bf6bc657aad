/*
 * Checks the scrambling in two layers. JvEncrypt is held to a known CRC check value and to a
 * keystream rebuilt by hand; JvCrypt, which adds the keys and a 16-bit sequence, is checked by
 * letting one object protect a part and another open it. Both ends need keys with the same XOR and
 * the same ScramblerSettings, or the part is expected to fail its CRC check.
 */
#include "transport/JvCrypt.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "transport/FrameFormat.h"

namespace bac {
namespace {

std::vector<uint8_t> bytes_of(const std::string& s) {
    return {s.begin(), s.end()};
}

// Protects body with sequence seq the way the send path lays it out.
std::vector<uint8_t> protect(const JvCrypt& crypt, uint16_t seq, const std::vector<uint8_t>& body) {
    // Six extra bytes: 2 in front for the sequence and 4 behind for the CRC, so an 11-byte body
    // makes a 17-byte part.
    std::vector<uint8_t> in(body.size() + 6);
    // The caller's seq goes in directly; the counter inside crypt is neither read nor advanced
    // here.
    transport::store_u16(in.data(), seq);
    std::copy(body.begin(), body.end(), in.begin() + 2);
    std::vector<uint8_t> out(in.size());
    // The count covers sequence and body but not the CRC room: 13 for an 11-byte body, although
    // both buffers hold 17 bytes.
    crypt.Encrypt(static_cast<int>(body.size()) + 2, in.data(), out.data());
    return out;
}

TEST(JvEncrypt, CrcIsJamcrcNotZlib) {
    const auto digits = bytes_of("123456789");
    const uint32_t crc = JvEncrypt::jamcrc(digits.data(), 9);
    EXPECT_EQ(crc, 0x340BC6D9u);
    EXPECT_NE(crc, 0xCBF43926u);
    // zlib's CRC-32 inverts the result at the end and this one does not, so the two are bitwise
    // complements.
    EXPECT_EQ(~crc, 0xCBF43926u);
    // No bytes: the start value comes back, whatever it is.
    EXPECT_EQ(JvEncrypt::crc32c(digits.data(), 0, 0x12345678u), 0x12345678u);
    // A negative count behaves like zero instead of running off the buffer.
    EXPECT_EQ(JvEncrypt::crc32c(digits.data(), -3, 0xFFFFFFFFu), 0xFFFFFFFFu);
    // Running over two pieces equals one run over the whole.
    EXPECT_EQ(JvEncrypt::crc32c(digits.data() + 4, 5, JvEncrypt::crc32c(digits.data(), 4, ~0u)),
              crc);
}

TEST(JvEncrypt, CrcIsWrittenIntoTheSourceAndScrambledWithIt) {
    JvEncrypt enc;
    // Five content bytes followed by four bytes of room, which the call overwrites with the CRC of
    // the first five.
    std::vector<uint8_t> in = {0, 0, 1, 2, 3, 0, 0, 0, 0};
    std::vector<uint8_t> out(9);
    enc.JvEncryptionWithCRC32(9, in.data(), out.data());
    EXPECT_EQ(transport::load_u32(in.data() + 5), JvEncrypt::jamcrc(in.data(), 5));
    // Undoing the keystream gives the source back, CRC included.
    std::vector<uint8_t> back(9);
    // Scrambling twice with the same keys and length cancels out, so the same call serves both
    // directions.
    enc.JvEncryption(9, out.data(), back.data());
    EXPECT_EQ(back, in);

    std::vector<uint8_t> untouched(3, 0xEE);
    // Three bytes cannot even hold the 4-byte CRC.
    enc.JvEncryptionWithCRC32(3, in.data(), untouched.data());  // too short: nothing happens
    EXPECT_EQ(untouched, std::vector<uint8_t>(3, 0xEE));
}

TEST(JvEncrypt, KeystreamDependsOnKeyXorLengthAndSettings) {
    const std::vector<uint8_t> zeros(24, 0);
    auto stream = [&](int64_t pub, int64_t priv, int len, transport::ScramblerSettings s = {}) {
        JvEncrypt enc(s);
        enc.SetPublicKey(pub);
        enc.SetPrivateKey(priv);
        std::vector<uint8_t> out(static_cast<size_t>(len));
        enc.JvEncryption(len, zeros.data(), out.data());
        return out;
    };
    // Equal XOR of the keys: identical scrambling.
    EXPECT_EQ(stream(0x0F0F, 0x00FF, 16), stream(0x0FF0, 0x0000, 16));
    EXPECT_NE(stream(1, 0, 16), stream(2, 0, 16));
    // Same content, other length: the length term changes every byte.
    const auto a = stream(5, 9, 16);
    // The length term is the low byte of length times 0x3D: 0xD0 for 16 and 0x0D for 17. They
    // differ, and the term is mixed into each byte, so no position can match.
    const auto b = stream(5, 9, 17);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_NE(a[i], b[i]) << i;
    }
    // With both keys 0 only the generator and the length term remain.
    const auto z = stream(0, 0, 9);
    uint16_t state = 0x5A17;
    // 9 * 0x3D is 549, or 0x225, and the cast keeps 0x25. The first expected byte is then 0x25 ^
    // 0x5A = 0x7F.
    const auto length_term = static_cast<uint8_t>(9 * 0x3D);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(z[i], static_cast<uint8_t>(length_term ^ (state >> 8))) << i;
        // The output takes the high byte of the state before this step; the product is then cut to
        // its low 16 bits.
        state = static_cast<uint16_t>(uint32_t{state} * 0x6D2B);
    }
    transport::ScramblerSettings other;
    other.seed = 0x1234;
    EXPECT_NE(stream(5, 9, 16), stream(5, 9, 16, other));
}

TEST(JvCrypt, SequenceStartsAtZeroOnEveryInitAndWraps) {
    JvCrypt crypt;
    crypt.Init(11, 22);
    EXPECT_EQ(crypt.GetSequence(), 0);
    crypt.IncSequence();
    EXPECT_EQ(crypt.GetSequence(), 1);
    // One increment is already done, so 65534 more reach 65535, the last value before the wrap.
    for (int i = 1; i < 65535; ++i) {
        crypt.IncSequence();
    }
    EXPECT_EQ(crypt.GetSequence(), 65535);
    crypt.IncSequence();
    EXPECT_EQ(crypt.GetSequence(), 0);

    crypt.IncSequence();
    crypt.Init(33, 44);
    EXPECT_EQ(crypt.GetSequence(), 0);
    EXPECT_EQ(crypt.GetPublicKey(), 33);
    EXPECT_EQ(crypt.GetPrivateKey(), 44);
    crypt.Clear();
    EXPECT_EQ(crypt.GetPublicKey(), 0);
}

TEST(JvCrypt, ServerOpensWhatTheClientProtects) {
    JvCrypt client;
    JvCrypt server;
    client.Init(1234567890123, -987654321);
    server.Init(1234567890123, -987654321);
    std::vector<uint8_t> scratch(4097);
    const std::vector<std::vector<uint8_t>> bodies = {
        {}, {0xFE}, bytes_of("hello world"), std::vector<uint8_t>(4083, 0x5A)};
    // The four bodies go out as 65534, 65535, 0 and 1, so the round trip also crosses the wrap.
    uint16_t seq = 65534;
    for (const auto& body : bodies) {
        const auto part = protect(client, seq, body);
        const auto opened = server.open(part, scratch);
        ASSERT_EQ(opened.status, JvCrypt::OpenStatus::Ok) << body.size();
        EXPECT_EQ(opened.sequence, seq);
        EXPECT_EQ(std::vector<uint8_t>(opened.body.begin(), opened.body.end()), body);
        ++seq;
    }
}

TEST(JvCrypt, ServerRefusesDamagedShortLongAndForeignParts) {
    JvCrypt client;
    JvCrypt server;
    client.Init(77, 88);
    server.Init(77, 88);
    std::vector<uint8_t> scratch(64);
    const auto part = protect(client, 3, bytes_of("bet 100"));

    // Any single flipped bit, in the sequence, the body or the CRC, fails the check.
    for (size_t i = 0; i < part.size(); ++i) {
        auto damaged = part;
        damaged[i] ^= 0x10;
        EXPECT_EQ(server.open(damaged, scratch).status, JvCrypt::OpenStatus::BadCrc) << i;
    }
    // An empty body still needs 6 bytes, so 5 is refused before there is a CRC to check.
    EXPECT_EQ(server.open(std::span(part).first(5), scratch).status, JvCrypt::OpenStatus::TooShort);
    // The limit is the scratch buffer: one byte less room than the part has gives TooLong.
    EXPECT_EQ(server.open(part, std::span(scratch).first(part.size() - 1)).status,
              JvCrypt::OpenStatus::TooLong);

    JvCrypt stranger;
    // One key differs by a single bit, which changes the XOR of the two keys and with it the
    // keystream.
    stranger.Init(77, 89);
    EXPECT_EQ(stranger.open(part, scratch).status, JvCrypt::OpenStatus::BadCrc);
    transport::ScramblerSettings other;
    other.multiplier = 0x1111;
    JvCrypt mismatched(other);
    mismatched.Init(77, 88);
    EXPECT_EQ(mismatched.open(part, scratch).status, JvCrypt::OpenStatus::BadCrc);
}

}  // namespace
}  // namespace bac
