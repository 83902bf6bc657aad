/*
 * Both integer functions share one template, which trims blanks, drops a single leading plus and
 * then requires from_chars to use up the whole remaining text. Failure comes back as an empty
 * optional, so a caller cannot tell an overflow from text that is no number.
 */
#include "platform/ParseNumber.h"

#include <charconv>

namespace bac::platform {

std::string_view trim_blanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

namespace {

template <class T>
std::optional<T> parse(std::string_view text) {
    text = trim_blanks(text);
    // from_chars takes a "-" but no "+"; "+-5" must not slip through as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    T value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // A value out of range or a text without digits sets ec; "12a" sets none but leaves ptr at the
    // 'a', short of end.
    if (ec != std::errc{} || ptr != end)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int32_t> parse_int32(std::string_view text) {
    return parse<std::int32_t>(text);
}

std::optional<std::int64_t> parse_int64(std::string_view text) {
    return parse<std::int64_t>(text);
}

}  // namespace bac::platform
