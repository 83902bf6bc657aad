#pragma once
// Conversion between the program's UTF-8 strings and the Korean text of the wire's fixed-width
// text fields. The wire speaks EUC-KR; the conversion goes through glibc's CP949 converter both
// ways, because
//  - CP949 writes exactly the EUC-KR bytes for every text that EUC-KR can hold, so a peer that
//    speaks plain EUC-KR sees no difference for those texts, and it also encodes the 8822 Hangul
//    syllables that EUC-KR cannot (a name like "똠" would otherwise be refused);
//  - glibc's EUC-KR decoder takes the bytes 0x80-0x9F one by one as C1 control characters, which
//    turns damaged text into invisible garbage; the CP949 decoder refuses them.
// Decoding is strict: bad bytes are an error, never silently replaced (the lossy variant marks
// each one with U+FFFD and says how many there were).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bac::transport {

class TextCodec {
  public:
    // The Korean bytes of a UTF-8 text; empty when the input is not valid UTF-8, holds a zero
    // character (the reader would cut the text there) or a character the encoding lacks.
    static std::optional<std::vector<uint8_t>> utf8_to_euckr(std::string_view utf8);

    // The UTF-8 form of Korean bytes; empty when they hold a byte sequence that is not text.
    static std::optional<std::string> euckr_to_utf8(std::span<const uint8_t> bytes);

    // As euckr_to_utf8, but each byte that cannot be decoded becomes U+FFFD; bad_bytes (when
    // given) receives their number.
    static std::string euckr_to_utf8_lossy(std::span<const uint8_t> bytes,
                                           std::size_t* bad_bytes = nullptr);

    static bool is_utf8(std::string_view text);
};

}  // namespace bac::transport
