#pragma once
// The feed documents (version, notice, pop-up) look like XML but are read line by line: an
// element is found on one line by its start tag and ends at the first end tag after it. These
// are the pieces every reader of those documents shares.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/ParseNumber.h"

namespace bac::login {

// Hands out the lines of a text as a text reader does: a break is LF, CR or CR LF; a final
// break does not start another, empty, line.
class LineReader {
  public:
    explicit LineReader(std::string_view text) : m_text(text) {}

    std::optional<std::string_view> read_line();
    // 1-based number of the line read last; 0 before the first.
    size_t line_number() const { return m_line; }

  private:
    std::string_view m_text;
    size_t m_pos = 0;
    size_t m_line = 0;
};

struct LineElement {
    enum class State { Absent, Found, Unterminated };
    State state = State::Absent;
    std::string_view value;  // valid when Found; a view into the line
};

// The value between the first "<name>" on the line and the first "</name>" after it, taken
// unchanged.
LineElement find_element(std::string_view line, std::string_view name);

// A decimal 32-bit integer with an optional sign; surrounding blanks are allowed.
using platform::parse_int32;
// The words true or false in any letter case; surrounding blanks are allowed.
std::optional<bool> parse_bool(std::string_view text);

}  // namespace bac::login
