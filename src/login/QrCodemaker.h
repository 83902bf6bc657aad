#pragma once
// The QR pop-up of the wallet linking: it shows the QR code of a JSON request for the wallet
// app, opens the wallet-service address on Android, and polls the game server every 2 seconds
// on its pop-up's periodic event until the outcome arrives or 180 seconds have passed.
//
// The flows of the four wallet operations (login, point purchase, NFT mint, NFT burn) start and
// end here: the game controller's dispatch hands the server's results to the recv* methods and
// lends the pop-up what it needs of the controller through `host`.

#include <cstdint>
#include <span>
#include <string>

#include "platform/CallbackList.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/UIButtonDelegate.h"
#include "protocol/SessionRecords.h"
#include "protocol/ShopRecords.h"
#include "session/MyInfo.h"

namespace bac::ui {
class PopupBase;
class PopupMamager;
}  // namespace bac::ui

namespace bac::login {

struct Myinfo;

class QrCodemaker : public platform::Cloneable<QrCodemaker, platform::Behaviour> {
  public:
    static constexpr const char* kType = "QrCodemaker";
    static constexpr int kQrSize = 256;
    static constexpr int kPollGap = 2;
    static constexpr float kLifeTime = 180;

    enum class CALLEVENT : int {
        LOGIN = 0,
        CHANGEGAMEPOINT = 1,
        CHANGEWIN = 2,
        CREATENFT = 3,
        BURNNFT = 4
    };

    // What the game controller lends the pop-up.
    struct Host {
        platform::RuntimeCallback<bool(std::span<const uint8_t>)> send;  // BBacaraGame.SendVX
        platform::RuntimeCallback<void()> GetMyBalance;
        platform::RuntimeCallback<void()> GetMyInventoryList;
        platform::RuntimeCallback<void()> GetMyInventory;
        platform::RuntimeCallback<void()> RefreshMoney;
        session::MyInfo* user = nullptr;
    };

    platform::Ref<platform::Image> m_QrTexture;
    std::string m_strCallTradeID;
    platform::Ref<platform::Node> objWebGl;
    platform::Ref<platform::Node> objAndroid;
    // The line under the code. With the wallet simulator of this machine as the wallet service
    // it also says how the simulator approves (there is no wallet app to scan with).
    platform::Ref<platform::Label> labelGuide;
    CALLEVENT m_callType = CALLEVENT::LOGIN;
    Host host;

    // The picture of the text, black on white; nothing when it does not fit a QR code.
    std::optional<platform::ImageData> Encode(std::string_view textForEncoding, int width,
                                              int height);
    std::optional<platform::ImageData> generateQR(std::string_view text);
    bool IsAppInstalled(const std::string& bundleID) const;

    void MetaLoginReq(const std::string& strData, CALLEVENT type);
    void MetaLoginReqAdroid(const std::string& strData, CALLEVENT type);
    void MakeQr(const std::string& strData, const std::string& strUrl, CALLEVENT type);
    void MetaChangeReq(CALLEVENT type, const std::string& strQr, const std::string& strUrl);
    void MetaCreateNFTReq(CALLEVENT type, const std::string& strQr, const std::string& strUrl);
    void MetaBurnNFTReq(CALLEVENT type, const std::string& strQr, const std::string& strUrl);
    void MetaCreateNFTReqAdroid(CALLEVENT type, const std::string& strQr,
                                const std::string& strUrl);
    void MetaBurnNFTReqAdroid(CALLEVENT type, const std::string& strQr, const std::string& strUrl);

    void CallEvent();
    void CheckLogin();
    void CheckPoint();
    void CheckCreateNFT();
    void CheckBurnNFT();
    void CloaseQR(platform::Node* obj = nullptr);
    void DownZelmora(platform::Node* obj = nullptr);
    void SetTradeID(std::string strID) { m_strCallTradeID = std::move(strID); }

    // The flows, from the server's first answer to their end.
    void recvQidResult(const PTQID_RESULT& result);
    void recvLoginResult(const PTLOGIN_RESULT& result);
    void recvPointBuyResult(const PTPOINTBUY_RESULT& result);
    void recvPointBuyFinishResult(const PTPOINTBUYFINISH_RESULT& result);
    void recvMintQrResult(const PTNFT_ITEM_MINT_QR_RESULT& result);
    void recvMintCheckResult(const PTNFT_CHECK_MINT_QR_RESULT& result);
    void recvBurnQrResult(const PTNFT_BURN_QR_RESULT& result);
    void recvBurnCheckResult(const PTNFT_BURN_QR_CHECK_RESULT& result);

    void Show();
    void Hide();

    void awake() override;
    void describe(nlohmann::json& out) const override;
    static const platform::FieldTable& field_table();

  private:
    ui::PopupBase* popup() const;
    ui::PopupMamager* popups() const;
    Myinfo& myinfo() const;
    bool on_android() const;
    void show_request_panel();
    void open(const std::string& url);
    void qr_and_poll(const std::string& json, CALLEVENT type);
    void not_installed();
    void end_wait();
    void say(const std::string& text, float seconds);
    template <class T>
    void send_record(const T& record);

    // The close and download buttons; bound to CloaseQR and DownZelmora as the pop-up wakes.
    platform::Ref<platform::UIButtonDelegate> delClose;
    platform::Ref<platform::UIButtonDelegate> delDown;
    std::string guide_text_;  // the scene's own text of labelGuide
};

}  // namespace bac::login
