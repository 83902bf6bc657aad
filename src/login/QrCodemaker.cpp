/*
 * Runs the pop-up in which the player approves a login, point purchase, NFT mint or NFT burn in
 * the wallet app. A server result is checked, turned into a JSON text and, where needed, a wallet
 * address; the JSON becomes the QR code, and the address may be opened directly. The pop-up's
 * timer then calls CallEvent, which picks the poll by the call type stored with the request. The
 * matching check result ends the wait and hides the pop-up. Requests leave through the host hooks,
 * and the player's wallet data is shared through WalletLinkData.
 */
#include "login/QrCodemaker.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <charconv>
#include <optional>

#include "login/MetaRequest.h"
#include "login/WalletLinkData.h"
#include "login/WalletPackages.h"
#include "login/WebGLPlugin.h"
#include "platform/Context.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "transport/DataManager.h"
#include "ui/PopupBase.h"
#include "ui/PopupMamager.h"

namespace bac::login {

using platform::Node;
using platform::PlatformKind;
using platform::Ref;
using Kind = ui::PopupMamager::POPUPTYPE;

namespace {

constexpr const char* kInstallWallet = "install Zelmora wallet!!";
// Short lines of their own: the pop-up is narrow and the address is long.
constexpr const char* kLocalWalletGuide =
    "{}\nLocal wallet simulator: approves by\nitself in auto mode; in manual mode\napprove on {}";

// Identifiers must arrive whole: a text that does not decode is refused, not guessed at.
template <std::size_t N>
std::optional<std::string> id_text(const std::array<uint8_t, N>& field) {
    return DataManager::ByteToString_Euckr(field);
}

// For the server's messages and the nickname, where there must be a string to use in any case;
// id_text may return none instead.
template <std::size_t N>
std::string message_text(const std::array<uint8_t, N>& field) {
    return DataManager::ByteToString_Euckr_lossy(field);
}

}  // namespace

ui::PopupBase* QrCodemaker::popup() const {
    return node().get<ui::PopupBase>();
}

ui::PopupMamager* QrCodemaker::popups() const {
    Node* n = scene().find("PanelPopupM");
    return n ? n->get<ui::PopupMamager>() : nullptr;
}

Myinfo& QrCodemaker::myinfo() const {
    return WalletLinkData::Inst(scene()).myinfo;
}

bool QrCodemaker::on_android() const {
    return context().kind() == PlatformKind::Android;
}

void QrCodemaker::awake() {
    // Saved before the first request overwrites the label. Each guide is built from this text, so
    // wallet addresses do not pile up in it.
    if (labelGuide)
        guide_text_ = labelGuide->text();
    Ref<QrCodemaker> self(this);
    // The button's delegate and the timer hook below test a Ref before use, so a call after this
    // component is gone does nothing.
    if (delClose) {
        delClose->SetInputDelegate([self](Node* obj) {
            if (self)
                self->CloaseQR(obj);
        });
        // The pop-up's expiry runs the same close action.
        if (ui::PopupBase* base = popup(); base && !base->m_delBtn)
            base->m_delBtn = delClose;
    }
    if (delDown)
        delDown->SetInputDelegate([self](Node* obj) {
            if (self)
                self->DownZelmora(obj);
        });
    // This hook drives the polling: SetEvent in qr_and_poll starts it, and each call asks the
    // server once for the current request type.
    if (ui::PopupBase* base = popup())
        base->EventNoti = [self] {
            if (self)
                self->CallEvent();
        };
    else
        spdlog::warn("QR pop-up '{}' has no PopupBase: it will not poll", node().name());
}

std::optional<platform::ImageData> QrCodemaker::Encode(std::string_view textForEncoding, int width,
                                                       int height) {
    // The encoder takes a single side length, so only square sizes are accepted.
    if (width != height || !context().qr)
        return std::nullopt;
    return context().qr->encode(textForEncoding, width);
}

std::optional<platform::ImageData> QrCodemaker::generateQR(std::string_view text) {
    return Encode(text, kQrSize, kQrSize);
}

bool QrCodemaker::IsAppInstalled(const std::string& bundleID) const {
    if (!on_android() || !context().android)
        return false;
    // Either package of the wallet app counts; a failed query counts as not installed.
    return context().android->is_package_installed(bundleID) ||
           context().android->is_package_installed(kWalletPackageV3);
}

void QrCodemaker::Show() {
    node().set_active(true);
}

void QrCodemaker::Hide() {
    node().set_active(false);
}

// The Android requests use the objWebGl panel as well; it is also where the guide label sits.
void QrCodemaker::show_request_panel() {
    if (objWebGl)
        objWebGl->set_active(true);
    if (objAndroid)
        objAndroid->set_active(false);
    if (!labelGuide)
        return;
    // Read at each request: the program sets the endpoints after the scene is built.
    const auto page = WalletLinkData::Inst(scene()).addresses().local_wallet_page();
    // Without a local wallet page the label gets its original text back, which also removes an
    // address shown by an earlier request.
    labelGuide->set_text(page ? fmt::format(kLocalWalletGuide, guide_text_, *page) : guide_text_);
}

void QrCodemaker::open(const std::string& url) {
    // Callers turn an address that could not be built into an empty string, so this is the one
    // place that reports it.
    if (url.empty()) {
        spdlog::warn("wallet address not opened: it could not be built");
        return;
    }
    if (context().urls)
        context().urls->open_url(url);
}

// A failed encode is only logged. Polling starts all the same, since the request can also be
// approved in a wallet app opened directly.
void QrCodemaker::qr_and_poll(const std::string& json, CALLEVENT type) {
    if (auto image = generateQR(json)) {
        if (m_QrTexture)
            m_QrTexture->set_image(std::move(*image));
    } else {
        spdlog::warn("QR code not made for a request of {} bytes", json.size());
    }
    // Set before SetEvent, because CallEvent chooses the poll by this value.
    m_callType = type;
    if (ui::PopupBase* base = popup())
        base->SetEvent(kPollGap, kLifeTime);
}

void QrCodemaker::say(const std::string& text, float seconds) {
    if (ui::PopupMamager* pm = popups())
        pm->Show(Kind::POPUP, text, seconds);
    else
        spdlog::warn("pop-up not shown: {}", text);
}

void QrCodemaker::not_installed() {
    say(kInstallWallet, 5);
}

void QrCodemaker::MetaLoginReq(const std::string& strData, CALLEVENT type) {
    show_request_panel();
    Show();
    const bool web = context().kind() == PlatformKind::Web;
    // A mobile browser other than one IsISO reports gets the wallet address opened in addition to
    // the code. Elsewhere the code alone is shown.
    if (web && WebGLPlugin::GetPlatform().find("mobileweb") != std::string::npos &&
        !WebGLPlugin::IsISO()) {
        const auto url = WalletLinkData::Inst(scene()).addresses().qr_login(
            myinfo(), WebGLPlugin::Client(PlatformKind::Web));
        open(url.value_or(""));
    }
    qr_and_poll(strData, type);
}

// Does not activate the node itself, so the caller has to call Show first. The code and the
// polling are set up before the install check, so both work without the app on this device.
void QrCodemaker::MetaLoginReqAdroid(const std::string& strData, CALLEVENT type) {
    show_request_panel();
    qr_and_poll(strData, type);
    if (IsAppInstalled(kWalletPackage)) {
        const auto url = WalletLinkData::Inst(scene()).addresses().qr_login(
            myinfo(), WebGLPlugin::Client(PlatformKind::Android));
        open(url.value_or(""));
    } else {
        not_installed();  // the code can still be scanned on another device
    }
}

void QrCodemaker::MakeQr(const std::string& strData, const std::string& strUrl, CALLEVENT type) {
    show_request_panel();
    // Unlike the Android login, a purchase needs the app on this device: without it the pop-up
    // that the caller has just shown is hidden again and no polling starts.
    if (!IsAppInstalled(kWalletPackage)) {
        Hide();
        not_installed();
        return;
    }
    open(strUrl);
    qr_and_poll(strData, type);
}

void QrCodemaker::MetaChangeReq(CALLEVENT type, const std::string& strQr,
                                const std::string& strUrl) {
    show_request_panel();
    const bool web = context().kind() == PlatformKind::Web;
    // Only a mobile browser opens the address. There is no IsISO test here, unlike in
    // MetaLoginReq.
    if (web && WebGLPlugin::GetPlatform().find("mobileweb") != std::string::npos)
        open(strUrl);
    qr_and_poll(strQr, type);
}

void QrCodemaker::MetaCreateNFTReq(CALLEVENT type, const std::string& strQr,
                                   const std::string& strUrl) {
    MetaChangeReq(type, strQr, strUrl);
}

void QrCodemaker::MetaBurnNFTReq(CALLEVENT type, const std::string& strQr,
                                 const std::string& strUrl) {
    MetaChangeReq(type, strQr, strUrl);
}

void QrCodemaker::MetaCreateNFTReqAdroid(CALLEVENT type, const std::string& strQr,
                                         const std::string& strUrl) {
    // Unlike MakeQr, this keeps the pop-up and its polling when the app is missing, so another
    // device can still scan the code.
    show_request_panel();
    qr_and_poll(strQr, type);
    if (IsAppInstalled(kWalletPackage))
        open(strUrl);
    else
        not_installed();
}

void QrCodemaker::MetaBurnNFTReqAdroid(CALLEVENT type, const std::string& strQr,
                                       const std::string& strUrl) {
    MetaCreateNFTReqAdroid(type, strQr, strUrl);
}

template <class T>
void QrCodemaker::send_record(const T& record) {
    // The controller sets the hook, so it can be empty; the record is then dropped with a log
    // line, and a later poll tries again.
    if (!host.send) {
        spdlog::warn("{} not sent: no game controller", T::record_name);
        return;
    }
    host.send(CMarshal::getByteFromObject(record));
}

namespace {

// A poll carrying the identifier in its text field; empty, with a warning that starts with
// `what`, when the identifier does not fit the field.
template <Record T, std::size_t N>
std::optional<T> poll_of(Text<N> T::*field, const std::string& id, const char* what) {
    // Only the identifier is filled in; the other fields go out with the record's defaults.
    T check;
    const TextStatus st = DataManager::StringToByte_Euckr(id, check.*field);
    if (st != TextStatus::Ok) {
        spdlog::warn("{} {}", what, to_string(st));
        return std::nullopt;
    }
    return check;
}

}  // namespace

void QrCodemaker::CheckLogin() {
    // The QID comes from the shared player data, where recvQidResult stores it before the polling
    // starts.
    if (auto check = poll_of(&PTQRLOGIN_CHECK::szQID, myinfo().strQid, "login poll not sent: QID"))
        send_record(*check);
}

void QrCodemaker::CheckPoint() {
    if (auto check = poll_of(&PTPOINTBUYFINISH::szTradeID, m_strCallTradeID,
                             "point purchase poll not sent: trade id"))
        send_record(*check);
}

void QrCodemaker::CheckCreateNFT() {
    if (auto check = poll_of(&PTNFT_CHECK_MINT_QR_REQ::szTradeID, m_strCallTradeID,
                             "mint poll not sent: trade id"))
        send_record(*check);
}

// The burn poll carries a number, so the stored text is converted back. The whole text must be
// digits with an optional minus: "42" gives 42, while "42a" stops early and is refused, as are
// empty text and a number too large for the field.
void QrCodemaker::CheckBurnNFT() {
    PTNFT_BURN_QR_CHECK_REQ check;
    const std::string& id = m_strCallTradeID;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), check.nTokenID);
    if (ec != std::errc() || end != id.data() + id.size() || id.empty()) {
        spdlog::warn("burn poll not sent: token id '{}' is not a number", id);
        return;
    }
    send_record(check);
}

