#pragma once
// Links back into the client (the wallet app returns through them) and the direct wallet-app
// operations. Lives on "_Singleton" for the whole run. The link the client was started with is
// handled on the first frame on which the game controller has set `send`.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/CallbackList.h"
#include "platform/Component.h"

namespace bac::login {

class WalletAddress;
struct Myinfo;

class MetaGateManager : public platform::Cloneable<MetaGateManager, platform::Behaviour> {
  public:
    static constexpr const char* kType = "MetaGateManager";

    std::string m_strTrade;
    // BBacaraGame.SendVX of a marshalled body.
    platform::RuntimeCallback<bool(std::span<const uint8_t>)> send;

    void onDeepLinkActivated(const std::string& szUrl);
    bool IsAppInstalled(const std::string& bundleID) const;
    bool MetaLoginReq();
    // The rest of the wallet app's operations. No screen of this client calls them yet; they
    // are kept for the exchange and wallet pages that will.
    bool RunMetaApp_CreateWallet();
    bool RunQrCreate() const;
    bool RunMetaApp_BuyPoint(int64_t nAmount, const std::string& tradeId);
    // POST of an empty form to the QR wallet service's login endpoint; the answer is not read.
    void WWWPOSTLodin();

    void awake() override;
    void start() override;
    void update(float dt) override;

  private:
    bool wallet_or_popup();
    // Opens the wallet address when the wallet app is installed (else says it is missing);
    // whether it is installed.
    bool open_in_wallet(const std::function<std::optional<std::string>(const WalletAddress&,
                                                                       const Myinfo&)>& address);
    bool start_link_read_ = false;
    std::string pending_start_link_;
};

}  // namespace bac::login
