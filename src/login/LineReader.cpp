/*
 * Cuts feed text into lines and picks element values and booleans out of them. read_line and
 * find_element return views, not copies, so the text given to the reader must outlive the lines
 * and values taken from it.
 */
#include "login/LineReader.h"

#include <string>

namespace bac::login {

std::optional<std::string_view> LineReader::read_line() {
    if (m_pos >= m_text.size()) {
        return std::nullopt;
    }
    const size_t start = m_pos;
    const size_t brk = m_text.find_first_of("\r\n", start);
    ++m_line;
    if (brk == std::string_view::npos) {
        m_pos = m_text.size();
        return m_text.substr(start);
    }
    m_pos = brk + 1;
    // CR LF counts as one break: "a\r\n\r\nb" gives "a", an empty line and "b".
    if (m_text[brk] == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n') {
        ++m_pos;
    }
    return m_text.substr(start, brk - start);
}

LineElement find_element(std::string_view line, std::string_view name) {
    std::string open;
    open.reserve(name.size() + 2);
    open.append("<").append(name).append(">");
    const size_t at = line.find(open);
    if (at == std::string_view::npos) {
        return {};
    }
    std::string close;
    close.reserve(name.size() + 3);
    close.append("</").append(name).append(">");
    const size_t from = at + open.size();
    // Searching from behind the start tag skips an end tag that stands before it. With a
    // four-character start tag at 0 and the value "x", from is 4 and end is 5.
    const size_t end = line.find(close, from);
    if (end == std::string_view::npos) {
        return {LineElement::State::Unterminated, {}};
    }
    return {LineElement::State::Found, line.substr(from, end - from)};
}

namespace {

// Only text is lowered, so lower_word must already be in lower case; bytes outside A to Z compare
// unchanged.
bool equals_ignoring_case(std::string_view text, std::string_view lower_word) {
    if (text.size() != lower_word.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lower_word[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<bool> parse_bool(std::string_view text) {
    text = platform::trim_blanks(text);
    if (equals_ignoring_case(text, "true")) {
        return true;
    }
    if (equals_ignoring_case(text, "false")) {
        return false;
    }
    return std::nullopt;
}

}  // namespace bac::login
