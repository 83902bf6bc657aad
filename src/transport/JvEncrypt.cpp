/*
 * Adds a CRC to a message and XORs both with a keystream made from the folded keys, the length and
 * a running 16-bit state. Nothing carries over between calls, so each message can be unscrambled
 * on its own.
 */
#include "transport/JvEncrypt.h"

#include "transport/FrameFormat.h"

namespace bac {

namespace {

constexpr std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        // Entry i is byte i after eight shifts, lowest bit first, which lets crc32c take a whole
        // byte per step.
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> CRC_32_TABLE = make_crc_table();

}  // namespace

JvEncrypt::JvEncrypt(transport::ScramblerSettings settings) : settings_(settings) {}

void JvEncrypt::SetPublicKey(int64_t pk) {
    m_public_key = pk;
    Init();
}

void JvEncrypt::SetPrivateKey(int64_t pk) {
    m_private_key = pk;
    Init();
}

uint32_t JvEncrypt::crc32c(const uint8_t* pBuf, int nBufSize, uint32_t dwCrc) {
    for (int i = 0; i < nBufSize; ++i) {
        dwCrc = CRC_32_TABLE[(dwCrc ^ pBuf[i]) & 0xFFu] ^ (dwCrc >> 8);
    }
    return dwCrc;
}

void JvEncrypt::JvEncryptionWithCRC32(int len, uint8_t* datain, uint8_t* dataout) const {
    if (len - CRC_SIZE < 0) {
        return;
    }
    transport::store_u32(datain + len - CRC_SIZE, jamcrc(datain, len - CRC_SIZE));
    JvEncryption(len, datain, dataout);
}

void JvEncrypt::JvEncryption(int len, const uint8_t* datain, uint8_t* dataout) const {
    const auto key = static_cast<uint64_t>(m_tkey);
    // Only the low byte counts: with the default factor 61, a length of 10 gives 610, or 0x262,
    // and so 0x62.
    const auto length_term =
        static_cast<uint8_t>(static_cast<uint32_t>(len) * settings_.length_factor);
    // The key and length terms repeat every 8 bytes; fold them once.
    std::array<uint8_t, 8> fixed{};
    for (int i = 0; i < 8; ++i) {
        fixed[i] = static_cast<uint8_t>(key >> (8 * i)) ^ length_term;
    }
    uint16_t state = settings_.seed;
    for (int i = 0; i < len; ++i) {
        dataout[i] = datain[i] ^ fixed[i & 7] ^ static_cast<uint8_t>(state >> 8);
        // Multiplied unsigned, as the product could overflow an int. With the default settings the
        // state goes from 0x5A17 to 0xECDD, so the first two bytes are XORed with 0x5A and 0xEC.
        state = static_cast<uint16_t>(uint32_t{state} * settings_.multiplier);
    }
}

}  // namespace bac
