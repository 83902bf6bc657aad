#pragma once
// What the wallet requests need to know of the platform: its kind and, in a browser page, the
// page's own browser and platform words.

#include <string>

#include "platform/PlatformInfo.h"

namespace bac::login {

struct WalletPlatform {
    platform::PlatformKind kind = platform::PlatformKind::Android;
    // The web-page facade's GetBrowser() and GetPlatform(); read only in the web player.
    std::string browser;
    std::string platform;
};

}  // namespace bac::login
