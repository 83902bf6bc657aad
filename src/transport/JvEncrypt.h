#pragma once
// Checksum and keystream of the protected part that the client sends once the session keys
// exist. The part is (sequence, body, CRC-32/JAMCRC of both), XORed byte by byte with
//   L ^ k[i % 8] ^ (state >> 8)
// where k are the little-endian bytes of public_key ^ private_key, L is the low byte of the
// part's whole length times a factor, and the 16-bit state starts at a seed for every message
// and is multiplied by a constant after each byte. XOR makes the same operation undo itself,
// which is how the server reads client parts.

#include <array>
#include <cstdint>

namespace bac {

namespace transport {

// The keystream constants; client and server must be built with the same values.
struct ScramblerSettings {
    uint16_t seed = 0x5A17;
    uint16_t multiplier = 0x6D2B;
    uint32_t length_factor = 0x3D;
};

}  // namespace transport

class JvEncrypt {
  public:
    explicit JvEncrypt(transport::ScramblerSettings settings = {});

    void Init() { m_tkey = m_public_key ^ m_private_key; }
    void SetPublicKey(int64_t pk);
    void SetPrivateKey(int64_t pk);

    // Table CRC over the first nBufSize bytes starting from dwCrc, without final inversion.
    // Returns dwCrc unchanged when nBufSize <= 0.
    static uint32_t crc32c(const uint8_t* pBuf, int nBufSize, uint32_t dwCrc);
    // CRC-32/JAMCRC: crc32c from 0xFFFFFFFF.
    static uint32_t jamcrc(const uint8_t* pBuf, int nBufSize) {
        return crc32c(pBuf, nBufSize, 0xFFFFFFFFu);
    }

    // datain holds len - 4 bytes followed by 4 free bytes: writes their CRC there, then
    // scrambles all len bytes into dataout. Does nothing when len < 4.
    void JvEncryptionWithCRC32(int len, uint8_t* datain, uint8_t* dataout) const;
    // XORs len bytes of datain with the keystream into dataout (they may be the same buffer).
    void JvEncryption(int len, const uint8_t* datain, uint8_t* dataout) const;

    int64_t m_public_key = 0;
    int64_t m_private_key = 0;
    int64_t m_tkey = 0;

  private:
    transport::ScramblerSettings settings_;
};

}  // namespace bac
