/*
 * Connects the screens to the server connection and turns server answers into user data and screen
 * changes. start() fills the empty panel references and hands the panels callbacks into this
 * object, while set_transport() makes it the receiver of message bodies. Requests leave through
 * SendVX or the panels' send callbacks, and the recv_ methods handle the answers later. A session
 * goes from recv_key, which sets the keys and asks for an identity, to recv_login_result, which
 * asks for balance and inventory. m_MyInfo is the shared state: handlers write it and panels hold
 * a pointer to it.
 */
#include "core/BBacaraGame.h"

#include <charconv>

#include <fmt/format.h>

#include "core/GameConnection.h"
#include "lobby/BLobbyList.h"
#include "login/LoginWebGL.h"
#include "login/MetaGateManager.h"
#include "login/Myinfo.h"
#include "login/NoticeManager.h"
#include "login/QrCodemaker.h"
#include "login/WalletLinkData.h"
#include "platform/Context.h"
#include "platform/Node.h"
#include "platform/SingletonHost.h"
#include "shop/BEventDlg.h"
#include "shop/BShopInventoryList.h"
#include "shop/BShopItemList.h"
#include "shop/BShopNFTList.h"
#include "shop/BSkinManager.h"
#include "shop/PanelChange.h"
#include "table/BRoom.h"
#include "transport/DataManager.h"
#include "ui/BSetDlg.h"
#include "ui/BSoundManager.h"
#include "ui/CInstanceMsg.h"
#include "ui/Global.h"
#include "ui/PopupBase.h"
#include "ui/PopupMamager.h"

