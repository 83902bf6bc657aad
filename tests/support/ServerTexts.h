#pragma once
// Texts as the server and its feeds send them: a record's fixed-size text field, and a notice
// document of the notice feed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "transport/CMarshal.h"

namespace bac::test {

// s in the field's bytes, cut to its size, the rest zero.
template <std::size_t N>
Text<N> text_field(const std::string& s) {
    Text<N> t{};
    for (std::size_t i = 0; i < s.size() && i < N; ++i)
        t[i] = static_cast<uint8_t>(s[i]);
    return t;
}

// One record per (type, message), each valid all of 2024-01-01 (the manual clock's first day);
// "/" in a message is the notice's line break.
inline std::string notice_doc(const std::vector<std::pair<int, std::string>>& notices) {
    std::string doc = "<user_info>\n";
    for (const auto& [type, msg] : notices)
        doc += "<NOTICE>\n<FLAG>true</FLAG>\n<TYPE>" + std::to_string(type) +
               "</TYPE>\n<DATESTART>202401010000</DATESTART>\n<DATEEND>202401012359</DATEEND>\n"
               "<MESSAGE>" +
               msg + "</MESSAGE>\n<IP>10.1.2.3</IP>\n</NOTICE>\n";
    return doc + "</user_info>\n";
}

}  // namespace bac::test