void QrCodemaker::CallEvent() {
    switch (m_callType) {
        case CALLEVENT::LOGIN:
            CheckLogin();
            break;
        case CALLEVENT::CHANGEGAMEPOINT:
            CheckPoint();
            break;
        // This type has no poll, so the timer passes without a request.
        case CALLEVENT::CHANGEWIN:
            break;
        case CALLEVENT::CREATENFT:
            CheckCreateNFT();
            break;
        case CALLEVENT::BURNNFT:
            CheckBurnNFT();
            break;
    }
}

void QrCodemaker::CloaseQR(Node*) {
    // Runs for the button and for the expiry, both of which can come before a check result. After
    // a mint request the inventory list is therefore asked for here.
    if (m_callType == CALLEVENT::CREATENFT && host.GetMyInventoryList)
        host.GetMyInventoryList();
    Hide();
}

void QrCodemaker::DownZelmora(Node*) {
    open(WalletLinkData::Inst(scene()).addresses().wallet_store_page());
}

// Shared end of the four waits: stops the event that qr_and_poll set, then hides the pop-up.
void QrCodemaker::end_wait() {
    if (ui::PopupBase* base = popup())
        base->EndEvent();
    Hide();
}

void QrCodemaker::recvQidResult(const PTQID_RESULT& result) {
    // 1 is the only success code. Any other shows the server's message and clears the user's login
    // flag.
    if (result.nResult != 1) {
        say(message_text(result.szMsg), 10);
        if (host.user)
            host.user->m_bLogin = false;
        return;
    }
    const auto qid = id_text(result.szQID);
    if (!qid) {
        spdlog::warn("QID result ignored: its QID is not text");
        return;
    }
    Myinfo& info = myinfo();
    // Stored before the request is made, because Make copies it into the JSON and each login poll
    // reads it again.
    info.strQid = *qid;
    const PlatformKind kind = context().kind();
    const std::string json = cMetaqdata::Make(info, WebGLPlugin::Client(kind)).Json();
    // The Android branch relies on this call; MetaLoginReq shows the node again itself, which
    // changes nothing.
    Show();
    if (kind == PlatformKind::Android)
        MetaLoginReqAdroid(json, CALLEVENT::LOGIN);
    else
        MetaLoginReq(json, CALLEVENT::LOGIN);
}

