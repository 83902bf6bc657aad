/*
 * Downloads line-based notice, pop-up and version documents, parses them into maps and selects the
 * records valid at the current local time. A successful download runs the parser, then the
 * selection, then the caller's done callback. Each parser fills local maps and assigns the members
 * only after the last line, so a refused document changes nothing. The getters answer from what
 * the accepted documents left behind.
 */
#include "login/NoticeManager.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>

#include "login/LineReader.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"

namespace bac::login {

namespace {

// An end tag contains the word as well, so a line with "/NOTICE" is excluded. A line holding both
// the start and the end tag therefore starts no record either.
bool starts_notice(std::string_view line) {
    return line.find("NOTICE") != std::string_view::npos &&
           line.find("/NOTICE") == std::string_view::npos;
}

bool starts_popup(std::string_view line) {
    return line.find("POPUP") != std::string_view::npos &&
           line.find("/POPUP") == std::string_view::npos;
}

bool read_record(LineReader& reader, std::map<int32_t, CNoticeInfo>& into, std::string& error) {
    CNoticeInfo info;
    // Read takes the lines after the start line from the same reader, so the caller's loop goes on
    // behind the record.
    if (!info.Read(reader, error)) {
        return false;
    }
    // Keys count up from 0 in document order: with two records held, the next one gets key 2.
    // GetNoticeIP relies on key 0 being the first.
    const auto key = static_cast<int32_t>(into.size());
    into.insert_or_assign(key, std::move(info));
    return true;
}

void select_valid(const std::map<int32_t, CNoticeInfo>& records, std::vector<CNoticeInfo>& valid,
                  CNoticeInfo::LocalTime now) {
    // The list is rebuilt from nothing, so records that have expired since the last selection drop
    // out. The map's order keeps the rest in document order.
    valid.clear();
    for (const auto& [key, info] : records) {
        if (info.IsValidAt(now)) {
            valid.push_back(info);
        }
    }
}

void refuse(std::string_view document_kind, const std::string& error) {
    spdlog::warn("{} document ignored: {}", document_kind, error);
}

// Both feeds and the version reader share this download step: on a transport error only the
// log hears of it.
void download(platform::HttpClient& http, const std::string& url, std::string_view kind,
              std::function<void(const std::string&)> on_body, NoticeManager::Done done) {
    // The callback keeps kind as a view, so callers must pass text that outlives the request; the
    // ones here pass literals.
    http.get(url, [kind, on_body = std::move(on_body),
                   done = std::move(done)](const platform::HttpResponse& response) {
        if (response.ok) {
            on_body(response.body);
        } else {
            spdlog::warn("{} download failed: {}", kind, response.error);
        }
        // Runs after on_body, so the caller already sees the parsed and selected records.
        if (done) {
            done();
        }
    });
}

}  // namespace

// The clock is held by reference. The integer division drops the part of a second: 25,000,000
// ticks count as 2 seconds.
NoticeManager::NoticeManager(const platform::Clock& clock)
    : m_clock([&clock] {
          // The platform counts local time in 100-ns ticks from 0001-01-01, where kMinDate is.
          return CNoticeInfo::kMinDate +
                 std::chrono::seconds{clock.local_ticks() / platform::Clock::kTicksPerSecond};
      }) {}

void NoticeManager::Init(std::string strGameName, std::string strNoticeLink,
                         std::string strPopupLink) {
    m_strGameName = std::move(strGameName);
    m_strXmlLink = std::move(strNoticeLink);
    m_strPopupXmlLink = std::move(strPopupLink);
    // The game name "mobile_bacara" gives "mobile_bacara_banner_pop.xml".
    m_strFileName = m_strGameName + "_banner_pop.xml";
}

// The callback captures a bare this, so the manager must stay alive until the answer arrives. The
// same holds for the two downloads below.
void NoticeManager::LoadNoticeXmlData(platform::HttpClient& http, Done done) {
    download(
        http, m_strXmlLink, "notice",
        [this](const std::string& body) {
            if (ParseNoticeData(body)) {
                ValidNiticeList(m_clock());
            }
        },
        std::move(done));
}

void NoticeManager::LoadPopupXmlData(platform::HttpClient& http, Done done) {
    download(
        http, m_strPopupXmlLink, "pop-up",
        [this](const std::string& body) {
            if (ParsePopupData(body)) {
                ValidPopupList(m_clock());
            }
        },
        std::move(done));
}

void NoticeManager::LoadVersionXmlData(platform::HttpClient& http, const std::string& strUrl,
                                       Done done) {
    download(
        http, strUrl, "version",
        [this](const std::string& body) {
            if (ParseVersionData(body)) {
                // The version document brings no notice records; this selects again, at the
                // present time, from those already held.
                ValidNiticeList(m_clock());
            }
        },
        std::move(done));
}

bool NoticeManager::ParseNoticeData(std::string_view document) {
    std::map<int32_t, CNoticeInfo> notices;
    LineReader reader(document);
    std::string error;
    while (const auto line = reader.read_line()) {
        if (starts_notice(*line) && !read_record(reader, notices, error)) {
            refuse("notice", error);
            return false;
        }
    }
    // Replaces the old records. A document without any notice line is accepted and leaves the map
    // empty.
    mapNotice = std::move(notices);
    return true;
}

bool NoticeManager::ParsePopupData(std::string_view document) {
    // Notices found here are added behind the ones already held, while pop-ups start empty and
    // replace the old set. With three notices held, the first new one gets key 3. It enters
    // ValidNotice only at the next ValidNiticeList.
    std::map<int32_t, CNoticeInfo> notices = mapNotice;
    std::map<int32_t, CNoticeInfo> popups;
    LineReader reader(document);
    std::string error;
    while (const auto line = reader.read_line()) {
        // Both tests look at the same start line; a line that starts both kinds reads a notice
        // record and then a pop-up record from the lines after it.
        const bool notice = starts_notice(*line);
        const bool popup = starts_popup(*line);
        // The notice is read first, and if it fails the pop-up record is not tried. Either failure
        // refuses the whole document.
        if ((notice && !read_record(reader, notices, error)) ||
            (popup && !read_record(reader, popups, error))) {
            refuse("pop-up", error);
            return false;
        }
    }
    mapNotice = std::move(notices);
    mapPopup = std::move(popups);
    return true;
}

bool NoticeManager::ParseVersionData(std::string_view document) {
    // Versions start empty, so a key missing from the new document disappears. Channel values
    // start from the current map, so a missing one keeps its old text.
    std::map<std::string, int32_t> versions;
    std::map<std::string, std::string> info = mapInfo;
    LineReader reader(document);
    const auto fail = [&reader](std::string_view key, std::string_view why) {
        refuse("version", fmt::format("line {}: {} {}", reader.line_number(), key, why));
        return false;
    };
    while (const auto line = reader.read_line()) {
        // The test is for the end tag, so the version elements are looked for only on a line that
        // closes VERSION.
        if (line->find("/VERSION") != std::string_view::npos) {
            for (const std::string_view key : {"GOOGLE", "SK", "KT", "LG", "IOS"}) {
                const LineElement found = find_element(*line, key);
                if (found.state == LineElement::State::Absent) {
                    continue;
                }
                if (found.state == LineElement::State::Unterminated) {
                    return fail(key, "has no end tag");
                }
                const auto number = parse_int32(found.value);
                if (!number) {
                    return fail(key, "is not a number");
                }
                // A key found again on a later line overwrites the earlier number.
                versions.insert_or_assign(std::string(key), *number);
            }
        }
        if (line->find("/CHANNEL") != std::string_view::npos) {
            for (const std::string_view key : {"GOOGLE", "SK"}) {
                const LineElement found = find_element(*line, key);
                if (found.state == LineElement::State::Unterminated) {
                    return fail(key, "has no end tag");
                }
                // Channel values are kept as text without a number check; GetChannelServerPort
                // parses "SK" when it is asked. An absent key is simply passed over.
                if (found.state == LineElement::State::Found) {
                    info.insert_or_assign(std::string(key), std::string(found.value));
                }
            }
        }
    }
    mapVersion = std::move(versions);
    mapInfo = std::move(info);
    return true;
}

void NoticeManager::ValidNiticeList(CNoticeInfo::LocalTime now) {
    select_valid(mapNotice, ValidNotice, now);
}

void NoticeManager::ValidPopupList(CNoticeInfo::LocalTime now) {
    select_valid(mapPopup, ValidPopup, now);
}

bool NoticeManager::IsFullPopup() const {
    // Looks only at the last selection, so ValidPopupList must have run before.
    return std::any_of(ValidPopup.begin(), ValidPopup.end(), [](const CNoticeInfo& info) {
        return info.m_eType == CNoticeInfo::TYPE_POPUP_FULLSIZE;
    });
}

bool NoticeManager::IsLobbyBanner() const {
    return std::any_of(ValidPopup.begin(), ValidPopup.end(), [](const CNoticeInfo& info) {
        return info.m_eType == CNoticeInfo::TYPE_POPUP_TEB;
    });
}

std::string NoticeManager::GetNoticeIP() const {
    const auto first = mapNotice.find(0);
    return first == mapNotice.end() ? std::string() : first->second.m_strIP;
}

std::string NoticeManager::GetChannelServerIP() const {
    const auto it = mapInfo.find("GOOGLE");
    return it == mapInfo.end() ? std::string() : it->second;
}

std::optional<int32_t> NoticeManager::GetChannelServerPort() const {
    const auto it = mapInfo.find("SK");
    if (it == mapInfo.end()) {
        return std::nullopt;
    }
    return parse_int32(it->second);
}

int32_t NoticeManager::GetVerSionData() const {
    const auto it = mapVersion.find("GOOGLE");
    // 0 stands for a document that gave no "GOOGLE" version, or none read yet.
    return it == mapVersion.end() ? 0 : it->second;
}

std::string NoticeManager::GetFileName(std::string_view strImageUrl) {
    // "a/b/c.png" gives "c.png"; text without a slash comes back whole, and text ending in one
    // gives an empty string.
    const size_t slash = strImageUrl.rfind('/');
    return std::string(slash == std::string_view::npos ? strImageUrl
                                                       : strImageUrl.substr(slash + 1));
}

}  // namespace bac::login
