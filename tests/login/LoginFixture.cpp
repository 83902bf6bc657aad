/*
 * Builds a login scene on the headless platform and gives tests short ways into it. The
 * constructor sets the platform values first, then loads the scene files, and last points the
 * settings and the panels' callbacks at test origins, counters and the sent buffer. Later calls
 * look the panels up by their scene path, so they depend on those files having loaded.
 */
#include "LoginFixture.h"

#include <cstdlib>

#include "login/LoginComponents.h"
#include "platform/Label.h"
#include "support/SourcePath.h"
#include "ui/PopupBase.h"
#include "ui/UiComponents.h"

namespace bac::test {

LoginScene::LoginScene(platform::PlatformKind kind, std::string app_version,
                       const std::function<void(platform::HeadlessEnv&)>& before_load) {
    env.platform.kind_value = kind;
    env.platform.version = std::move(app_version);
    // before_load runs after these defaults, so a test that needs another SDK level can overwrite
    // them there.
    env.android.is_android = kind == platform::PlatformKind::Android;
    env.android.sdk = env.android.is_android ? 30 : 0;
    if (before_load)
        before_load(env);
    ui::register_ui_components(env.registry);
    login::register_login_components(env.registry);
    const std::string dir = test::source_path("assets/scene/");
    env.load_file(dir + "popup.json");
    env.load_file(dir + "login.json");
    env.load_file(dir + "qr.json");
    auto& data = login::WalletLinkData::Inst(env.scene);
    data.settings.feed_origin = kFeed;
    data.settings.download_origin = "http://download.test";
    data.settings.website_origin = "http://site.test";
    data.settings.wallet = {kWallet, "http://qrwallet.test", "http://store.test"};
    // The callbacks capture this, so a LoginScene must stay at the address where it was built.
    page().start_connection = [this] { ++connections; };
    page().is_logged_in = [this] { return logged_in; };
    // The body is copied because the span only views the sender's bytes; returning true reports
    // the send as done.
    auto send = [this](std::span<const uint8_t> body) {
        sent.emplace_back(body.begin(), body.end());
        return true;
    };
    qr().host.send = send;
    qr().host.user = &user;
    qr().host.GetMyInventoryList = [this] { ++inventory_list_asks; };
    gate().send = send;
}

login::LoginWebGL& LoginScene::page() const {
    return *env.at("PanelLoginPage").get<login::LoginWebGL>();
}
login::QrCodemaker& LoginScene::qr() const {
    return *env.at("PanelQR").get<login::QrCodemaker>();
}
login::MetaGateManager& LoginScene::gate() const {
    return *env.at("_Singleton").get<login::MetaGateManager>();
}
ui::PopupMamager& LoginScene::popups() const {
    return *env.at("PanelPopupM").get<ui::PopupMamager>();
}
bool LoginScene::shown(ui::PopupMamager::POPUPTYPE kind) const {
    return popups().GetPopup(kind)->active_self();
}
std::string LoginScene::text(ui::PopupMamager::POPUPTYPE kind) const {
    return popups().GetPopup(kind)->get<ui::PopupBase>()->GetMessage();
}
int LoginScene::count_sent(uint8_t code, uint8_t sub) const {
    int n = 0;
    // The size test comes first, so a body of fewer than two bytes is skipped instead of read past
    // its end.
    for (const auto& b : sent)
        n += b.size() >= 2 && b[0] == code && b[1] == sub ? 1 : 0;
    return n;
}

}  // namespace bac::test
