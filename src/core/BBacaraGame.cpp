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
#include "table/BRoom.h"
#include "transport/DataManager.h"
#include "ui/BSetDlg.h"
#include "ui/BSoundManager.h"
#include "ui/Global.h"
#include "ui/PopupBase.h"
#include "ui/PopupMamager.h"

namespace bac::core {

using namespace bac::platform;
namespace bp = BetProtocol;
using Kind = ui::PopupMamager::POPUPTYPE;

namespace {

// A fresh record from the body, dumped; empty when the body is too short for it.
template <Record T>
std::optional<T> decode(std::span<const uint8_t> body) {
    auto rec = CMarshal::decode<T>(body);
    if (rec)
        DataManager::PrintObj(*rec);
    return rec;
}

// The body read into a record that is kept and reused.
template <Record T>
bool decode_into(T& rec, std::span<const uint8_t> body) {
    if (!CMarshal::getClassFromByte(rec, body))
        return false;
    DataManager::PrintObj(rec);
    return true;
}

template <std::size_t N>
std::string text_of(const Text<N>& field) {
    return DataManager::ByteToString_Euckr_lossy(field);
}

// The panels that consume these messages belong to screens this build does not have yet.
void not_shown(std::string_view record, std::string_view panel) {
    spdlog::info("{}: received; {} is not part of this client yet", record, panel);
}

template <Record T>
void decode_for_later(std::span<const uint8_t> body, std::string_view panel) {
    if (decode<T>(body))
        not_shown(T::record_name, panel);
}

// The wallet flows live in the QR panel; the controller hands it their results.
template <Record T>
void to_qr(std::span<const uint8_t> body, login::QrCodemaker* q,
           void (login::QrCodemaker::*recv)(const T&)) {
    auto r = decode<T>(body);
    if (!r)
        return;
    if (q)
        (q->*recv)(*r);
    else
        not_shown(T::record_name, "the wallet QR panel");
}

// The lobby's two messages; without the lobby they are only decoded.
template <Record T>
void to_lobby(std::span<const uint8_t> body, const Ref<Node>& lobby,
              void (BLobbyList::*recv)(const T&)) {
    auto r = decode<T>(body);
    if (!r)
        return;
    if (auto* list = lobby ? lobby->get<BLobbyList>() : nullptr)
        (list->*recv)(*r);
    else
        not_shown(T::record_name, "the lobby's table list");
}

}  // namespace

BBacaraGame* BBacaraGame::Inst(Scene& scene) {
    return find_host_component(instance, scene, kHostName);
}

void BBacaraGame::set_transport(WebGameSocket* transport) {
    if (transport_ && transport_ != transport)
        transport_->set_dispatcher({});
    transport_ = transport;
    if (transport_)
        transport_->set_dispatcher(
            [this](std::span<const uint8_t> body) { ReceiveChannelPacket(body); });
}

login::Myinfo* BBacaraGame::wallet_info() const {
    return &login::WalletLinkData::Inst(scene()).myinfo;
}

void BBacaraGame::start() {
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
    if (!m_BSetDlg)
        if (Node* n = scene().find("PanelSet"))
            m_BSetDlg = Ref<ui::BSetDlg>(n->get<ui::BSetDlg>());

    if (m_objQr)
        m_objQr->set_active(false);
    if (m_objLogInPage)
        m_objLogInPage->set_active(true);

    m_MyInfo.m_iAddTimeOffset = context().clock ? context().clock->local_offset_seconds() : 0.0;

    if (delExchange)
        delExchange->SetInputDelegate([this](Node* obj) { OnClickExchange(obj); });
    if (delSet)
        delSet->SetInputDelegate([this](Node* obj) { OnClickSet(obj); });
    if (m_BSetDlg)
        m_BSetDlg->send_options = [this](const PTC_USEROPTION_SAVE_REQ& r) { SendVX(r); };
    connect_login_page();
    connect_qr_panel();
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
    page->is_logged_in = [this] { return m_MyInfo.m_bLogin; };
    if (!notices_)
        notices_ = &page->notices();
}

void BBacaraGame::connect_qr_panel() {
    login::QrCodemaker* q = qr();
    if (!q)
        return;
    q->host.send = [this](std::span<const uint8_t> body) {
        return transport_ ? transport_->Send(body) : false;
    };
    q->host.GetMyBalance = [this] { GetMyBalance(); };
    q->host.GetMyInventoryList = [this] { GetMyInventoryList(); };
    q->host.GetMyInventory = [this] { GetMyInventory(); };
    q->host.RefreshMoney = [this] { MoneyUIUpdate(); };
    q->host.user = &m_MyInfo;
    if (Node* host = scene().find("_Singleton"))
        if (auto* gate = host->get<login::MetaGateManager>())
            gate->send = [this](std::span<const uint8_t> body) {
                return transport_ ? transport_->Send(body) : false;
            };
}

login::QrCodemaker* BBacaraGame::qr() const {
    return m_objQr ? m_objQr->get<login::QrCodemaker>() : nullptr;
}

void BBacaraGame::on_application_quit() {
    instance.reset();
}

bool BBacaraGame::configure(const nlohmann::json& f, std::string& error) {
    std::string exchange, set, noti, change;
    if (!check_known_fields(f, {"delExchange", "delSet", "m_objInstanceNoti", "m_objPanelChange"},
                            error) ||
        !read_field(f, "delExchange", exchange, error) || !read_field(f, "delSet", set, error) ||
        !read_field(f, "m_objInstanceNoti", noti, error) ||
        !read_field(f, "m_objPanelChange", change, error))
        return false;
    paths_ = {exchange, set, noti, change};
    return true;
}

void BBacaraGame::awake() {
    auto node_at = [&](const std::string& p) { return p.empty() ? nullptr : resolve(p); };
    if (Node* n = node_at(paths_[0]))
        delExchange = Ref<UIButtonDelegate>(n->get<UIButtonDelegate>());
    if (Node* n = node_at(paths_[1]))
        delSet = Ref<UIButtonDelegate>(n->get<UIButtonDelegate>());
    m_objInstanceNoti = Ref<Node>(node_at(paths_[2]));
    m_objPanelChange = Ref<Node>(node_at(paths_[3]));
}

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

void BBacaraGame::ShowRoom(bool bShow) {
    if (panelRoom)
        panelRoom->set_active(bShow);
    if (m_objInstanceNoti)
        m_objInstanceNoti->set_active(!bShow);
    if (auto* sm = ui::BSoundManager::Inst(scene()))
        bShow ? sm->PlayBgmGame() : sm->PlayBgmLobby();
}

void BBacaraGame::ClickRoomItem(const std::string& strRoomNo) {
    unsigned no = 0;
    auto [p, ec] = std::from_chars(strRoomNo.data(), strRoomNo.data() + strRoomNo.size(), no);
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
}

void BBacaraGame::OnClickSet(Node*) {
    if (m_BSetDlg)
        m_BSetDlg->SetShow();
}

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

void BBacaraGame::recv_key(std::span<const uint8_t> body) {
    if (transport_)
        transport_->m_bLogin = true;
    auto rec = decode<PTCONNACCEPT>(body);
    if (!rec)
        return;
    if (transport_)
        transport_->start_scrambling(rec->nPublicKey, rec->nPrivateKey);
    const std::string ip = notices_ ? notices_->GetNoticeIP() : std::string();
    m_MyInfo.m_bLogin = false;
    PTQID_REQ req;
    req.byCode = bp::BCR;
    req.bySubCode = bp::PTC_QID_ASK;
    if (auto st = DataManager::StringToByte_Euckr(ip, req.szIP); st != TextStatus::Ok)
        spdlog::warn("notice address '{}' not sent: {}", ip, to_string(st));
    SendVX(req);
    show_trace("PTC_QID_ASK");
}

void BBacaraGame::recv_qid_result(std::span<const uint8_t> body) {
    auto rec = decode<PTQID_RESULT>(body);
    if (!rec)
        return;
    show_trace("PTS_QID_RESULT");
    show_trace(std::to_string(rec->nResult));
    if (login::QrCodemaker* q = qr())
        q->recvQidResult(*rec);
    else
        not_shown("PTQID_RESULT", "the wallet QR panel");
}

void BBacaraGame::recv_login_result(std::span<const uint8_t> body) {
    if (m_objLogInPage)
        m_objLogInPage->set_active(false);
    if (panelRoom)
        panelRoom->set_active(false);
    show_trace("PTS_LOGIN_RESULT");
    auto rec = decode<PTLOGIN_RESULT>(body);
    if (!rec)
        return;
    m_MyInfo.fMyCurrentGameMoney = 0;
    const std::string nick = text_of(rec->szNickName);
    wallet_info()->strEmail = nick;
    m_MyInfo.m_strID = nick;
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
        set_label("m_labelMoney", "0 BP");
        GetMyInventory();
        return;
    }
    m_MyInfo.m_bLogin = false;
    show_popup(static_cast<int>(Kind::POPUP), text_of(rec->szMsg), 10);
    show_trace(text_of(rec->szMsg));
    show_trace(text_of(rec->szErrMsg));
}

