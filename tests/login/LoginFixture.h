#pragma once
// The login scene (pop-ups, login page, QR pop-up) on the headless platform, with the bodies the
// panels send and a log capture.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "login/LoginWebGL.h"
#include "login/MetaGateManager.h"
#include "login/QrCodemaker.h"
#include "login/WalletLinkData.h"
#include "platform/headless/HeadlessEnv.h"
#include "support/LogCapture.h"
#include "ui/PopupMamager.h"

namespace bac::test {

constexpr const char* kFeed = "http://feed.test";
constexpr const char* kWallet = "http://wallet.test";

struct LoginScene {
    test::LogCapture log;
    platform::HeadlessEnv env;
    std::vector<std::vector<uint8_t>> sent;
    int connections = 0;
    bool logged_in = false;
    session::MyInfo user;
    int inventory_list_asks = 0;

    // Loads the scene for a platform kind; frames run only when the test steps them.
    // before_load runs just before the scene files load (the page reads the device then).
    explicit LoginScene(platform::PlatformKind kind = platform::PlatformKind::Desktop,
                        std::string app_version = "27",
                        const std::function<void(platform::HeadlessEnv&)>& before_load = {});

    login::LoginWebGL& page() const;
    login::QrCodemaker& qr() const;
    login::MetaGateManager& gate() const;
    ui::PopupMamager& popups() const;
    bool shown(ui::PopupMamager::POPUPTYPE kind) const;
    std::string text(ui::PopupMamager::POPUPTYPE kind) const;
    // Bodies sent whose first two bytes are code and sub-code.
    int count_sent(uint8_t code, uint8_t sub) const;
};

}  // namespace bac::test
