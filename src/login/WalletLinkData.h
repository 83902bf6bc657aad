#pragma once
// The wallet-link data of the run: the player's linking data (Myinfo) and the endpoint settings
// of the login page and the wallet service. One instance on the scene object "_Singleton"; the
// program fills the settings after loading the scene.

#include <string>

#include "login/Myinfo.h"
#include "login/WalletAddress.h"
#include "platform/Component.h"

namespace bac::platform {
class Scene;
}

namespace bac::login {

struct LoginSettings {
    // The defaults point at a reference server on this machine.
    std::string feed_origin = "http://127.0.0.1:7100";      // "/version" and "/notice"
    std::string download_origin = "http://127.0.0.1:7100";  // "/apk/vazovarovozez.apk"
    std::string website_origin = "http://127.0.0.1:7100";   // "/news/list.vexa"
    std::string market_origin = "http://127.0.0.1:7100";    // the NFT market

    // The game's news page, which the exit questions open where the program does not quit.
    std::string news_page() const { return website_origin + "/news/list.vexa"; }
    WalletAddress::Settings wallet{"http://127.0.0.1:15092", "http://127.0.0.1:15092",
                                   "http://127.0.0.1:15092"};
};

class WalletLinkData : public platform::Cloneable<WalletLinkData, platform::Component> {
  public:
    static constexpr const char* kType = "WalletLinkData";
    static constexpr const char* kHost = "_Singleton";

    Myinfo myinfo;
    LoginSettings settings;

    // The scene's instance on "_Singleton"; made there (and the host with it) when missing.
    static WalletLinkData& Inst(platform::Scene& scene);
    WalletAddress addresses() const { return WalletAddress(settings.wallet); }
};

}  // namespace bac::login
