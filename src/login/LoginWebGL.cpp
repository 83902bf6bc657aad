/*
 * Runs the login page, from its start-up checks to the tap that starts the connection. awake wires
 * the buttons, and the first late_update reads the build number and requests the version document.
 * Its answer leads either to the update pop-up or on to the notice document, whose valid notices
 * are then shown. The download callbacks may run after the page is gone, so they hold a Ref and
 * test it before touching the page. A login tap goes through the is_logged_in and start_connection
 * hooks, which are set from outside.
 */
#include "login/LoginWebGL.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "login/LineReader.h"
#include "login/WalletLinkData.h"
#include "login/WebGLPlugin.h"
#include "platform/Context.h"
#include "platform/HttpClient.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "ui/PopupBase.h"
#include "ui/PopupMamager.h"
#include "ui/PoupOkCancle.h"

namespace bac::login {

using platform::Node;
using platform::PlatformKind;
using platform::Ref;
using platform::UIButtonDelegate;
using Kind = ui::PopupMamager::POPUPTYPE;

namespace {

// Each key serves both as the element's name in the version document and as the key in mapVersion
// or mapChannel.
constexpr const char* kVersionKey = "GOOGLE";
constexpr const char* kChannelKey = "NAVER";

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// With the brackets included, a search matches the start tag alone and not the end tag or the bare
// word in a value.
std::string start_tag(std::string_view key) {
    // Built piece by piece: g++ 12 at -O3 sees a false overlap in "<" + std::string(key).
    std::string tag;
    tag.reserve(key.size() + 2);
    tag += '<';
    tag += key;
    tag += '>';
    return tag;
}

}  // namespace

// Creates the manager on demand, so a call before awake works too; awake then puts a fresh one in
// its place. The context's clock must be set in both cases.
NoticeManager& LoginWebGL::notices() {
    if (!m_notices)
        m_notices = std::make_shared<NoticeManager>(*context().clock);
    return *m_notices;
}

// Null when the scene has no "PanelPopupM" node or the node lacks the component, so callers test
// the result.
ui::PopupMamager* LoginWebGL::popups() const {
    Node* n = scene().find("PanelPopupM");
    return n ? n->get<ui::PopupMamager>() : nullptr;
}

std::string LoginWebGL::store_page() const {
    return WalletLinkData::Inst(scene()).settings.wallet.store_origin +
           "/store/apps/details?id=com.tovana.zelmora.v3";
}

std::string LoginWebGL::package_address() const {
    return WalletLinkData::Inst(scene()).settings.download_origin + "/apk/vazovarovozez.apk";
}

// Buttons left unbound in the scene are skipped. The full-screen button gets its handler like the
// others but is hidden at the end.
void LoginWebGL::awake() {
    m_notices = std::make_shared<NoticeManager>(*context().clock);

    if (delBtnLogin)
        delBtnLogin->SetInputDelegate([this](Node* obj) { OnClickLogIn(obj); });
    if (delBtnAPK)
        delBtnAPK->SetInputDelegate([this](Node* obj) { OnClickZelmoraApk(obj); });
    if (delBtnFull)
        delBtnFull->SetInputDelegate([this](Node* obj) { OnClickFullScreen(obj); });
    if (context().kind() == PlatformKind::Android)
        RequestIgnoreBatteryOptimization();
    // TLS 1.2 at least is the HTTP backend's own floor; nothing to switch here.
    if (delBtnFull)
        delBtnFull->node().set_active(false);
}

void LoginWebGL::late_update() {
    if (m_bGetVersion)
        return;
    // Set before the work, so the check is started once, whatever its outcome, and not again on
    // later frames.
    m_bGetVersion = true;
    const std::string version = context().platform ? context().platform->app_version() : "";
    if (auto code = parse_int32(version)) {
        bundleVersionCode = *code;
    } else {
        // Our own build setting is wrong: the player must not be sent to an update for it.
        spdlog::warn("app version '{}' is not a build number; the version check passes", version);
        // CheckVersion asks for an update only when this number is strictly below the required
        // one, which no int32_t value can exceed here.
        bundleVersionCode = INT32_MAX;
    }
    if (m_label)
        m_label->set_text("ver." + version);
    CheckVersion();
}

// Build 41 against a required 42 shows the update pop-up and stops there, so no notices are read;
// 42 against 42 goes on to CheckNotice. Without a required number GetVerSionData gives 0, so a
// positive build number passes.
void LoginWebGL::CheckVersion() {
    Ref<LoginWebGL> self(this);
    LoadVersionXmlData(WalletLinkData::Inst(scene()).settings.feed_origin + "/version", [self] {
        if (!self)
            return;
        LoginWebGL& page = *self;
        if (page.bundleVersionCode < page.GetVerSionData()) {
            ui::PopupMamager* pm = page.popups();
            Node* panel =
                pm ? pm->Show(Kind::UPDATE, "Please update to the latest version.", 5000) : nullptr;
            auto* buttons = panel ? panel->get<ui::PoupOkCancle>() : nullptr;
            // The pop-up's cancel button is the one that opens the package download; its OK button
            // keeps the behaviour it already has.
            if (buttons && buttons->delCancle)
                buttons->delCancle->SetInputDelegate([self](Node* obj) {
                    if (self)
                        self->OnClickAPK(obj);
                });
            return;
        }
        page.CheckNotice();
    });
}

// Calls done on each path, with no client, after a failed download and after a refused document
// alike, because CheckVersion continues to the notices from there. A response may find the page
// gone; done still runs then and has to test the page itself.
void LoginWebGL::LoadVersionXmlData(const std::string& strUrl, std::function<void()> done) {
    platform::HttpClient* http = context().http;
    if (!http) {
        spdlog::warn("version document not read: no HTTP client");
        if (done)
            done();
        return;
    }
    Ref<LoginWebGL> self(this);
    http->get(strUrl, [self, done = std::move(done)](const platform::HttpResponse& response) {
        if (!response.ok)
            spdlog::warn("version document download failed: {}", response.error);
        else if (self)
            self->ParseVersionData(response.body);
        // Runs after the parse, so done sees the new version map.
        if (done)
            done();
    });
}

// Collects into local copies and stores them only when the whole document has been read. A refused
// document therefore leaves mapVersion empty, which means no update is required, and mapChannel as
// it was.
bool LoginWebGL::ParseVersionData(std::string_view document) {
    mapVersion.clear();
    std::map<std::string, int32_t> versions;
    std::map<std::string, std::string> channels = mapChannel;
    bool channel_seen = false;
    const auto refuse = [&](size_t line, std::string_view why) {
        spdlog::warn("version document ignored: line {}: {}", line, why);
        return false;
    };
    LineReader reader(document);
    while (auto line = reader.read_line()) {
        if (contains(*line, start_tag(kVersionKey))) {
            const LineElement e = find_element(*line, kVersionKey);
            // The start tag is known to be on the line, so a state other than Found means that the
            // end tag is missing.
            if (e.state != LineElement::State::Found)
                return refuse(reader.line_number(), "GOOGLE has no end tag");
            // A value containing "NULL" sets no requirement. It adds no entry, so it does not
            // count as a first GOOGLE when a number follows on a later line.
            if (!contains(e.value, "NULL")) {
                const auto value = parse_int32(e.value);
                if (!value)
                    return refuse(reader.line_number(), "GOOGLE is not a build number");
                // emplace does not overwrite: its second member is false when the key is already
                // there, which exposes the duplicate.
                if (!versions.emplace(kVersionKey, *value).second)
                    return refuse(reader.line_number(), "GOOGLE given twice");
            }
        }
        // NAVER is read only from a line that also contains "/CHANNEL"; on other lines it is
        // passed over without an error.
        if (contains(*line, "/CHANNEL") && contains(*line, start_tag(kChannelKey))) {
            const LineElement e = find_element(*line, kChannelKey);
            if (e.state != LineElement::State::Found)
                return refuse(reader.line_number(), "NAVER has no end tag");
            if (channel_seen)
                return refuse(reader.line_number(), "NAVER given twice");
            channel_seen = true;
            // Replaces the value copied from mapChannel; a document without NAVER keeps the
            // earlier channel.
            channels[kChannelKey] = std::string(e.value);
        }
    }
    mapVersion = std::move(versions);
    mapChannel = std::move(channels);
    return true;
}

// 0 stands for no requirement, either because no document was accepted or because it named no
// number.
int32_t LoginWebGL::GetVerSionData() const {
    auto it = mapVersion.find(kVersionKey);
    return it == mapVersion.end() ? 0 : it->second;
}

std::string LoginWebGL::GetChannelData() const {
    auto it = mapChannel.find(kChannelKey);
    return it == mapChannel.end() ? std::string() : it->second;
}

void LoginWebGL::CheckNotice() {
    NoticeManager& manager = notices();
    // Init gives the manager its document address, so it has to come before LoadNoticeXmlData.
    manager.Init(kGameName, WalletLinkData::Inst(scene()).settings.feed_origin + "/notice", "");
    if (!context().http) {
        spdlog::warn("notice document not read: no HTTP client");
        return;
    }
    Ref<LoginWebGL> self(this);
    manager.LoadNoticeXmlData(*context().http, [self] {
        if (!self || !self->notices().IsNotice())
            return;
        // A copy: showing a notice must not depend on the list staying as it is.
        const std::vector<CNoticeInfo> valid = self->notices().ValidNotice;
        for (const CNoticeInfo& notice : valid)
            self->NoticePopup(notice);
    });
}

// Chooses the pop-up by the notice's type and gives its button the matching action. A panel
// without the expected component is still shown, but its button is not rewired.
void LoginWebGL::NoticePopup(const CNoticeInfo& notice) {
    ui::PopupMamager* pm = popups();
    if (!pm) {
        spdlog::warn("notice not shown: the scene has no pop-up manager");
        return;
    }
    std::string text = notice.m_strMsg;
    // A message stays on one line of the document, so "/" marks its line breaks: "Closed/Back at
    // 9" shows as two lines. This applies to each slash, including one inside a date.
    std::replace(text.begin(), text.end(), '/', '\n');
    Ref<LoginWebGL> self(this);
    // This type alone gets the exit pop-up, whose cancel button runs killGame. The remaining
    // types, unlisted numbers included, get the OK pop-up.
    if (notice.m_eType == CNoticeInfo::TYPE_NOTICE_TXT_EXIT) {
        Node* panel = pm->Show(Kind::NOTICE_EXIT, text, 5000);
        auto* buttons = panel ? panel->get<ui::PoupOkCancle>() : nullptr;
        if (buttons && buttons->delCancle)
            buttons->delCancle->SetInputDelegate([self](Node* obj) {
                if (self)
                    self->killGame(obj);
            });
        return;
    }
    Node* panel = pm->Show(Kind::POPUPOK, text, 10);
    // The OK button may belong to either of two component types; PoupOkCancle is tried first and
    // PopupBase only when the panel has none.
    Ref<UIButtonDelegate> ok;
    if (auto* buttons = panel ? panel->get<ui::PoupOkCancle>() : nullptr)
        ok = buttons->delOk;
    else if (auto* base = panel ? panel->get<ui::PopupBase>() : nullptr)
        ok = base->m_delOKBtn;
    if (ok)
        ok->SetInputDelegate([self](Node* obj) {
            if (self)
                self->CloaseNotiOk(obj);
        });
}

void LoginWebGL::CloaseNotiOk(Node*) {
    if (ui::PopupMamager* pm = popups())
        pm->Hide(Kind::POPUPOK);
}

// Quits on Android. On other platforms the program keeps running and the news page opens instead,
// provided there is a URL opener.
void LoginWebGL::killGame(Node*) {
    if (context().kind() == PlatformKind::Android) {
        context().platform->quit();
        return;
    }
    if (context().urls)
        context().urls->open_url(WalletLinkData::Inst(scene()).settings.news_page());
}

// On a phone browser the first tap sets bLogin and returns, so the second one gets through to the
// connection. An unset is_logged_in counts as not logged in, and a player already logged in starts
// no second connection.
void LoginWebGL::OnClickLogIn(Node*) {
    const bool web = context().kind() == PlatformKind::Web;
    if (web && contains(WebGLPlugin::GetPlatform(), "mobileweb") && !bLogin) {
        bLogin = true;  // on a phone browser the first tap only arms the page
        return;
    }
    if (is_logged_in && is_logged_in())
        return;
    if (start_connection)
        start_connection();
    else
        spdlog::warn("Login tapped, but no game controller is connected to the page");
}

void LoginWebGL::OnClickZelmoraApk(Node*) {
    if (context().urls)
        context().urls->open_url(store_page());
}

void LoginWebGL::OnClickAPK(Node*) {
    // This client is never hosted in a browser page, so the system's opener serves every kind.
    if (context().urls)
        context().urls->open_url(package_address());
}

void LoginWebGL::OnClickFullScreen(Node*) {}

// Asks the system to exempt this app from battery optimisation. The current state is checked
// first, so an app already exempt does not bring up the request again.
void LoginWebGL::RequestIgnoreBatteryOptimization() {
    platform::AndroidBridge* android = context().android;
    if (!android || !android->available())
        return;
    const std::string package = android->package_name();
    if (android->is_ignoring_battery_optimizations(package)) {
        spdlog::info("이미 배터리 최적화에서 제외된 앱입니다.");
        return;
    }
    // The "package:" address tells the system screen which app the request is for.
    android->start_activity("android.settings.REQUEST_IGNORE_BATTERY_OPTIMIZATIONS",
                            "package:" + package);
    spdlog::info("배터리 최적화 제외 요청창을 띄웠습니다.");
}

// The table is built at the first call and the same object is returned afterwards.
const platform::FieldTable& LoginWebGL::field_table() {
    static const platform::FieldTable table{
        BAC_FIELDS(LoginWebGL, delBtnLogin, delBtnAPK, delBtnFull, m_label),
    };
    return table;
}

}  // namespace bac::login
