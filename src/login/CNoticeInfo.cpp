/*
 * Turns one record of a line-based notice document into fields and decides whether the record
 * applies at a given time. Read takes lines from the caller's LineReader until an end marker,
 * tries each line against a table of element names, and passes a value it finds to that element's
 * setter. Dates go through ConvDate, which refuses impossible ones, and IsValidAt compares them
 * with the local time the caller supplies.
 */
#include "login/CNoticeInfo.h"

#include <fmt/format.h>

#include <functional>

#include "login/LineReader.h"

namespace bac::login {

namespace {

// ConvDate passes pieces of two or four characters, so the value stays at 9999 or below and cannot
// overflow. Signs and blanks are refused; "07" gives 7.
std::optional<int> digits(std::string_view text) {
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<CNoticeInfo::LocalTime> CNoticeInfo::ConvDate(std::string_view strDate) {
    if (strDate.size() < 12) {
        return std::nullopt;
    }
    const auto year = digits(strDate.substr(0, 4));
    const auto month = digits(strDate.substr(4, 2));
    const auto day = digits(strDate.substr(6, 2));
    const auto hour = digits(strDate.substr(8, 2));
    const auto minute = digits(strDate.substr(10, 2));
    if (!year || !month || !day || !hour || !minute) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{*year},
                                           std::chrono::month{static_cast<unsigned>(*month)},
                                           std::chrono::day{static_cast<unsigned>(*day)}};
    // "202402291330" passes as 29 February 2024, 13:30; the same day in 2023 fails date.ok(), and
    // hour 24 is refused too. The check must come before local_days, which would turn a day past
    // the month's end into a date in the next month.
    if (*year < 1 || !date.ok() || *hour > 23 || *minute > 59) {
        return std::nullopt;
    }
    return LocalTime{std::chrono::local_days{date}} + std::chrono::hours{*hour} +
           std::chrono::minutes{*minute};
}

bool CNoticeInfo::IsRecordEnd(std::string_view line) {
    return line.find("/user_info") != std::string_view::npos ||
           line.find("/NOTICE") != std::string_view::npos ||
           line.find("/POPUP") != std::string_view::npos;
}

bool CNoticeInfo::IsValidAt(LocalTime now) const {
    return m_bFlag && m_tStartTime <= now && m_tEndTime >= now;
}

// A repeated element overwrites the earlier value, an absent one leaves its field alone, and a
// false return keeps the fields set before the failure.
bool CNoticeInfo::Read(LineReader& reader, std::string& error) {
    // Each element: a name and what to do with its value; false when the value is refused.
    const auto text = [](std::string& field) {
        return [&field](std::string_view v) {
            field.assign(v);
            return true;
        };
    };
    const auto date = [](LocalTime& field) {
        return [&field](std::string_view v) {
            const auto t = ConvDate(v);
            if (t) {
                field = *t;
            }
            return t.has_value();
        };
    };
    const auto flag = [this](std::string_view v) {
        const auto b = parse_bool(v);
        if (b) {
            m_bFlag = *b;
        }
        return b.has_value();
    };
    const auto type = [this](std::string_view v) {
        const auto n = parse_int32(v);
        if (n) {
            // The number is not checked against the listed types; the fixed int32_t base lets
            // m_eType hold it unchanged.
            m_eType = static_cast<eNoticeType>(*n);
        }
        return n.has_value();
    };
    const auto index = [this](std::string_view v) {
        const auto n = parse_int32(v);
        if (n) {
            m_iIndex = *n;
        }
        return n.has_value();
    };

    struct Element {
        std::string_view name;
        std::function<bool(std::string_view)> set;
    };
    const Element elements[] = {
        {"VERSION", text(m_strVersion)},
        {"FLAG", flag},
        {"TYPE", type},
        {"INDEX", index},
        {"DATESTART", date(m_tStartTime)},
        {"DATEEND", date(m_tEndTime)},
        {"MESSAGE", text(m_strMsg)},
        {"LINK", text(m_strLink)},
        {"IMAGE", text(m_strImage)},
        {"IP", text(m_strIP)},
    };

    while (const auto line = reader.read_line()) {
        // Tested before the elements, so an element sharing the end marker's line is not read.
        if (IsRecordEnd(*line)) {
            return true;
        }
        // The search goes on after a match, so one line may carry several different elements.
        for (const auto& element : elements) {
            const LineElement found = find_element(*line, element.name);
            if (found.state == LineElement::State::Absent) {
                continue;
            }
            if (found.state == LineElement::State::Unterminated) {
                error =
                    fmt::format("line {}: {} has no end tag", reader.line_number(), element.name);
                return false;
            }
            if (!element.set(found.value)) {
                error = fmt::format("line {}: {} value is not readable", reader.line_number(),
                                    element.name);
                return false;
            }
        }
    }
    error = fmt::format("line {}: the text ends inside a record", reader.line_number());
    return false;
}

}  // namespace bac::login