void QrCodemaker::recvLoginResult(const PTLOGIN_RESULT& result) {
    // strEmail is filled from the nickname field of the result.
    myinfo().strEmail = message_text(result.szNickName);
    end_wait();
}

void QrCodemaker::recvPointBuyResult(const PTPOINTBUY_RESULT& result) {
    // Taken over before the result code is looked at, so a refused purchase updates the coin
    // balance too.
    if (host.user)
        host.user->fMyCurrentCoin = result.nBalance;
    // Code 2 has a fixed message of its own, code 1 goes on, and every other code shows the
    // server's text.
    if (result.nResult == 2) {
        say("not sufficient Points", 5);
        return;
    }
    if (result.nResult != 1) {
        say(message_text(result.szMsg), 5);
        return;
    }
    const auto trade = id_text(result.szTradeID);
    if (!trade) {
        spdlog::warn("point purchase ignored: its trade id is not text");
        return;
    }
    const PlatformKind kind = context().kind();
    // The JSON and the address are built from the same client description, amount and trade id, so
    // the scanned code and the opened link describe one purchase.
    const WalletPlatform client = WebGLPlugin::Client(kind);
    Myinfo& info = myinfo();
    const std::string json = cMetachangepoint::Make(info, client, result.nAmountIn, *trade).Json();
    const std::string url = WalletLinkData::Inst(scene())
                                .addresses()
                                .point_purchase(info, client, result.nAmountIn, *trade)
                                .value_or("");
    Show();
    // The id must be in place before the branch below starts the polling, which asks about the
    // purchase by it.
    SetTradeID(*trade);
    if (kind == PlatformKind::Android)
        MakeQr(json, url, CALLEVENT::CHANGEGAMEPOINT);
    else
        MetaChangeReq(CALLEVENT::CHANGEGAMEPOINT, json, url);
}