void BBacaraGame::ReceiveChannelPacket(std::span<const uint8_t> body) {
    if (body.empty())
        return;
    const uint8_t code = body[0];
    switch (code) {
        case bp::PTS_LOGIN_ACCEPT:
            recv_key(body);
            break;
        case bp::PTS_QID_RESULT:
            recv_qid_result(body);
            break;
        case bp::PTS_LOGIN_RESULT:
            recv_login_result(body);
            break;
        case bp::PTS_BALANCE_RESULT:
            if (auto r = decode<PTBALANCE_RESULT>(body)) {
                if (r->nResult == 1) {
                    m_MyInfo.fMyCurrentGameMoney = r->nPoint;
                    m_MyInfo.fMyCurrentCoin = r->nBalance;
                    MoneyUIUpdate();
                } else {
                    show_popup(static_cast<int>(Kind::POPUP), text_of(r->szMsg), 10);
                }
            }
            break;
        case bp::PTS_POINTBUY_RESULT:
            to_qr<PTPOINTBUY_RESULT>(body, qr(), &login::QrCodemaker::recvPointBuyResult);
            break;
        case bp::PTS_POINTBUYFINISH_RESULT:
            close_qr_panel();
            to_qr<PTPOINTBUYFINISH_RESULT>(body, qr(),
                                           &login::QrCodemaker::recvPointBuyFinishResult);
            break;
        case bp::PTS_TOKENGAIN_RESULT: {
            close_qr_panel();
            auto r = decode<PTTOKENGAIN_RESULT>(body);
            if (!r)
                break;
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
            break;
        }
        case bp::PTS_SYSMSG_NOTIFY:
            if (auto r = decode<PTSYSMSG_NOTIFY>(body))
                show_popup(static_cast<int>(Kind::POPUPOK), text_of(r->szMsg), 10);
            break;
        case bp::PTS_EVENT230704_ATTEND_RESULT:
            if (auto r = decode<PTEVENT230704_ATTEND_RESULT>(body)) {
                m_MyInfo.fMyCurrentGameMoney = r->nPoint;
                show_popup(static_cast<int>(Kind::POPUP),
                           fmt::format("Welcome to Zelmi Baccarat.\r\n{} BP", r->nEventPoint), 3);
            }
            break;
        case bp::PTS_EVENT2026_POPUP_RESULT:
            if (decode_into(m_eventinfo, body))
                not_shown("PTEVENT2026_POPUP_RESULT", "the event dialog");
            break;
        case bp::PTS_TABLELIST_ONE_RESULT:
            to_lobby<PTTABLE_LIST_INFO>(body, m_LobbyList, &BLobbyList::SetRoomData);
            break;
        case bp::PTS_TABLE_SCOREBOARD_UPDATE:
            to_lobby<PTTABLE_SCOREBOARD_UPDATE>(body, m_LobbyList, &BLobbyList::SetRoomScoreUpData);
            break;
        case bp::PTS_TABLE_IN_RESULT: {
            auto rec = decode<PTTABLE_IN_RESULT>(body);
            if (!rec || rec->nResult != 1)
                break;
            ShowRoom(true);
            m_iOpenTableNo = rec->byTableNo;
            if (BRoom* room = panelRoom ? panelRoom->get<BRoom>() : nullptr)
                room->SetTableNo(rec->byTableNo);
            break;
        }
        case bp::PTS_TABLE_OUT_RESULT: {
            auto rec = decode<PTTABLE_OUT_RESULT>(body);
            BRoom* room = panelRoom ? panelRoom->get<BRoom>() : nullptr;
            if (!rec || rec->nResult != 1 || !room || rec->byTableNo != room->m_iTableNo)
                break;
            room->Leave();
            m_iOpenTableNo = 0;
            // The skin panel shows the current skin again once the shop's skins exist.
            break;
        }
        case bp::PTS_SHOP_INFO_RESULT:
            // Kept for the shop, which reads it when it opens.
            decode_into(m_ItemListinfo, body);
            break;
        case bp::PTS_SHOP_GOODS_BUY_RESULT:
            decode_for_later<PTSHOP_GOODS_BUY_RESULT>(body, "the shop");
            break;
        case bp::PTS_SHOP_INVEN_LIST_RESULT:
            if (decode_into(m_ListInventory, body))
                not_shown("PTSHOP_INVEN_LIST_RESULT", "the skin and inventory panels");
            break;
        case bp::PTC_SHOP_SKIN_USE_RESULT:
            decode<PTSHOP_SKIN_USE_RESULT>(body);
            break;
        case bp::PTS_NFT_ITEM_MINT_QR_RESULT:
            to_qr<PTNFT_ITEM_MINT_QR_RESULT>(body, qr(), &login::QrCodemaker::recvMintQrResult);
            break;
        case bp::PTS_NFT_CHECK_MINT_QR_RESULT:
            close_qr_panel();
            to_qr<PTNFT_CHECK_MINT_QR_RESULT>(body, qr(), &login::QrCodemaker::recvMintCheckResult);
            break;
        case bp::PTS_NFT_LIST_RESULT:
            if (decode_into(m_ListMyNFT, body))
                not_shown("PTNFT_LIST_RESULT", "the NFT list");
            break;
        case bp::PTS_NFT_BURN_QR_RESULT:
            to_qr<PTNFT_BURN_QR_RESULT>(body, qr(), &login::QrCodemaker::recvBurnQrResult);
            break;
        case bp::PTS_NFT_BURN_QR_CHECK_RESULT:
            // The body carries nothing the client reads, so it is not decoded.
            close_qr_panel();
            if (login::QrCodemaker* q = qr())
                q->recvBurnCheckResult(PTNFT_BURN_QR_CHECK_RESULT{});
            else
                GetMyInventory();
            break;
        case bp::PTS_USER_OPTION_GET_RESULT:
            if (auto r = decode<PTS_USEROPTION_GET_RESULT>(body)) {
                if (auto* sm = ui::BSoundManager::Inst(scene())) {
                    sm->SetMusicVolume(static_cast<float>(r->nMusic) / 100.f);
                    sm->SetVoiceVolume(static_cast<float>(r->nVoice) / 100.f);
                    sm->SetEffectVolume(static_cast<float>(r->nSound) / 100.f);
                }
            }
            break;
        case bp::PTS_MARQUEE_NOTIFY:
            decode_for_later<PTS_MARQUEE_NOTIFY_T>(body, "the ticker");
            break;
        case bp::PTS_GAME_BCR_PROTOCOL:
            ReceiveGamePacket(body);
            break;
        case bp::PTS_USER_ERROR:
            decode<PTUSERERROR>(body);
            break;
        case bp::PTS_KEEPALIVE_ASK:
            SendVX(PTKEEPALIVE{});
            break;
        default:
            spdlog::info("{}", code);
            break;
    }
}

