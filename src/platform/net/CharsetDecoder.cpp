/*
 * Reads the charset label out of a Content-Type value and converts a body in that charset to
 * UTF-8. The lower-case label from charset_of decides the path in decode_to_utf8: an empty or
 * UTF-8 label sends the body through a byte-by-byte check, and another label goes to iconv once
 * its characters have been checked. Both paths join again to drop one leading byte order mark. No
 * state is kept between calls.
 */
#include "platform/net/CharsetDecoder.h"

#include <iconv.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>

namespace bac::net {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Length of the well-formed UTF-8 sequence at the start of s, 0 when it is not one (overlong
// forms, surrogates and values past U+10FFFF included).
std::size_t utf8_sequence(std::string_view s) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    auto cont = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    // Reads the first byte unchecked, so s must not be empty; the loop in sanitize_utf8 ensures
    // that.
    unsigned char c = b(0);
    if (c < 0x80) {
        return 1;
    }
    // C0 and C1 could only begin overlong forms, so the range starts at C2. Stray continuation
    // bytes (80 to BF) match no branch and end in the final return 0.
    if (c >= 0xC2 && c <= 0xDF) {
        return cont(1) ? 2 : 0;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) {
            return 0;
        }
        // E0 with a second byte below A0 encodes a value under U+0800, which fits two bytes; ED
        // with one above 9F gives a surrogate, as ED A0 80 would be U+D800.
        if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) > 0x9F)) {
            return 0;
        }
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) {
            return 0;
        }
        if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) > 0x8F)) {
            return 0;
        }
        return 4;
    }
    return 0;
}

std::string sanitize_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    while (!s.empty()) {
        std::size_t n = utf8_sequence(s);
        if (n == 0) {
            out += kReplacement;
            // Skips a single byte, so what follows a broken lead byte is judged afresh: E2 82 41
            // gives two replacement characters and then "A".
            n = 1;
        } else {
            out.append(s.substr(0, n));
        }
        s.remove_prefix(n);
    }
    return out;
}

bool is_utf8_label(const std::string& cs) {
    return cs == "utf-8" || cs == "utf8" || cs == "unicode-1-1-utf-8";
}

bool is_korean_label(const std::string& cs) {
    static constexpr std::array<std::string_view, 12> labels = {
        "euc-kr",     "euckr",        "cp949",    "windows-949",    "x-windows-949",
        "uhc",        "ksc5601",      "ksc_5601", "ks_c_5601-1987", "ks_c_5601-1989",
        "iso-ir-149", "csksc56011987"};
    return std::find(labels.begin(), labels.end(), cs) != labels.end();
}

// A label reaches iconv_open only in this plain form: suffixes such as "//IGNORE" would change
// what the conversion does.
bool is_plain_label(std::string_view cs) {
    return !cs.empty() && cs.size() <= 40 && std::all_of(cs.begin(), cs.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
               c == ':';
    });
}

std::optional<std::string> convert(std::string_view body, const char* from) {
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string out;
    std::array<char, 4096> chunk{};
    char* in = const_cast<char*>(body.data());
    std::size_t in_left = body.size();
    while (in_left > 0) {
        char* dst = chunk.data();
        std::size_t dst_left = chunk.size();
        // iconv moves in and dst forward and lowers both counts even when it fails, so the append
        // below keeps what was converted before the error.
        std::size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
        out.append(chunk.data(), chunk.size() - dst_left);
        if (rc != static_cast<std::size_t>(-1)) {
            continue;
        }
        // The chunk is full but the input is fine; the next round goes on with an empty chunk.
        if (errno == E2BIG) {
            continue;
        }
        // EILSEQ: a byte that starts no character; EINVAL: a character cut off by the end.
        out += kReplacement;
        if (errno == EINVAL) {
            break;
        }
        ++in;
        --in_left;
        // Puts the descriptor back in its initial shift state, so a stateful charset does not
        // carry on from before the skipped byte.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string charset_of(std::string_view content_type) {
    std::string ct = lower(content_type);
    std::size_t pos = 0;
    while ((pos = ct.find(';', pos)) != std::string::npos) {
        ++pos;
        std::size_t start = ct.find_first_not_of(" \t", pos);
        if (start == std::string::npos) {
            break;
        }
        std::size_t eq = ct.find('=', start);
        std::size_t end = ct.find(';', start);
        // The "=" belongs to a later parameter, or there is none. pos already stands behind this
        // ";", so the next search finds the following one.
        if (eq == std::string::npos || eq > end) {
            continue;
        }
        std::string_view name = std::string_view(ct).substr(start, eq - start);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) {
            name.remove_suffix(1);
        }
        if (name != "charset") {
            continue;
        }
        std::string_view value = std::string_view(ct).substr(
            eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
        // Strips blanks and quotes from both ends: text/html; charset="EUC-KR" gives euc-kr, and a
        // value of nothing but quotes gives an empty string.
        auto first = value.find_first_not_of(" \t\"");
        auto last = value.find_last_not_of(" \t\"");
        return first == std::string_view::npos ? std::string()
                                               : std::string(value.substr(first, last - first + 1));
    }
    return {};
}

std::optional<std::string> decode_to_utf8(std::string_view body, std::string_view charset) {
    std::string cs = lower(charset);
    std::string text;
    if (cs.empty() || is_utf8_label(cs)) {
        text = sanitize_utf8(body);
    } else if (!is_plain_label(cs)) {
        return std::nullopt;
    } else {
        auto converted = convert(body, is_korean_label(cs) ? "CP949" : cs.c_str());
        if (!converted) {
            return std::nullopt;
        }
        text = std::move(*converted);
    }
    // Tested on the UTF-8 result, so a mark that came through the conversion goes as well.
    if (text.starts_with(kBom)) {
        text.erase(0, kBom.size());
    }
    return text;
}

}  // namespace bac::net
