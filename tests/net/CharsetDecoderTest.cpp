/*
 * Checks how a response body becomes UTF-8: charset_of reads the charset name from a Content-Type
 * value, and decode_to_utf8 converts the bytes by that name. Bad bytes turn into U+FFFD, while a
 * charset name that isn't accepted gives no result at all.
 */
#include "platform/net/CharsetDecoder.h"

#include <gtest/gtest.h>

namespace bac::net {
namespace {

// The parameter name matches in any case but only as a whole, so "notcharset" doesn't count. The
// value comes back in lower case without quotes or outer spaces.
TEST(CharsetDecoder, FindsTheCharsetParameter) {
    const std::pair<const char*, const char*> cases[] = {
        {"text/xml; charset=EUC-KR", "euc-kr"},
        {"text/plain;charset=\"utf-8\"", "utf-8"},
        {"text/plain; format=flowed; Charset = cp949 ; x=y", "cp949"},
        {"text/plain", ""},
        {"text/plain; notcharset=latin1", ""},
        {"", ""},
    };
    for (auto [content_type, charset] : cases) {
        EXPECT_EQ(charset_of(content_type), charset) << content_type;
    }
}

TEST(CharsetDecoder, DecodesToValidUtf8) {
    struct Case {
        std::string body;
        std::string charset;
        std::string text;
    };
    const Case cases[] = {
        {"plain", "", "plain"},
        {"\xEF\xBB\xBF<a/>", "utf-8", "<a/>"},                       // byte order mark dropped
        {"a\xC3(b\xED\xA0\x80", "", "a\uFFFD(b\uFFFD\uFFFD\uFFFD"},  // bad byte, surrogate
        {"\xC0\xAF", "utf8", "\uFFFD\uFFFD"},                        // overlong "/"
        {"\xbe\xc8\xb3\xe7 \x8c\x63", "euc-kr", "안녕 똠"},          // CP949 syllable too
        {"\xbe\xc8\xb3", "ks_c_5601-1987", "안\uFFFD"},              // cut off at the end
        {"caf\xe9", "iso-8859-1", "café"},
    };
    for (const auto& c : cases) {
        auto text = decode_to_utf8(c.body, c.charset);
        ASSERT_TRUE(text.has_value()) << c.charset;
        EXPECT_EQ(*text, c.text) << c.charset;
    }
}

// Names must match exactly, even to a trailing space. In iconv a "//IGNORE" suffix would drop bad
// bytes silently instead of marking them.
TEST(CharsetDecoder, RefusesUnknownOrDecoratedCharsets) {
    for (const char* charset : {"no-such-charset", "cp949//IGNORE", "utf-16 "}) {
        EXPECT_FALSE(decode_to_utf8("abc", charset).has_value()) << charset;
    }
}

}  // namespace
}  // namespace bac::net
