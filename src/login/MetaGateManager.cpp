/*
 * Turns links that reach the client into game requests and opens the wallet app at addresses built
 * from the shared wallet data. A link comes either through the Android handler set in awake or as
 * the launch link read in start, which update holds back until the send hook is set. Both end in
 * onDeepLinkActivated, which answers a purchase link with a finish request. The operations that
 * open the wallet share one path that checks for the installed package before it builds an
 * address.
 */
#include "login/MetaGateManager.h"

#include <spdlog/spdlog.h>

#include "login/DeepLink.h"
#include "login/WalletLinkData.h"
#include "login/WalletPackages.h"
#include "platform/Context.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "protocol/SessionRecords.h"
#include "transport/DataManager.h"
#include "ui/PopupMamager.h"

namespace bac::login {

void MetaGateManager::awake() {
    platform::AndroidBridge* android = context().android;
    if (!android)
        return;
    // The bridge keeps the handler, so it captures a Ref that is tested at each link instead of a
    // bare this.
    platform::Ref<MetaGateManager> self(this);
    android->set_link_handler([self](const std::string& url) {
        if (self)
            self->onDeepLinkActivated(url);
    });
}

void MetaGateManager::start() {
    // The flag makes a repeated start harmless: the launch link is read once, so its trade is not
    // reported again.
    if (start_link_read_ || !context().android)
        return;
    start_link_read_ = true;
    pending_start_link_ = context().android->launch_link();
    if (!pending_start_link_.empty())
        spdlog::info("> Launched with deep link. {}", pending_start_link_);
    // Handles the link at once when send is already set; otherwise a later frame does it.
    update(0);
}

void MetaGateManager::update(float) {
    // The controller wires `send` on its own first frame, which may come after ours.
    if (pending_start_link_.empty() || !send)
        return;
    // Emptied before the dispatch: a moved-from string has no guaranteed content, and a link left
    // here would be handled again on the next frame.
    const std::string link = std::move(pending_start_link_);
    pending_start_link_.clear();
    onDeepLinkActivated(link);
}

void MetaGateManager::onDeepLinkActivated(const std::string& szUrl) {
    const Myinfo& info = WalletLinkData::Inst(scene()).myinfo;
    const DeepLink link = DeepLink::Parse(szUrl, info.schema);
    switch (link.kind) {
        case DeepLink::Kind::UseToken: {
            PTPOINTBUYFINISH finish;
            // The id has to fit a fixed-size text field. When it does not, nothing is sent and
            // m_strTrade keeps its earlier value.
            if (DataManager::StringToByte_Euckr(link.trade_id, finish.szTradeID) !=
                TextStatus::Ok) {
                spdlog::warn("deep link ignored: its trade id does not fit the request");
                return;
            }
            m_strTrade = link.trade_id;
            if (send)
                send(CMarshal::getByteFromObject(finish));
            else
                spdlog::warn("PTPOINTBUYFINISH not sent: no game controller");
            return;
        }
        case DeepLink::Kind::GameClient:
        case DeepLink::Kind::Ignored:
            return;
        case DeepLink::Kind::Unknown:
            for (const std::string& part : link.parts)
                spdlog::info("{}", part);
            return;
    }
}

bool MetaGateManager::IsAppInstalled(const std::string& bundleID) const {
    platform::AndroidBridge* android = context().android;
    const bool on_android = context().kind() == platform::PlatformKind::Android;
    return on_android && android && android->is_package_installed(bundleID);
}

bool MetaGateManager::wallet_or_popup() {
    if (IsAppInstalled(kWalletPackage))
        return true;
    platform::Node* n = scene().find("PanelPopupM");
    if (auto* pm = n ? n->get<ui::PopupMamager>() : nullptr)
        pm->Show(ui::PopupMamager::POPUPTYPE::POPUP, "install Qadora wallet!!", 5);
    return false;
}

bool MetaGateManager::open_in_wallet(
    const std::function<std::optional<std::string>(const WalletAddress&, const Myinfo&)>& address) {
    if (!wallet_or_popup())
        return false;
    const auto& data = WalletLinkData::Inst(scene());
    // The address is built only after the install check. With no address or no URL opener nothing
    // opens, but the result is still true because it reports the installation alone.
    if (auto url = address(data.addresses(), data.myinfo); url && context().urls)
        context().urls->open_url(*url);
    return true;
}

bool MetaGateManager::RunMetaApp_CreateWallet() {
    return open_in_wallet(
        [](const WalletAddress& a, const Myinfo& info) { return a.create_wallet(info); });
}

bool MetaGateManager::RunQrCreate() const {
    return IsAppInstalled(kWalletPackage);
}

bool MetaGateManager::RunMetaApp_BuyPoint(int64_t nAmount, const std::string& tradeId) {
    return open_in_wallet([&](const WalletAddress& a, const Myinfo& info) {
        return a.use_token(info, nAmount, tradeId);
    });
}

bool MetaGateManager::MetaLoginReq() {
    return open_in_wallet(
        [](const WalletAddress& a, const Myinfo& info) { return a.direct_login(info); });
}

void MetaGateManager::WWWPOSTLodin() {
    if (!context().http)
        return;
    const std::string url = WalletLinkData::Inst(scene()).addresses().qr_wallet_login();
    context().http->post_form(url, {}, [](const platform::HttpResponse& r) {
        if (!r.ok)
            spdlog::warn("QR wallet login request failed: {}", r.error);
    });
}

}  // namespace bac::login
