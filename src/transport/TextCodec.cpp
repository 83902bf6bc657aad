/*
 * Checks and converts texts between UTF-8 and the CP949 bytes of the wire. The conversions use the
 * calling thread's converter for their direction, opened on first use and closed when the thread
 * ends, and pass their input to its run(). Encoding refuses zero characters and malformed UTF-8
 * before it touches iconv, while decoding leaves that judgement to iconv. The strict decoder gives
 * up at the first bad sequence; the lossy one uses the count of bytes consumed before it to mark
 * one byte and carry on.
 */
#include "transport/TextCodec.h"

#include <iconv.h>
#include <cerrno>

namespace bac::transport {

namespace {

constexpr const char* kWireCharset = "CP949";

// One converter per thread and direction: an iconv descriptor keeps state and is not safe to
// share, and opening one per call costs far more than the conversion of a short field.
class Converter {
  public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok())
            iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as (iconv_t)-1, not as null. The destructor asks here too, so
    // that a failed open is never closed.
    bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of in into out (appending). On an invalid or incomplete sequence returns
    // false with consumed set to the bytes converted before it.
    bool run(std::span<const char> in, std::string& out, std::size_t& consumed) {
        // Puts the descriptor back into its initial state, so that a text that stopped at a bad
        // sequence leaves nothing behind for the next one.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t src_left = in.size();
        char buf[256];
        while (src_left > 0) {
            char* dst = buf;
            std::size_t dst_left = sizeof buf;
            // iconv moves src and lowers src_left itself. E2BIG only means that buf is full, so
            // the loop goes round again with an emptied buffer.
            std::size_t rc = iconv(handle_, &src, &src_left, &dst, &dst_left);
            // Appended before the error check: the lossy decoder resumes after the consumed bytes
            // and needs their text in out.
            out.append(buf, static_cast<std::size_t>(dst - buf));
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
                consumed = in.size() - src_left;
                return false;
            }
        }
        char* dst = buf;
        std::size_t dst_left = sizeof buf;
        // With no input but an output buffer, iconv writes whatever it still holds back and
        // returns to its initial state.
        iconv(handle_, nullptr, nullptr, &dst, &dst_left);
        out.append(buf, static_cast<std::size_t>(dst - buf));
        consumed = in.size();
        return true;
    }

  private:
    iconv_t handle_;
};

Converter& to_wire() {
    thread_local Converter c(kWireCharset, "UTF-8");
    return c;
}

Converter& from_wire() {
    thread_local Converter c("UTF-8", kWireCharset);
    return c;
}

std::span<const char> as_chars(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

bool TextCodec::is_utf8(std::string_view text) {
    std::size_t i = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    while (i < n) {
        unsigned char c = s[i];
        std::size_t len;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i < n holds here, so the subtraction cannot wrap, and the reads of s[i + k] below stay
        // inside the text.
        if (n - i < len)
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Smallest code point that needs each length, indexed by len. C0 80 decodes to 0, below
        // 0x80, and is refused as overlong; ED A0 80 gives 0xD800, a surrogate, and is refused as
        // well.
        static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::optional<std::vector<uint8_t>> TextCodec::utf8_to_euckr(std::string_view utf8) {
    if (utf8.find('\0') != std::string_view::npos || !is_utf8(utf8))
        return std::nullopt;
    Converter& c = to_wire();
    if (!c.ok())
        return std::nullopt;
    std::string out;
    std::size_t consumed = 0;
    if (!c.run({utf8.data(), utf8.size()}, out, consumed))
        return std::nullopt;
    return std::vector<uint8_t>(out.begin(), out.end());
}

std::optional<std::string> TextCodec::euckr_to_utf8(std::span<const uint8_t> bytes) {
    Converter& c = from_wire();
    if (!c.ok())
        return std::nullopt;
    std::string out;
    std::size_t consumed = 0;
    if (!c.run(as_chars(bytes), out, consumed))
        return std::nullopt;
    return out;
}

std::string TextCodec::euckr_to_utf8_lossy(std::span<const uint8_t> bytes, std::size_t* bad_bytes) {
    std::string out;
    std::size_t bad = 0;
    Converter& c = from_wire();
    std::span<const char> rest = as_chars(bytes);
    while (!rest.empty()) {
        std::size_t consumed = 0;
        if (c.ok() && c.run(rest, out, consumed))
            break;
        // Without a converter each input byte ends up as one marker, ASCII included.
        if (!c.ok())
            consumed = 0;
        // Skip just the first byte of the bad sequence: its second byte may start good text.
        out += "\xEF\xBF\xBD";
        ++bad;
        // A failed run leaves at least one byte unread, so consumed + 1 is at most rest.size() and
        // each round shortens the rest. For 41 FF 42 the first run appends "A" with consumed 1, FF
        // becomes the marker, and the second run appends "B": one bad byte.
        rest = rest.subspan(consumed + 1);
    }
    if (bad_bytes)
        *bad_bytes = bad;
    return out;
}

}  // namespace bac::transport
