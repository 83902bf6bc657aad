#pragma once
// The client's central controller, on the scene object "SingletonGame": it holds the user and
// endpoint data and the last lists the server sent, knows the main panels, and is the one entry
// point of every message body the transport delivers (one per frame) and the one exit of every
// record the client sends.
//
// Panels are found by their scene names when the scene starts; a message aimed at a panel the
// scene lacks is decoded, dumped and logged.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <spdlog/spdlog.h>

#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/UIButtonDelegate.h"
#include "protocol/SessionRecords.h"
#include "protocol/ShopRecords.h"
#include "protocol/TableRecords.h"
#include "session/MyInfo.h"
#include "session/WebInfo.h"
#include "transport/CMarshal.h"
#include "transport/DataManager.h"
#include "transport/WebGameSocket.h"

namespace bac {
class BRoom;
}

namespace bac::login {
class NoticeManager;
class QrCodemaker;
struct Myinfo;
}  // namespace bac::login

namespace bac::shop {
class PanelChange;
}

namespace bac::ui {
class BSetDlg;
class PopupMamager;
}  // namespace bac::ui

namespace bac::core {

class BBacaraGame : public platform::Cloneable<BBacaraGame, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BBacaraGame";
    static constexpr const char* kHostName = "SingletonGame";

    // The controller on the scene's "SingletonGame" (throws SingletonHostMissing without the host).
    static BBacaraGame* Inst(platform::Scene& scene);

    platform::Ref<ui::BSetDlg> m_BSetDlg;
    platform::Ref<platform::Node> m_objRoom;
    platform::Ref<platform::Node> m_objInstanceNoti;
    platform::Ref<platform::Node> panelRoom;
    platform::Ref<platform::Node> m_objLogInPage;
    platform::Ref<ui::PopupMamager> m_PopupManager;
    platform::Ref<platform::Node> m_objQr;
    platform::Ref<platform::Node> m_LobbyList;
    platform::Ref<platform::Node> m_objPanelChange;
    platform::Ref<platform::UIButtonDelegate> delExchange;
    platform::Ref<platform::UIButtonDelegate> delSet;

    session::WebInfo m_webInfol;
    session::MyInfo m_MyInfo;
    PTSHOP_INFO_RESULT m_ItemListinfo;
    PTSHOP_INVEN_LIST_RESULT m_ListInventory;
    PTNFT_LIST_RESULT m_ListMyNFT;
    PTEVENT2026_POPUP_RESULT m_eventinfo;
    bool m_mFull = true;

    // The number of the open table; 0 while the table screen shows none.
    int m_iOpenTableNo = 0;

    // The transport of the run, set by the program (or a test) before the first frame. The
    // controller becomes its dispatcher.
    void set_transport(WebGameSocket* transport);
    WebGameSocket* transport() const { return transport_; }

    template <Record T>
    void SendVX(const T& sendObj) {
        if (!transport_) {
            spdlog::error("{} not sent: no connection", T::record_name);
            return;
        }
        transport_->SendVX(sendObj);
    }

    void ShowRoom(bool bShow);
    void ClickRoomItem(const std::string& strRoomNo);
    void OnClickExchange(platform::Node* obj);
    void OnClickSet(platform::Node* obj);
    void MoneyUIUpdate();
    void GetMyBalance();
    void GetMyInventory();
    void GetMyInventoryList();

    void ReceiveChannelPacket(std::span<const uint8_t> bodyPacket);
    void ReceiveGamePacket(std::span<const uint8_t> bodyPacket);

    void start() override;
    void on_application_quit() override;
    static const platform::FieldTable& field_table();

  private:
    login::Myinfo* wallet_info() const;
    void show_popup(int kind, const std::string& text, float seconds);
    void show_trace(const std::string& text);
    void set_label(const char* child, const std::string& text);
    void close_qr_panel();
    login::QrCodemaker* qr() const;
    void connect_login_page();
    void connect_qr_panel();
    shop::PanelChange* exchange_panel() const;
    void connect_exchange_panel();

    // Handlers of the dispatch tables (ChannelDispatch.cpp).
    void recv_key(std::span<const uint8_t> body);
    void recv_qid_result(const PTQID_RESULT& rec);
    void recv_login_result(std::span<const uint8_t> body);
    void recv_balance(const PTBALANCE_RESULT& r);
    void recv_token_gain(std::span<const uint8_t> body);
    void recv_system_message(const PTSYSMSG_NOTIFY& r);
    void recv_attendance(const PTEVENT230704_ATTEND_RESULT& r);
    void recv_event_ranking();
    void recv_marquee(const PTS_MARQUEE_NOTIFY_T& r);
    void recv_table_in(const PTTABLE_IN_RESULT& rec);
    void recv_table_out(std::span<const uint8_t> body);
    void recv_burn_check();
    void recv_buy_result(const PTSHOP_GOODS_BUY_RESULT& r);
    // The skin panel and an open inventory follow a new inventory; an open NFT page a new list.
    void inventory_arrived();
    void nfts_arrived();
    void hide_mint_request();
    // The skin panel "PanelSkin" shows the dealer of the skin in use, or hides it.
    void show_dealer(bool shown);
    void recv_user_options(const PTS_USEROPTION_GET_RESULT& r);
    void recv_part_cancel(std::span<const uint8_t> body);
    // The table screen when it shows table_no, or nullptr.
    BRoom* open_room(int table_no) const;

    // A fresh record from the body, dumped; empty when the body is too short for it.
    template <Record T>
    static std::optional<T> decode(std::span<const uint8_t> body);
    // The routes of the dispatch rows: to the controller, kept in a field, only dumped, to the
    // wallet QR panel, to the lobby; for game messages (a short body throws) to the table screen.
    template <Record T, auto On>
    static void to_self(BBacaraGame& g, std::span<const uint8_t> body);
    template <auto Kept>
    static void keep(BBacaraGame& g, std::span<const uint8_t> body);
    template <auto Kept, auto Then>
    static void keep_then(BBacaraGame& g, std::span<const uint8_t> body);
    template <Record T>
    static void dump_only(BBacaraGame& g, std::span<const uint8_t> body);
    template <Record T, auto Recv, bool CloseFirst = false>
    static void to_qr(BBacaraGame& g, std::span<const uint8_t> body);
    template <Record T, auto Recv>
    static void to_lobby(BBacaraGame& g, std::span<const uint8_t> body);
    template <Record T>
    static T decode_game(std::span<const uint8_t> body);
    template <Record T, auto Recv>
    static void to_room(BBacaraGame& g, std::span<const uint8_t> body);

    WebGameSocket* transport_ = nullptr;
    const login::NoticeManager* notices_ = nullptr;
};

template <Record T>
std::optional<T> BBacaraGame::decode(std::span<const uint8_t> body) {
    auto rec = CMarshal::decode<T>(body);
    if (rec)
        DataManager::PrintObj(*rec);
    return rec;
}

}  // namespace bac::core
