#pragma once
// Turns the body of an HTTP response into UTF-8 text, following the charset its Content-Type
// names. Bytes that do not decode become U+FFFD, so the result is always valid UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace bac::net {

// The charset parameter of a Content-Type value, lower case without quotes; empty when absent.
std::string charset_of(std::string_view content_type);

// nullopt when the charset is not one iconv knows. No charset means UTF-8. The Korean labels
// (euc-kr and its aliases) decode as CP949, its superset, as browsers do: servers that say
// euc-kr often send CP949 syllables.
std::optional<std::string> decode_to_utf8(std::string_view body, std::string_view charset);

}  // namespace bac::net
