/*
 * Holds a connection's keys and sequence number, and leaves scrambling and checksums to JvEncrypt.
 * Init has to come before either direction, as it folds the keys into the keystream. Reading
 * repeats the writer's XOR, then checks the CRC of the result before handing out a view of it.
 */
#include "transport/JvCrypt.h"

#include "transport/FrameFormat.h"

namespace bac {

JvCrypt::JvCrypt(transport::ScramblerSettings settings) : m_cryptfn(settings) {}

void JvCrypt::Init(int64_t nPublicKey, int64_t nPrivateKey) {
    // Puts the sequence back to 0, so new keys do not continue an old count.
    Clear();
    m_public_key = nPublicKey;
    m_private_key = nPrivateKey;
    m_cryptfn.m_public_key = nPublicKey;
    m_cryptfn.m_private_key = nPrivateKey;
    m_cryptfn.Init();
}

void JvCrypt::Encrypt(int len, uint8_t* datain, uint8_t* dataout) const {
    m_cryptfn.JvEncryptionWithCRC32(len + CRC_SIZE, datain, dataout);
}

void JvCrypt::Clear() {
    m_public_key = 0;
    m_private_key = 0;
    m_nSequence = 0;
}

JvCrypt::OpenedPart JvCrypt::open(std::span<const uint8_t> part, std::span<uint8_t> scratch) const {
    OpenedPart result;
    // Six bytes, a sequence and a CRC around an empty body, is the shortest part accepted.
    if (part.size() < static_cast<size_t>(SEQUENCE_SIZE + CRC_SIZE)) {
        result.status = OpenStatus::TooShort;
        return result;
    }
    if (part.size() > scratch.size() || part.size() > 0xFFFFu) {
        result.status = OpenStatus::TooLong;
        return result;
    }
    const int len = static_cast<int>(part.size());
    m_cryptfn.JvEncryption(len, part.data(), scratch.data());
    // In a 10-byte part the sequence is at 0 and 1, the body at 2 to 5 and the CRC at 6 to 9.
    const uint32_t carried = transport::load_u32(scratch.data() + len - CRC_SIZE);
    if (JvEncrypt::jamcrc(scratch.data(), len - CRC_SIZE) != carried) {
        result.status = OpenStatus::BadCrc;
        return result;
    }
    result.status = OpenStatus::Ok;
    result.sequence = static_cast<uint16_t>(scratch[0] | scratch[1] << 8);
    result.body = std::span<const uint8_t>(scratch.data() + SEQUENCE_SIZE,
                                           static_cast<size_t>(len - SEQUENCE_SIZE - CRC_SIZE));
    return result;
}

}  // namespace bac
