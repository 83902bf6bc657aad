#pragma once
// One record of the notice or pop-up document.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bac::login {

class LineReader;

class CNoticeInfo {
  public:
    enum eNoticeType : int32_t {
        TYPE_NOTICE_TXT = 0,
        TYPE_NOTICE_TXT_CLOSE = 1,
        TYPE_NOTICE_TXT_EXIT = 2,
        TYPE_NOTICE_TXT_LINK_CLOSE = 3,
        TYPE_NOTICE_TXT_LINK_EXIT = 4,
        TYPE_POPUP_FULLSIZE = 10,
        TYPE_POPUP_TEB = 11,
        TYPE_POPUP_LIST = 12,
    };

    // Device local time; the documents give minutes, so seconds are 0.
    using LocalTime = std::chrono::local_seconds;
    static constexpr LocalTime kMinDate =
        LocalTime{std::chrono::local_days{std::chrono::year{1} / 1 / 1}};

    eNoticeType m_eType = TYPE_NOTICE_TXT;
    std::string m_strVersion;
    bool m_bFlag = false;
    LocalTime m_tStartTime = kMinDate;
    LocalTime m_tEndTime = kMinDate;
    std::string m_strMsg;
    std::string m_strIP;
    std::string m_strLink;
    std::string m_strImage;
    int32_t m_iIndex = 0;

    // Reads the record's lines from the reader, which stands on the line after the record's
    // start line, up to and including the end line. False, with the reason in `error`, when a
    // value does not parse, an end tag is missing or the text ends inside the record.
    bool Read(LineReader& reader, std::string& error);

    // yyyyMMddHHmm; characters after the twelfth are not read.
    static std::optional<LocalTime> ConvDate(std::string_view strDate);

    // Valid at `now`: switched on and now within [start, end], both bounds inclusive.
    bool IsValidAt(LocalTime now) const;

    // A line that ends an open record.
    static bool IsRecordEnd(std::string_view line);
};

}  // namespace bac::login
