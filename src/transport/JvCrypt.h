#pragma once
// Session keys and sequence number of the protected send path, and the reading of protected
// parts on the server side.
//
// Client: Init(keys) when the key message arrives, then per send
//     [seq (2) | body (n) | 4 free bytes] --Encrypt(n + 2, in, out)--> n + 6 scrambled bytes,
//     IncSequence().
// Server: keep one JvCrypt per connection, Init it with the keys it sent in the key message, and
//     for each part body of a client frame call open(part, scratch): it descrambles into scratch,
//     checks the CRC and hands back the sequence number and a view of the body. Whether the
//     sequence is the expected one is the server's own rule.

#include <cstdint>
#include <span>

#include "transport/JvEncrypt.h"

namespace bac {

class JvCrypt {
  public:
    static constexpr int COUNTER_SCOPE = 10;
    static constexpr int CRC_SIZE = 4;

    explicit JvCrypt(transport::ScramblerSettings settings = {});
    ~JvCrypt() { Clear(); }
    JvCrypt(const JvCrypt&) = delete;
    JvCrypt& operator=(const JvCrypt&) = delete;

    void Init(int64_t nPublicKey, int64_t nPrivateKey);
    // datain: len bytes of sequence and body plus 4 free bytes; dataout: room for len + 4.
    void Encrypt(int len, uint8_t* datain, uint8_t* dataout) const;
    void IncSequence() { m_nSequence = static_cast<uint16_t>(m_nSequence + 1); }
    uint16_t GetSequence() const { return m_nSequence; }
    int64_t GetPublicKey() const { return m_public_key; }
    int64_t GetPrivateKey() const { return m_private_key; }
    void Clear();

    enum class OpenStatus { Ok, TooShort, TooLong, BadCrc };
    struct OpenedPart {
        OpenStatus status = OpenStatus::TooShort;
        uint16_t sequence = 0;
        std::span<const uint8_t> body;  // points into the scratch buffer
    };
    // Reads one protected part body (sequence, body, CRC, scrambled) as the client sends it.
    // scratch needs room for the whole part; a part longer than scratch is refused as TooLong.
    OpenedPart open(std::span<const uint8_t> part, std::span<uint8_t> scratch) const;

  private:
    JvEncrypt m_cryptfn;
    int64_t m_public_key = 0;
    int64_t m_private_key = 0;
    uint16_t m_nSequence = 0;
};

}  // namespace bac
