/*
 * Runs the login page against canned version and notice documents and checks which pop-up, request
 * or opened address follows. The page first fetches the version document; an update stops there,
 * anything else goes on to the notice document, whose records open one pop-up per kind. Canned
 * answers have to be registered before the frames run, because the downloads start and finish
 * inside run_for. Button taps are simulated by executing the delegates directly.
 */
#include <gtest/gtest.h>

#include "LoginFixture.h"
#include "platform/Label.h"
#include "platform/UIButtonDelegate.h"
#include "support/ServerTexts.h"
#include "ui/PoupOkCancle.h"

using namespace bac;
using namespace bac::test;
using Kind = ui::PopupMamager::POPUPTYPE;
using platform::PlatformKind;

namespace {

const std::string kVersionUrl = std::string(kFeed) + "/version";
const std::string kNoticeUrl = std::string(kFeed) + "/notice";

// The two parts sit on separate lines because the reader works line by line: GOOGLE is taken from
// the version line and NAVER from the channel line.
std::string version_doc(const std::string& google) {
    return "<?xml version=\"1.0\"?>\n<VERSION><GOOGLE>" + google +
           "</GOOGLE><SK>1</SK></VERSION>\n<CHANNEL><NAVER>naver-1</NAVER></CHANNEL>\n";
}

// Counts exact matches, so an address with anything appended is not included.
size_t requests_of(const LoginScene& s, const std::string& url) {
    size_t n = 0;
    for (const auto& r : s.env.http.requests())
        n += r.url == url ? 1 : 0;
    return n;
}

}  // namespace

// An update is offered when both values are whole numbers and the published one is larger: 26
// against 27 updates, 28 against 27 does not. A value that cannot be compared leads on to the
// notices, so a bad document does not lock the player out.
TEST(LoginPage, VersionCheckDecidesBetweenUpdateAndNotices) {
    struct Case {
        const char* installed;
        const char* published;  // nullptr: the version document does not download
        bool update;
    } cases[] = {
        {"27", "27", false},
        {"26", "27", true},
        {"28", "27", false},
        {"26", "NULL", false},
        {"26", "not-a-number", false},  // malformed document: like a missing one
        {"26", nullptr, false},
        {"0.1.0", "27", false},  // our own version setting is not a build number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " vs " + (c.published ? c.published : "none"));
        LoginScene s(PlatformKind::Desktop, c.installed);
        // Without a canned answer the version download fails, which is the nullptr case.
        if (c.published)
            s.env.http.respond_ok(kVersionUrl, version_doc(c.published));
        s.env.http.respond_ok(kNoticeUrl, notice_doc({{0, "hello"}}));
        s.env.run_for(0.2);
        EXPECT_EQ(s.env.at("PanelLoginPage/m_label").get<platform::Label>()->text(),
                  std::string("ver.") + c.installed);
        EXPECT_EQ(s.shown(Kind::UPDATE), c.update);
        // The notices wait for the version check: when an update is offered, their document is not
        // even requested.
        EXPECT_EQ(requests_of(s, kNoticeUrl), c.update ? 0u : 1u);
        EXPECT_EQ(s.shown(Kind::POPUPOK), !c.update);
        if (c.update) {
            EXPECT_EQ(s.text(Kind::UPDATE), "Please update to the latest version.");
            // The delCancle button of the update pop-up opens the package, at the download origin
            // set by the fixture.
            s.popups()
                .GetPopup(Kind::UPDATE)
                ->get<ui::PoupOkCancle>()
                ->delCancle->ExecuteDelegate();
            EXPECT_EQ(s.env.urls.urls(),
                      std::vector<std::string>{"http://download.test/apk/vazovarovozez.apk"});
        }
        // Later frames never start a second check.
        s.env.run_for(1);
        EXPECT_EQ(requests_of(s, kVersionUrl), 1u);
    }
}

TEST(LoginPage, VersionDocumentReader) {
    LoginScene s;
    EXPECT_TRUE(s.page().ParseVersionData(version_doc("31")));
    EXPECT_EQ(s.page().GetVerSionData(), 31);
    EXPECT_EQ(s.page().GetChannelData(), "naver-1");
    // A second GOOGLE anywhere is a malformed document: nothing of it is kept.
    EXPECT_FALSE(s.page().ParseVersionData(version_doc("31") + "<GOOGLE>40</GOOGLE>\n"));
    // The value was 31 before, so 0 shows that a failed parse clears the version instead of
    // keeping the old one.
    EXPECT_EQ(s.page().GetVerSionData(), 0);
    // An end tag on another line is not read.
    EXPECT_FALSE(s.page().ParseVersionData("<GOOGLE>40\n</GOOGLE>\n"));
    EXPECT_EQ(s.page().GetVerSionData(), 0);
    // NAVER counts only on the channel line; the channel map survives a document without one.
    EXPECT_TRUE(
        s.page().ParseVersionData("<VERSION><GOOGLE>5</GOOGLE><NAVER>x</NAVER></VERSION>\n"));
    EXPECT_EQ(s.page().GetChannelData(), "naver-1");
}

