#pragma once
// Downloads the notice and pop-up documents, keeps their records and selects the ones valid on
// the device's local clock. A document that cannot be downloaded or read leaves everything as
// it was, so the login page's start-up chain simply goes on without notices.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "login/CNoticeInfo.h"

namespace bac::platform {
class Clock;
class HttpClient;
}  // namespace bac::platform

namespace bac::login {

class NoticeManager {
  public:
    using LocalClock = std::function<CNoticeInfo::LocalTime()>;
    using Done = std::function<void()>;

    explicit NoticeManager(LocalClock clock) : m_clock(std::move(clock)) {}
    // Reads the local time of the platform clock, which must outlive the manager.
    explicit NoticeManager(const platform::Clock& clock);

    std::map<std::string, std::string> mapInfo;
    std::map<std::string, int32_t> mapVersion;
    std::map<int32_t, CNoticeInfo> mapNotice;
    std::map<int32_t, CNoticeInfo> mapPopup;
    std::string m_strXmlLink;
    std::string m_strPopupXmlLink;
    std::vector<CNoticeInfo> ValidNotice;
    std::vector<CNoticeInfo> ValidPopup;
    std::string m_strGameName;
    std::string m_strFileName;

    void Init(std::string strGameName, std::string strNoticeLink, std::string strPopupLink);

    // Each download runs `done` once it has finished, whatever the outcome.
    void LoadNoticeXmlData(platform::HttpClient& http, Done done);
    void LoadPopupXmlData(platform::HttpClient& http, Done done);
    void LoadVersionXmlData(platform::HttpClient& http, const std::string& strUrl, Done done);

    // Each returns false, logs the reason and changes nothing when the document is malformed.
    bool ParseNoticeData(std::string_view document);
    bool ParsePopupData(std::string_view document);
    bool ParseVersionData(std::string_view document);

    void ValidNiticeList(CNoticeInfo::LocalTime now);
    void ValidPopupList(CNoticeInfo::LocalTime now);

    bool IsNotice() const { return !ValidNotice.empty(); }
    bool IsPopup() const { return !ValidPopup.empty(); }
    bool IsFullPopup() const;
    bool IsLobbyBanner() const;

    // The address of the document's first notice record, valid or not; empty when none.
    std::string GetNoticeIP() const;
    // Empty when the channel line gave no address.
    std::string GetChannelServerIP() const;
    // nullopt when the channel line gave no port or one that is not a number.
    std::optional<int32_t> GetChannelServerPort() const;
    int32_t GetVerSionData() const;

    // The text after the last "/". It comes from the document, so it is no safe file name.
    static std::string GetFileName(std::string_view strImageUrl);

  private:
    LocalClock m_clock;
};

}  // namespace bac::login
