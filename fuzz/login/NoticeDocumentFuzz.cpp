// Any document body, read as each of the three feed documents, must be read or refused without
// a crash, and a refused document leaves the manager as it was.

#include <cstdint>
#include <string_view>

#include "login/NoticeManager.h"
#include "support/FuzzChecks.h"

namespace {

using bac::login::CNoticeInfo;
using bac::login::NoticeManager;

// Noon on 1 May 2024, local midnight plus 12 hours. The manager's clock and the filter calls below
// share this fixed moment, so an input gives the same result whatever day it is replayed.
const CNoticeInfo::LocalTime kNow =
    CNoticeInfo::LocalTime{std::chrono::local_days{std::chrono::year{2024} / 5 / 1}} +
    std::chrono::hours{12};

using bac::test::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bac::test::quiet_logs();
    const std::string_view doc(reinterpret_cast<const char*>(data), size);

    NoticeManager manager([] { return kNow; });
    // Seeds a known flag and IP, so that a later refusal has something it could wrongly wipe or
    // replace.
    check(manager.ParseNoticeData("<NOTICE>\n<FLAG>true</FLAG><IP>seed</IP>\n</NOTICE>\n"));
    manager.ValidNiticeList(kNow);

    const size_t notices = manager.mapNotice.size();
    if (!manager.ParseNoticeData(doc)) {
        check(manager.mapNotice.size() == notices && manager.GetNoticeIP() == "seed");
    }
    manager.ValidNiticeList(kNow);
    // Both ends of the period are inclusive: a notice starting or ending exactly at kNow still
    // counts.
    for (const auto& info : manager.ValidNotice) {
        check(info.m_bFlag && info.m_tStartTime <= kNow && kNow <= info.m_tEndTime);
    }
    (void)manager.GetNoticeIP();

    // Counted again because an accepted notice document may have changed the map, which the popup
    // parse is checked against too.
    const size_t before = manager.mapNotice.size();
    if (manager.ParsePopupData(doc)) {
        check(manager.mapNotice.size() >= before);
    } else {
        check(manager.mapNotice.size() == before);
    }
    manager.ValidPopupList(kNow);
    (void)manager.IsFullPopup();
    (void)manager.IsLobbyBanner();

    (void)manager.ParseVersionData(doc);
    (void)manager.GetVerSionData();
    (void)manager.GetChannelServerIP();
    (void)manager.GetChannelServerPort();
    (void)NoticeManager::GetFileName(doc);
    return 0;
}