void QrCodemaker::recvPointBuyFinishResult(const PTPOINTBUYFINISH_RESULT& result) {
    // The wait ends whatever the result code is. MetaGateManager sends the same request when the
    // wallet returns through a link, so this answer need not come from a poll.
    end_wait();
    if (host.user) {
        host.user->fMyCurrentGameMoney = result.nPoint;
        host.user->fMyCurrentCoin = result.nBalance;
    }
    // This code ends quietly: the wait is over and the balances are updated, but no message
    // appears.
    if (result.nResult == -2)
        return;
    if (result.nResult == 1) {
        // An nAlterPoint of 500 shows "KVT -> BP 500 ADD".
        say(fmt::format("KVT -> BP {} ADD", result.nAlterPoint), 5);
        if (host.GetMyBalance)
            host.GetMyBalance();
        if (host.RefreshMoney)
            host.RefreshMoney();
        return;
    }
    say(fmt::format("PTS_POINTBUYFINISH_RESULT {}", result.nResult), 2);
}

void QrCodemaker::recvMintQrResult(const PTNFT_ITEM_MINT_QR_RESULT& result) {
    // Negative codes show the server's message and ask for the inventory list again. Of the others
    // only 1 goes on; 0 or 2, for example, is dropped without a message.
    if (result.nResult < 0) {
        say(message_text(result.szErrMsg), 5);
        if (host.GetMyInventoryList)
            host.GetMyInventoryList();
        return;
    }
    if (result.nResult != 1)
        return;
    const auto trade = id_text(result.szTradeID);
    const auto image = id_text(result.szImageHash);
    const auto meta = id_text(result.szMetaHash);
    const auto name = id_text(result.szName);
    // All four texts go into both the JSON and the address, so one that does not decode stops the
    // mint before anything is shown.
    if (!trade || !image || !meta || !name) {
        spdlog::warn("mint result ignored: a field is not text");
        return;
    }
    const PlatformKind kind = context().kind();
    Myinfo& info = myinfo();
    const std::string json = cMetaCreateNFT::Make(info, *image, *meta, *name, *trade).Json();
    const std::string url =
        WalletLinkData::Inst(scene())
            .addresses()
            .nft_mint(info, WebGLPlugin::Client(kind), *trade, *name, *image, *meta)
            .value_or("");
    Show();
    // As with a purchase, the id is set before polling starts; CheckCreateNFT sends it.
    SetTradeID(*trade);
    if (kind == PlatformKind::Android)
        MetaCreateNFTReqAdroid(CALLEVENT::CREATENFT, json, url);
    else
        MetaCreateNFTReq(CALLEVENT::CREATENFT, json, url);
}

