#pragma once
// The web-page facade. Outside a browser page (Android, the desktop) it gives fixed answers;
// this client is never hosted in a page, so those are the only answers it has.

#include <string>

#include "login/WalletPlatform.h"
#include "platform/PlatformInfo.h"

namespace bac::login {

class WebGLPlugin {
  public:
    static bool isMobile() { return false; }
    static std::string getUserAgent() { return {}; }
    static bool isChrome() { return false; }
    static bool isOpera() { return false; }
    static bool IsISO() { return false; }
    static std::string GetBrowserInfo() { return {}; }
    static std::string GetBrowser() { return "Android"; }
    static std::string GetPlatform() { return "mobile"; }

    // What the wallet requests take from the platform.
    static WalletPlatform Client(platform::PlatformKind kind) {
        return WalletPlatform{kind, GetBrowser(), GetPlatform()};
    }
};

}  // namespace bac::login