namespace bac::core {

using namespace bac::platform;
namespace bp = BetProtocol;
using Kind = ui::PopupMamager::POPUPTYPE;

namespace {

template <std::size_t N>
std::string text_of(const Text<N>& field) {
    return DataManager::ByteToString_Euckr_lossy(field);
}

}  // namespace

BBacaraGame* BBacaraGame::Inst(Scene& scene) {
    return find_host_component<BBacaraGame>(scene, kHostName);
}

// The previous transport gets an empty dispatcher, so it stops delivering here once it is
// replaced. The callback holds a plain pointer to this controller, so the controller must stay
// alive while the transport can still deliver, or be unhooked with set_transport(nullptr).
void BBacaraGame::set_transport(WebGameSocket* transport) {
    if (transport_ && transport_ != transport)
        transport_->set_dispatcher({});
    transport_ = transport;
    if (transport_)
        transport_->set_dispatcher(
            [this](std::span<const uint8_t> body) { ReceiveChannelPacket(body); });
}

// This record lives in WalletLinkData and is separate from m_MyInfo; a login writes the nickname
// into both.
login::Myinfo* BBacaraGame::wallet_info() const {
    return &login::WalletLinkData::Inst(scene()).myinfo;
}

void BBacaraGame::start() {
    // Only an empty reference is looked up, so one that was set before start() is kept.
    auto find = [&](Ref<Node>& ref, const char* name) {
        if (!ref)
            ref = Ref<Node>(scene().find(name));
    };
    find(m_LobbyList, "LobbyList");
    find(m_objQr, "PanelQR");
    if (!m_PopupManager)
        if (Node* n = scene().find("PanelPopupM"))
            m_PopupManager = Ref<ui::PopupMamager>(n->get<ui::PopupMamager>());
    find(m_objLogInPage, "PanelLoginPage");
    find(panelRoom, "PanelRoom");
    // The exchange panel's file loads after the controller's, so the scene cannot name it here.
    find(m_objPanelChange, shop::PanelChange::kSceneName);
    if (!m_BSetDlg)
        if (Node* n = scene().find("PanelSet"))
            m_BSetDlg = Ref<ui::BSetDlg>(n->get<ui::BSetDlg>());

    if (m_objQr)
        m_objQr->set_active(false);
    if (m_objLogInPage)
        m_objLogInPage->set_active(true);

    // Without a clock in the context the offset is 0.
    m_MyInfo.m_iAddTimeOffset = context().clock ? context().clock->local_offset_seconds() : 0.0;

    if (delExchange)
        delExchange->SetInputDelegate([this](Node* obj) { OnClickExchange(obj); });
    if (delSet)
        delSet->SetInputDelegate([this](Node* obj) { OnClickSet(obj); });
    if (m_BSetDlg)
        m_BSetDlg->send_options = [this](const PTC_USEROPTION_SAVE_REQ& r) { SendVX(r); };
    connect_login_page();
    connect_qr_panel();
    connect_exchange_panel();
    // Surviving scene changes and the frame rate of 60 belong to the program, which keeps one
    // scene for the whole run and runs its frame loop at 60 frames per second.
}

void BBacaraGame::connect_login_page() {
    auto* page = m_objLogInPage ? m_objLogInPage->get<login::LoginWebGL>() : nullptr;
    if (!page)
        return;
    page->start_connection = [this] {
        if (auto* conn = node().get<GameConnection>())
            conn->WaitstartClient();
        else
            spdlog::error("no connection routine on {}", node().name());
    };
    // The page asks through a callback and so reads the flag as it is at that moment, not as it
    // was when the page was connected.
    page->is_logged_in = [this] { return m_MyInfo.m_bLogin; };
    if (!notices_)
        notices_ = &page->notices();
}

void BBacaraGame::connect_qr_panel() {
    login::QrCodemaker* q = qr();
    if (!q)
        return;
    // transport_ is checked at each call, not when the panel is connected, so a transport set or
    // replaced later is picked up. With no transport the send reports false.
    q->host.send = [this](std::span<const uint8_t> body) {
        return transport_ ? transport_->Send(body) : false;
    };
    q->host.GetMyBalance = [this] { GetMyBalance(); };
    q->host.GetMyInventoryList = [this] { GetMyInventoryList(); };
    q->host.GetMyInventory = [this] { GetMyInventory(); };
    q->host.RefreshMoney = [this] { MoneyUIUpdate(); };
    // The panel gets the address of m_MyInfo, not a copy, so it sees every later change to the
    // balance and login state.
    q->host.user = &m_MyInfo;
    if (Node* host = scene().find("_Singleton"))
        if (auto* gate = host->get<login::MetaGateManager>())
            gate->send = [this](std::span<const uint8_t> body) {
                return transport_ ? transport_->Send(body) : false;
            };
}

shop::PanelChange* BBacaraGame::exchange_panel() const {
    return m_objPanelChange ? m_objPanelChange->get<shop::PanelChange>() : nullptr;
}

void BBacaraGame::connect_exchange_panel() {
    shop::PanelChange* panel = exchange_panel();
    if (!panel)
        return;
    panel->host.send = [this](std::span<const uint8_t> body) {
        return transport_ ? transport_->Send(body) : false;
    };
    panel->host.user = &m_MyInfo;
}

login::QrCodemaker* BBacaraGame::qr() const {
    return m_objQr ? m_objQr->get<login::QrCodemaker>() : nullptr;
}

void BBacaraGame::on_application_quit() {
    forget_host_component(*this);
}

const platform::FieldTable& BBacaraGame::field_table() {
    using platform::field;
    static const platform::FieldTable table{
        field<&BBacaraGame::delExchange>("delExchange").path(""),
        field<&BBacaraGame::delSet>("delSet").path(""),
        field<&BBacaraGame::m_objInstanceNoti>("m_objInstanceNoti").path(""),
        field<&BBacaraGame::m_objPanelChange>("m_objPanelChange").path(""),
    };
    return table;
}

// The kind is passed as an int because the header only forward-declares PopupMamager, and a nested
// enum cannot be named from that. Without a popup manager the text is dropped.
void BBacaraGame::show_popup(int kind, const std::string& text, float seconds) {
    if (m_PopupManager)
        m_PopupManager->Show(static_cast<Kind>(kind), text, seconds);
}

void BBacaraGame::show_trace(const std::string& text) {
    show_popup(static_cast<int>(Kind::TXT), text, 0);
}

void BBacaraGame::set_label(const char* child, const std::string& text) {
    if (!m_LobbyList)
        return;
    if (Node* n = m_LobbyList->find(child))
        if (auto* label = n->get<Label>())
            label->set_text(text);
}

// EndEvent() runs before the panel is hidden. Hiding is left to the QrCodemaker when the node has
// one; otherwise the node is simply switched off.
void BBacaraGame::close_qr_panel() {
    if (!m_objQr)
        return;
    if (auto* base = m_objQr->get<ui::PopupBase>())
        base->EndEvent();
    if (login::QrCodemaker* q = qr())
        q->Hide();
    else
        m_objQr->set_active(false);
}

// The table panel and the notice object are switched in opposite directions, and the music
// follows. The dealer of the skin panel is hidden while a table is open.
void BBacaraGame::ShowRoom(bool bShow) {
    if (panelRoom)
        panelRoom->set_active(bShow);
    if (m_objInstanceNoti)
        m_objInstanceNoti->set_active(!bShow);
    if (auto* sm = ui::BSoundManager::Inst(scene()))
        bShow ? sm->PlayBgmGame() : sm->PlayBgmLobby();
    show_dealer(!bShow);
    if (!bShow) {
        // The lobby's label was written before the table's bets and payouts: show what the
        // table left at once, then the server's own figure when its answer comes.
        MoneyUIUpdate();
        GetMyBalance();
    }
}

void BBacaraGame::ClickRoomItem(const std::string& strRoomNo) {
    unsigned no = 0;
    auto [p, ec] = std::from_chars(strRoomNo.data(), strRoomNo.data() + strRoomNo.size(), no);
    // The whole text must be a number that fits the one-byte byTableNo. "12" is accepted; an empty
    // text, "12a" and "-1" fail to parse fully, and "300" would be cut to 44 by the cast below.
    if (ec != std::errc{} || p != strRoomNo.data() + strRoomNo.size() || no > 255) {
        spdlog::error("ClickRoomItem: '{}' is no table number", strRoomNo);
        return;
    }
    PTTABLE_IN req;
    req.byCode = bp::BCR;
    req.bySubCode = bp::PTC_TABLE_IN;
    req.byTableNo = static_cast<uint8_t>(no);
    SendVX(req);
}

void BBacaraGame::OnClickExchange(Node*) {
    if (m_objPanelChange)
        m_objPanelChange->set_active(true);
    if (shop::PanelChange* panel = exchange_panel())
        panel->OnClickTogle(nullptr);
}

void BBacaraGame::OnClickSet(Node*) {
    if (m_BSetDlg)
        m_BSetDlg->SetShow();
}

// Redraws the label from the stored amount and asks the server nothing, so callers change
// fMyCurrentGameMoney first.
void BBacaraGame::MoneyUIUpdate() {
    set_label("m_labelMoney",
              fmt::format("{} BP", ui::Global::ConvMoney(m_MyInfo.fMyCurrentGameMoney)));
}

void BBacaraGame::GetMyBalance() {
    PTBALANCE req;
    req.byCode = bp::BCR;
    req.bySubCode = bp::PTC_BALANCE_ASK;
    SendVX(req);
}

// The PTBALANCE record serves this request and the next one too; the sub code alone tells them
// apart from a balance request.
void BBacaraGame::GetMyInventory() {
    PTBALANCE req;
    req.byCode = bp::BCR;
    req.bySubCode = bp::PTC_NFT_LIST_REQ;
    SendVX(req);
}

void BBacaraGame::GetMyInventoryList() {
    PTBALANCE req;
    req.byCode = bp::BCR;
    req.bySubCode = bp::PTC_SHOP_INVEN_LIST_REQ;
    SendVX(req);
}

// The transport's m_bLogin is set as soon as the key message arrives, even if its body is too
// short to decode. The user's own m_bLogin is a different flag, which stays false until
// recv_login_result accepts the login.
void BBacaraGame::recv_key(std::span<const uint8_t> body) {
    if (transport_)
        transport_->m_bLogin = true;
    if (auto* conn = node().get<GameConnection>())
        conn->ShowWaiting(false);
    auto rec = decode<PTCONNACCEPT>(body);
    if (!rec)
        return;
    // The keys go in before the request below is sent; in the other order that request would leave
    // before scrambling had started.
    if (transport_)
        transport_->start_scrambling(rec->nPublicKey, rec->nPrivateKey);
    const std::string ip = notices_ ? notices_->GetNoticeIP() : std::string();
    m_MyInfo.m_bLogin = false;
    PTQID_REQ req;
    req.byCode = bp::BCR;
    req.bySubCode = bp::PTC_QID_ASK;
    // An address that cannot be converted is only logged, and the identity request still goes out.
    if (auto st = DataManager::StringToByte_Euckr(ip, req.szIP); st != TextStatus::Ok)
        spdlog::warn("notice address '{}' not sent: {}", ip, to_string(st));
    SendVX(req);
    show_trace("PTC_QID_ASK");
}

void BBacaraGame::recv_qid_result(const PTQID_RESULT& rec) {
    show_trace("PTS_QID_RESULT");
    show_trace(std::to_string(rec.nResult));
    if (login::QrCodemaker* q = qr())
        q->recvQidResult(rec);
}

void BBacaraGame::recv_login_result(std::span<const uint8_t> body) {
    // The login page and table panel are closed before the body is decoded, so they close for a
    // refused login or a short body too.
    if (m_objLogInPage)
        m_objLogInPage->set_active(false);
    if (panelRoom)
        panelRoom->set_active(false);
    show_trace("PTS_LOGIN_RESULT");
    auto rec = decode<PTLOGIN_RESULT>(body);
    if (!rec)
        return;
    // Cleared for every decoded answer, so a refused login does not keep the money of an earlier
    // one.
    m_MyInfo.fMyCurrentGameMoney = 0;
    const std::string nick = text_of(rec->szNickName);
    wallet_info()->strEmail = nick;
    m_MyInfo.m_strID = nick;
    // The QR panel receives the record whatever its result. Without a QrCodemaker there is nothing
    // to take it, so the panel is only closed.
    if (login::QrCodemaker* q = qr())
        q->recvLoginResult(*rec);
    else
        close_qr_panel();
    if (rec->nResult == 1) {
        m_MyInfo.fMyCurrentGameMoney = rec->nPoint;
        m_MyInfo.fChangeRate = 1;
        m_MyInfo.m_bLogin = true;
        GetMyBalance();
        set_label("m_labelID", "ID : " + m_MyInfo.m_strID);
        // A placeholder: the points are already in m_MyInfo, but the label shows 0 until the next
        // MoneyUIUpdate, such as the one in recv_balance.
        set_label("m_labelMoney", "0 BP");
        GetMyInventory();
        return;
    }
    // The user sees szMsg in a popup, while szErrMsg goes only to the trace output.
    m_MyInfo.m_bLogin = false;
    show_popup(static_cast<int>(Kind::POPUP), text_of(rec->szMsg), 10);
    show_trace(text_of(rec->szMsg));
    show_trace(text_of(rec->szErrMsg));
}

void BBacaraGame::recv_balance(const PTBALANCE_RESULT& r) {
    // Only result 1 changes the stored amounts; for other results they stay as they were and the
    // server's text is shown.
    if (r.nResult == 1) {
        m_MyInfo.fMyCurrentGameMoney = r.nPoint;
        m_MyInfo.fMyCurrentCoin = r.nBalance;
        MoneyUIUpdate();
    } else {
        show_popup(static_cast<int>(Kind::POPUP), text_of(r.szMsg), 10);
    }
}

void BBacaraGame::recv_token_gain(std::span<const uint8_t> body) {
    // Closing comes before decoding, so the QR panel goes away even when the body is too short to
    // read.
    close_qr_panel();
    auto r = decode<PTTOKENGAIN_RESULT>(body);
    if (!r)
        return;
    // Both amounts are taken over for any result; the result only decides which popup appears and
    // whether a fresh balance is requested.
    m_MyInfo.fMyCurrentGameMoney = r->nPoint;
    m_MyInfo.fMyCurrentCoin = r->nBalance;
    if (r->nResult == 1) {
        show_popup(static_cast<int>(Kind::POPUP), "BP -> HOLD SUCESS", 5);
        GetMyBalance();
        MoneyUIUpdate();
    } else {
        show_popup(static_cast<int>(Kind::POPUP),
                   fmt::format("PTS_TOKENGAIN_RESULT {}", r->nResult), 5);
    }
}

void BBacaraGame::recv_system_message(const PTSYSMSG_NOTIFY& r) {
    show_popup(static_cast<int>(Kind::POPUPOK), text_of(r.szMsg), 10);
}

void BBacaraGame::recv_attendance(const PTEVENT230704_ATTEND_RESULT& r) {
    // nPoint replaces the stored amount, while nEventPoint appears only in the popup text.
    m_MyInfo.fMyCurrentGameMoney = r.nPoint;
    show_popup(static_cast<int>(Kind::POPUP),
               fmt::format("Welcome to Zelmi Baccarat.\r\n{} BP", r.nEventPoint), 3);
}

// This takes no record and reads m_eventinfo, so the message has to be stored there before the
// call.
void BBacaraGame::recv_event_ranking() {
    BRoom* room = panelRoom ? panelRoom->get<BRoom>() : nullptr;
    if (!room)
        return;
    room->RecvEventVexa();
    if (auto* dlg = room->m_BEventDlg ? room->m_BEventDlg->get<shop::BEventDlg>() : nullptr)
        dlg->RecvInfo(m_eventinfo);
}

void BBacaraGame::recv_marquee(const PTS_MARQUEE_NOTIFY_T& r) {
    ui::CInstanceMsg::Inst(scene())->Add(text_of(r.szMessage));
}

void BBacaraGame::recv_table_in(const PTTABLE_IN_RESULT& rec) {
    if (rec.nResult != 1)
        return;
    // The table panel is switched on before the room is given its number. A refused entry returns
    // above and leaves the current screen as it is.
    ShowRoom(true);
    m_iOpenTableNo = rec.byTableNo;
    if (BRoom* room = panelRoom ? panelRoom->get<BRoom>() : nullptr)
        room->SetTableNo(rec.byTableNo);
}

void BBacaraGame::recv_table_out(std::span<const uint8_t> body) {
    auto rec = decode<PTTABLE_OUT_RESULT>(body);
    BRoom* room = panelRoom ? panelRoom->get<BRoom>() : nullptr;
    // The answer must be for the table the room shows: one for table 3 while the room shows table
    // 5 is ignored, so a late answer cannot close another table.
    if (!rec || rec->nResult != 1 || !room || rec->byTableNo != room->m_iTableNo)
        return;
    room->Leave();
    m_iOpenTableNo = 0;
    show_dealer(true);
}

void BBacaraGame::show_dealer(bool shown) {
    if (auto* skin = shop::BSkinManager::Find(scene()))
        shown ? skin->ChangeSkin() : skin->HideDiller();
}

namespace {

// The shop page of that scene name while it is on screen.
template <class List>
List* shown_page(Scene& scene) {
    // A page counts as shown only if its parents are active as well, so a page inside a closed
    // panel is not rebuilt.
    Node* n = scene.find(List::kSceneName);
    return n && n->active_in_hierarchy() ? n->get<List>() : nullptr;
}

}  // namespace

// The goods page is looked up even while it is off screen. Results other than 1 and 2 open no
// dialog.
void BBacaraGame::recv_buy_result(const PTSHOP_GOODS_BUY_RESULT& r) {
    Node* n = scene().find(shop::BShopItemList::kSceneName);
    auto* goods = n ? n->get<shop::BShopItemList>() : nullptr;
    if (!goods)
        return;
    if (r.nResult == 1)
        goods->ShowBuyResultOkDlg();
    else if (r.nResult == 2)
        goods->ShowBuyResultFailDlg();
}

// The dealer is refreshed whether or not the inventory page is open; the list is rebuilt only for
// a page on screen.
void BBacaraGame::inventory_arrived() {
    show_dealer(true);
    if (auto* list = shown_page<shop::BShopInventoryList>(scene()))
        list->MakeItemList();
}

void BBacaraGame::nfts_arrived() {
    if (auto* list = shown_page<shop::BShopNFTList>(scene()))
        list->MakeItemList();
}

// Unlike the list updates above, this reaches the inventory page even while it is hidden, so its
// request dialog is not left open for the next visit.
void BBacaraGame::hide_mint_request() {
    Node* n = scene().find(shop::BShopInventoryList::kSceneName);
    if (auto* list = n ? n->get<shop::BShopInventoryList>() : nullptr)
        list->hide_request_dialog();
}

void BBacaraGame::recv_burn_check() {
    // The body carries nothing the client reads, so it is not decoded.
    close_qr_panel();
    // The panel gets a default-constructed record, so its handler must not expect server data in
    // it. Without the panel, the NFT list is requested from here.
    if (login::QrCodemaker* q = qr())
        q->recvBurnCheckResult(PTNFT_BURN_QR_CHECK_RESULT{});
    else
        GetMyInventory();
}

void BBacaraGame::recv_user_options(const PTS_USEROPTION_GET_RESULT& r) {
    if (auto* sm = ui::BSoundManager::Inst(scene())) {
        // The record holds volumes in hundredths, so 50 becomes 0.5. Without a sound manager the
        // options are dropped.
        sm->SetMusicVolume(static_cast<float>(r.nMusic) / 100.f);
        sm->SetVoiceVolume(static_cast<float>(r.nVoice) / 100.f);
        sm->SetEffectVolume(static_cast<float>(r.nSound) / 100.f);
    }
}

}  // namespace bac::core