namespace {

// A game message for the open table goes to the table screen, which this build lacks.
template <Record T>
void game_message(std::span<const uint8_t> body, int open_table) {
    auto r = decode<T>(body);
    if (!r)
        throw std::runtime_error(
            fmt::format("{}: body of {} bytes is too short", T::record_name, body.size()));
    if (open_table != 0 && r->byTableNo == open_table)
        not_shown(T::record_name, "the table screen");
}

// A game message for the open table goes to the table screen; one for another table is
// dropped.
template <Record T, class Handle>
void to_room(std::span<const uint8_t> body, const Ref<Node>& panel, Handle handle) {
    auto r = decode<T>(body);
    if (!r)
        throw std::runtime_error(
            fmt::format("{}: body of {} bytes is too short", T::record_name, body.size()));
    BRoom* room = panel ? panel->get<BRoom>() : nullptr;
    if (!room)
        throw std::runtime_error(fmt::format("{}: there is no table screen", T::record_name));
    if (r->byTableNo == room->m_iTableNo)
        handle(*room, *r);
}

}  // namespace

void BBacaraGame::ReceiveGamePacket(std::span<const uint8_t> body) {
    try {
        if (body.size() < 2)
            throw std::runtime_error(
                fmt::format("game message of {} bytes has no game code", body.size()));
        switch (body[1]) {
            case bp::PTS_GAME_STATE:
                to_room<PTGAME_STATE>(body, panelRoom, [](BRoom& room, const PTGAME_STATE& r) {
                    room.SetRoomState(r);
                });
                break;
            case bp::PTS_GAME_HISTORY:
                to_room<PTGAME_HISTORY>(body, panelRoom, [](BRoom& room, const PTGAME_HISTORY& r) {
                    room.SetRoomHistory(r);
                });
                break;
            case bp::PTS_GAME_PLAY_SHUFFLE:
                to_room<PTGAME_PLAY_SHUFFLE>(
                    body, panelRoom,
                    [](BRoom& room, const PTGAME_PLAY_SHUFFLE&) { room.SetRoomShuffle(); });
                break;
            case bp::PTS_GAME_PLAY_BET_START:
                to_room<PTGAME_PLAY_BET_START>(
                    body, panelRoom, [](BRoom& room, const PTGAME_PLAY_BET_START& r) {
                        room.SetRoomBetStart(static_cast<float>(r.sRemainTime / 1000.0));
                    });
                break;
            case bp::PTS_GAME_PLAY_BET_END:
                to_room<PTGAME_PLAY_BET_END>(
                    body, panelRoom,
                    [](BRoom& room, const PTGAME_PLAY_BET_END&) { room.SetRoomBetEnd(); });
                break;
            case bp::PTS_GAME_PLAY_START:
                to_room<PTGAME_PLAY_START>(
                    body, panelRoom,
                    [](BRoom& room, const PTGAME_PLAY_START& r) { room.SetRoomGamePlayStart(r); });
                break;
            case bp::PTS_GAME_PLAY_SETTLE:
                to_room<PTGAME_PLAY_SETTLE>(
                    body, panelRoom,
                    [](BRoom& room, const PTGAME_PLAY_SETTLE&) { room.SetRoomGameSettle(); });
                break;
            case bp::PTS_GAME_FINAL_BET_RESULT:
                to_room<PTGAME_PLAY_FINAL_BETRESULT>(
                    body, panelRoom,
                    [](BRoom& room, const PTGAME_PLAY_FINAL_BETRESULT& r) { room.BetResult(r); });
                break;
            case bp::PTS_GAME_ROUND_WIN:
                to_room<PTGAME_ROUND_WIN>(
                    body, panelRoom,
                    [](BRoom& room, const PTGAME_ROUND_WIN& r) { room.recvResultUserList(r); });
                break;
            case bp::PTS_GAME_BET_RESULT:
                to_room<PTGAME_BET_RESULT>(
                    body, panelRoom,
                    [](BRoom& room, const PTGAME_BET_RESULT& r) { room.DoBetResult(r); });
                break;
            case bp::PTS_GAME_BET_ALARM:
                to_room<PTGAME_BET_ALARM>(
                    body, panelRoom,
                    [](BRoom& room, const PTGAME_BET_ALARM& r) { room.DoBetAlarm(r); });
                break;
            case bp::PTS_GAME_BET_CANCEL_RESULT:
                to_room<PTGAME_BET_CANCEL_RESULT>(
                    body, panelRoom, [](BRoom& room, const PTGAME_BET_CANCEL_RESULT& r) {
                        room.DoBetCancelResult(r);
                    });
                break;
            case bp::PTS_GAME_BET_CANCEL_PART_RESULT: {
                // The lobby's money label follows every partial-cancel answer, also one for
                // another table or one that finds no table screen.
                auto r = decode<PTGAME_BET_CANCEL_PART_RESULT>(body);
                if (!r)
                    throw std::runtime_error(
                        fmt::format("PTGAME_BET_CANCEL_PART_RESULT: body of {} bytes is too short",
                                    body.size()));
                BRoom* room = panelRoom ? panelRoom->get<BRoom>() : nullptr;
                if (room && r->byTableNo == room->m_iTableNo)
                    room->recvfBetCancelResult(*r);
                MoneyUIUpdate();
                break;
            }
            case bp::PTS_EVENT_BETMISSION_RESULT:
                game_message<PTGAME_EVENT_BETMISSION_RESULT>(body, m_iOpenTableNo);
                break;
            case bp::PTS_EVENT_INFO_POPUP_RESULT:
                game_message<PTGAME_EVENT_INFO_POPUP_RESULT>(body, m_iOpenTableNo);
                break;
            case bp::PTS_EVENT_INFO_POPUP_RESULT_VER2:
                game_message<PTGAME_EVENT_INFO_POPUP_RESULT_VER2>(body, m_iOpenTableNo);
                break;
            default:
                spdlog::info("{}", body[0]);
                break;
        }
    } catch (const std::exception& e) {
        spdlog::error("{}", e.what());
    }
}

}  // namespace bac::core