void QrCodemaker::recvMintCheckResult(const PTNFT_CHECK_MINT_QR_RESULT& result) {
    // Any answer ends the wait, but only code 1 refreshes the inventory and tells the player.
    end_wait();
    if (result.nResult != 1)
        return;
    if (host.GetMyInventory)
        host.GetMyInventory();
    say("sucess create NFT", 3);
}

void QrCodemaker::recvBurnQrResult(const PTNFT_BURN_QR_RESULT& result) {
    if (result.nResult != 1) {
        say(message_text(result.szErrMsg), 3);
        return;
    }
    // The name is needed for the JSON only; the address identifies the item by its token id.
    const auto name = id_text(result.szItemName);
    if (!name) {
        spdlog::warn("burn result ignored: its item name is not text");
        return;
    }
    const PlatformKind kind = context().kind();
    Myinfo& info = myinfo();
    const std::string json = cMetaNFTBurn::Make(info, *name, result.nTokenID).Json();
    const std::string url = WalletLinkData::Inst(scene())
                                .addresses()
                                .nft_burn(info, WebGLPlugin::Client(kind), result.nTokenID)
                                .value_or("");
    Show();
    // A burn has no trade id, so its token id takes that place as decimal text: 42 is stored as
    // "42", and CheckBurnNFT reads it back as 42.
    SetTradeID(std::to_string(result.nTokenID));
    if (kind == PlatformKind::Android)
        MetaBurnNFTReqAdroid(CALLEVENT::BURNNFT, json, url);
    else
        MetaBurnNFTReq(CALLEVENT::BURNNFT, json, url);
}

// The content of the answer is not looked at: any reply closes the pop-up and asks for the
// inventory, which then shows whether the item is gone.
void QrCodemaker::recvBurnCheckResult(const PTNFT_BURN_QR_CHECK_RESULT&) {
    end_wait();
    if (host.GetMyInventory)
        host.GetMyInventory();
}

const platform::FieldTable& QrCodemaker::field_table() {
    using platform::field;
    // Built once, on the first call. The path texts name scene nodes, so renaming a node means
    // changing its path here as well.
    static const platform::FieldTable table{
        BAC_FIELDS(QrCodemaker, m_QrTexture, objWebGl, objAndroid),
        field<&QrCodemaker::delClose>("delClose").path("BtnClose"),
        field<&QrCodemaker::delDown>("delDown").path("BtnDown"),
        field<&QrCodemaker::labelGuide>("labelGuide").path("objWebGl/LabelGuide"),
    };
    return table;
}

void QrCodemaker::describe(nlohmann::json& out) const {
    // Written as the enum's number, so reordering CALLEVENT changes the output.
    out["callType"] = static_cast<int>(m_callType);
}

}  // namespace bac::login