// Type 0 goes to POPUPOK and type 2 to NOTICE_EXIT. Two notices of one type share the panel and
// the later text stays: first, then second, leaves second. A slash in the text is shown as a line
// break.
TEST(LoginPage, NoticesShareAPanelPerKind) {
    struct Case {
        std::vector<std::pair<int, std::string>> notices;
        std::string ok_text;  // empty: POPUPOK not shown
        std::string exit_text;
    } cases[] = {
        {{{0, "first"}, {1, "second"}}, "second", ""},
        {{{2, "closed"}, {0, "see/you"}}, "see\nyou", "closed"},
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        LoginScene s;
        s.env.http.respond_ok(kVersionUrl, version_doc("27"));
        s.env.http.respond_ok(kNoticeUrl, notice_doc(c.notices));
        s.env.run_for(0.2);
        EXPECT_EQ(s.shown(Kind::POPUPOK), !c.ok_text.empty());
        EXPECT_EQ(s.shown(Kind::NOTICE_EXIT), !c.exit_text.empty());
        if (!c.ok_text.empty()) {
            EXPECT_EQ(s.text(Kind::POPUPOK), c.ok_text);
        }
        if (!c.exit_text.empty()) {
            EXPECT_EQ(s.text(Kind::NOTICE_EXIT), c.exit_text);
        }
        // With no records there is nothing to take an address from, yet the empty document is
        // still accepted.
        EXPECT_EQ(s.page().notices().GetNoticeIP(), c.notices.empty() ? "" : "10.1.2.3");
    }
}

// The same button has two outcomes: on Android the application is asked to quit and no address is
// opened, on the desktop the news page opens and nothing quits.
TEST(LoginPage, BlockingNoticeQuitsOnAndroidAndOpensTheNewsElsewhere) {
    for (PlatformKind kind : {PlatformKind::Android, PlatformKind::Desktop}) {
        LoginScene s(kind);
        s.env.http.respond_ok(kVersionUrl, version_doc("27"));
        s.env.http.respond_ok(kNoticeUrl, notice_doc({{2, "maintenance"}}));
        s.env.run_for(0.2);
        ASSERT_TRUE(s.shown(Kind::NOTICE_EXIT));
        s.popups()
            .GetPopup(Kind::NOTICE_EXIT)
            ->get<ui::PoupOkCancle>()
            ->delCancle->ExecuteDelegate();
        const bool android = kind == PlatformKind::Android;
        EXPECT_EQ(s.env.platform.quit_requested(), android);
        EXPECT_EQ(s.env.urls.urls(),
                  android ? std::vector<std::string>{}
                          : std::vector<std::string>{"http://site.test/news/list.vexa"});
    }
}

// The page asks is_logged_in at the moment of the tap, so changing the flag between taps is
// enough. Two quick taps give two connections: the page itself does not hold back a repeated tap.
TEST(LoginPage, LoginTapConnectsUnlessLoggedIn) {
    LoginScene s;
    // No canned answers are registered here, so the page runs without version or notices and the
    // button must still work.
    s.env.step(1.0 / 60);
    auto* login = s.env.at("PanelLoginPage/delBtnLogin").get<platform::UIButtonDelegate>();
    // Before the notices arrive the QID request would carry an empty address.
    EXPECT_EQ(s.page().notices().GetNoticeIP(), "");
    login->ExecuteDelegate();
    login->ExecuteDelegate();
    EXPECT_EQ(s.connections, 2);
    s.logged_in = true;
    login->ExecuteDelegate();
    EXPECT_EQ(s.connections, 2);
    EXPECT_FALSE(s.env.at("PanelLoginPage/delBtnFull").active_self());
    s.env.at("PanelLoginPage/delBtnAPK").get<platform::UIButtonDelegate>()->ExecuteDelegate();
    EXPECT_EQ(
        s.env.urls.urls(),
        std::vector<std::string>{"http://store.test/store/apps/details?id=com.tovana.zelmora.v3"});
}
