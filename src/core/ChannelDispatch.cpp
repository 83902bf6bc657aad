// The controller's two dispatch tables: one row per message code of the channel (the first byte
// of a body) and of the game messages (the second byte of a PTS_GAME_BCR_PROTOCOL body). A row
// names the record, the handler and where the record goes; decoding, the dump of the record and
// the log of a short body are written once, in the route templates below.

#include <array>
#include <functional>

#include <fmt/format.h>

#include "core/BBacaraGame.h"
#include "lobby/BLobbyList.h"
#include "login/QrCodemaker.h"
#include "platform/Node.h"
#include "table/BRoom.h"
#include "transport/DataManager.h"

namespace bac::core {

namespace bp = BetProtocol;
using Body = std::span<const uint8_t>;
using Handler = void (*)(BBacaraGame&, Body);

namespace {

struct Row {
    uint8_t code;
    Handler handle;
};

// Codes index the table directly: a body finds its handler without a search.
template <std::size_t N>
std::array<Handler, 256> index_rows(const std::array<Row, N>& rows) {
    std::array<Handler, 256> by_code{};
    for (const Row& r : rows)
        by_code[r.code] = r.handle;
    return by_code;
}

// The phase messages whose handler takes the record's time or nothing of it.
void shuffle(BRoom& room, const PTGAME_PLAY_SHUFFLE&) {
    room.SetRoomShuffle();
}
void bet_start(BRoom& room, const PTGAME_PLAY_BET_START& r) {
    room.SetRoomBetStart(static_cast<float>(r.sRemainTime / 1000.0));
}
void bet_end(BRoom& room, const PTGAME_PLAY_BET_END&) {
    room.SetRoomBetEnd();
}
void settle(BRoom& room, const PTGAME_PLAY_SETTLE&) {
    room.SetRoomGameSettle();
}

}  // namespace

// Routes of the channel rows.

template <Record T, auto On>
void BBacaraGame::to_self(BBacaraGame& g, Body body) {
    if (auto r = decode<T>(body))
        std::invoke(On, g, *r);
}

template <Record T>
void BBacaraGame::dump_only(BBacaraGame&, Body body) {
    decode<T>(body);
}

template <auto Kept>
void BBacaraGame::keep(BBacaraGame& g, Body body) {
    auto& rec = g.*Kept;
    if (CMarshal::getClassFromByte(rec, body))
        DataManager::PrintObj(rec);
}

template <auto Kept, auto Then>
void BBacaraGame::keep_then(BBacaraGame& g, Body body) {
    auto& rec = g.*Kept;
    if (!CMarshal::getClassFromByte(rec, body))
        return;
    DataManager::PrintObj(rec);
    std::invoke(Then, g);
}

template <Record T, auto Recv, bool CloseFirst>
void BBacaraGame::to_qr(BBacaraGame& g, Body body) {
    // The wallet's closing answers take the QR panel down even when their body is short.
    if (CloseFirst)
        g.close_qr_panel();
    auto r = decode<T>(body);
    if (!r)
        return;
    if (login::QrCodemaker* q = g.qr())
        std::invoke(Recv, *q, *r);
    else
        spdlog::debug("{}: the scene has no wallet QR panel", T::record_name);
}

template <Record T, auto Recv>
void BBacaraGame::to_lobby(BBacaraGame& g, Body body) {
    auto r = decode<T>(body);
    if (!r)
        return;
    if (auto* list = g.m_LobbyList ? g.m_LobbyList->get<BLobbyList>() : nullptr)
        std::invoke(Recv, *list, *r);
    else
        spdlog::debug("{}: the scene has no lobby", T::record_name);
}

// Routes of the game rows: a fault is thrown and logged once by ReceiveGamePacket.

template <Record T>
T BBacaraGame::decode_game(Body body) {
    auto r = decode<T>(body);
    if (!r)
        throw std::runtime_error(
            fmt::format("{}: body of {} bytes is too short", T::record_name, body.size()));
    return *r;
}

BRoom* BBacaraGame::open_room(int table_no) const {
    BRoom* room = panelRoom ? panelRoom->get<BRoom>() : nullptr;
    // Once the table is left, what the server still sends for it goes nowhere: the hidden
    // screen must not count down or play in the lobby.
    if (!room || m_iOpenTableNo == 0 || table_no != room->m_iTableNo)
        return nullptr;
    return room;
}

template <Record T, auto Recv>
void BBacaraGame::to_room(BBacaraGame& g, Body body) {
    const T r = decode_game<T>(body);
    if (!g.panelRoom || !g.panelRoom->get<BRoom>())
        throw std::runtime_error(fmt::format("{}: there is no table screen", T::record_name));
    if (BRoom* room = g.open_room(r.byTableNo))
        std::invoke(Recv, *room, r);
}

void BBacaraGame::ReceiveChannelPacket(Body body) {
    if (body.empty())
        return;
    using G = BBacaraGame;
    using Q = login::QrCodemaker;
    static const std::array<Handler, 256> table = index_rows(std::array{
        Row{bp::PTS_LOGIN_ACCEPT, [](G& g, Body b) { g.recv_key(b); }},
        Row{bp::PTS_QID_RESULT, &to_self<PTQID_RESULT, &G::recv_qid_result>},
        Row{bp::PTS_LOGIN_RESULT, [](G& g, Body b) { g.recv_login_result(b); }},
        Row{bp::PTS_BALANCE_RESULT, &to_self<PTBALANCE_RESULT, &G::recv_balance>},
        Row{bp::PTS_POINTBUY_RESULT, &to_qr<PTPOINTBUY_RESULT, &Q::recvPointBuyResult>},
        Row{bp::PTS_POINTBUYFINISH_RESULT,
            &to_qr<PTPOINTBUYFINISH_RESULT, &Q::recvPointBuyFinishResult, true>},
        Row{bp::PTS_TOKENGAIN_RESULT, [](G& g, Body b) { g.recv_token_gain(b); }},
        Row{bp::PTS_SYSMSG_NOTIFY, &to_self<PTSYSMSG_NOTIFY, &G::recv_system_message>},
        Row{bp::PTS_EVENT230704_ATTEND_RESULT,
            &to_self<PTEVENT230704_ATTEND_RESULT, &G::recv_attendance>},
        Row{bp::PTS_EVENT2026_POPUP_RESULT, &keep_then<&G::m_eventinfo, &G::recv_event_ranking>},
        Row{bp::PTS_TABLELIST_ONE_RESULT, &to_lobby<PTTABLE_LIST_INFO, &BLobbyList::SetRoomData>},
        Row{bp::PTS_TABLE_SCOREBOARD_UPDATE,
            &to_lobby<PTTABLE_SCOREBOARD_UPDATE, &BLobbyList::SetRoomScoreUpData>},
        Row{bp::PTS_TABLE_IN_RESULT, &to_self<PTTABLE_IN_RESULT, &G::recv_table_in>},
        Row{bp::PTS_TABLE_OUT_RESULT, [](G& g, Body b) { g.recv_table_out(b); }},
        // Kept for the shop, the skin panel, the inventory and the NFT list, which read them when
        // they open; an open list and the lobby's dealer follow a new one at once.
        Row{bp::PTS_SHOP_INFO_RESULT, &keep<&G::m_ItemListinfo>},
        Row{bp::PTS_SHOP_GOODS_BUY_RESULT, &to_self<PTSHOP_GOODS_BUY_RESULT, &G::recv_buy_result>},
        Row{bp::PTS_SHOP_INVEN_LIST_RESULT,
            &keep_then<&G::m_ListInventory, &G::inventory_arrived>},
        // The new state of the skins comes with the inventory list that follows.
        Row{bp::PTC_SHOP_SKIN_USE_RESULT, &dump_only<PTSHOP_SKIN_USE_RESULT>},
        Row{bp::PTS_NFT_ITEM_MINT_QR_RESULT,
            [](G& g, Body b) {
                g.hide_mint_request();
                to_qr<PTNFT_ITEM_MINT_QR_RESULT, &Q::recvMintQrResult>(g, b);
            }},
        Row{bp::PTS_NFT_CHECK_MINT_QR_RESULT,
            &to_qr<PTNFT_CHECK_MINT_QR_RESULT, &Q::recvMintCheckResult, true>},
        Row{bp::PTS_NFT_LIST_RESULT, &keep_then<&G::m_ListMyNFT, &G::nfts_arrived>},
        Row{bp::PTS_NFT_BURN_QR_RESULT, &to_qr<PTNFT_BURN_QR_RESULT, &Q::recvBurnQrResult>},
        Row{bp::PTS_NFT_BURN_QR_CHECK_RESULT, [](G& g, Body) { g.recv_burn_check(); }},
        Row{bp::PTS_USER_OPTION_GET_RESULT,
            &to_self<PTS_USEROPTION_GET_RESULT, &G::recv_user_options>},
        Row{bp::PTS_MARQUEE_NOTIFY, &to_self<PTS_MARQUEE_NOTIFY_T, &G::recv_marquee>},
        Row{bp::PTS_GAME_BCR_PROTOCOL, [](G& g, Body b) { g.ReceiveGamePacket(b); }},
        Row{bp::PTS_USER_ERROR, &dump_only<PTUSERERROR>},
        Row{bp::PTS_KEEPALIVE_ASK, [](G& g, Body) { g.SendVX(PTKEEPALIVE{}); }},
    });
    if (Handler h = table[body[0]])
        h(*this, body);
    else
        spdlog::info("{}", body[0]);
}

void BBacaraGame::ReceiveGamePacket(Body body) {
    using G = BBacaraGame;
    static const std::array<Handler, 256> table = index_rows(std::array{
        Row{bp::PTS_GAME_STATE, &to_room<PTGAME_STATE, &BRoom::SetRoomState>},
        Row{bp::PTS_GAME_HISTORY, &to_room<PTGAME_HISTORY, &BRoom::SetRoomHistory>},
        Row{bp::PTS_GAME_PLAY_SHUFFLE, &to_room<PTGAME_PLAY_SHUFFLE, &shuffle>},
        Row{bp::PTS_GAME_PLAY_BET_START, &to_room<PTGAME_PLAY_BET_START, &bet_start>},
        Row{bp::PTS_GAME_PLAY_BET_END, &to_room<PTGAME_PLAY_BET_END, &bet_end>},
        Row{bp::PTS_GAME_PLAY_START, &to_room<PTGAME_PLAY_START, &BRoom::SetRoomGamePlayStart>},
        Row{bp::PTS_GAME_PLAY_SETTLE, &to_room<PTGAME_PLAY_SETTLE, &settle>},
        Row{bp::PTS_GAME_FINAL_BET_RESULT,
            &to_room<PTGAME_PLAY_FINAL_BETRESULT, &BRoom::BetResult>},
        Row{bp::PTS_GAME_ROUND_WIN, &to_room<PTGAME_ROUND_WIN, &BRoom::recvResultUserList>},
        Row{bp::PTS_GAME_BET_RESULT, &to_room<PTGAME_BET_RESULT, &BRoom::DoBetResult>},
        Row{bp::PTS_GAME_BET_ALARM, &to_room<PTGAME_BET_ALARM, &BRoom::DoBetAlarm>},
        Row{bp::PTS_GAME_BET_CANCEL_RESULT,
            &to_room<PTGAME_BET_CANCEL_RESULT, &BRoom::DoBetCancelResult>},
        Row{bp::PTS_GAME_BET_CANCEL_PART_RESULT, [](G& g, Body b) { g.recv_part_cancel(b); }},
        Row{bp::PTS_EVENT_BETMISSION_RESULT,
            &to_room<PTGAME_EVENT_BETMISSION_RESULT, &BRoom::recvEventBetMission>},
        Row{bp::PTS_EVENT_INFO_POPUP_RESULT,
            &to_room<PTGAME_EVENT_INFO_POPUP_RESULT, &BRoom::recvEventDlg>},
        Row{bp::PTS_EVENT_INFO_POPUP_RESULT_VER2,
            &to_room<PTGAME_EVENT_INFO_POPUP_RESULT_VER2, &BRoom::recvEventDlg2>},
    });
    try {
        if (body.size() < 2)
            throw std::runtime_error(
                fmt::format("game message of {} bytes has no game code", body.size()));
        if (Handler h = table[body[1]])
            h(*this, body);
        else
            spdlog::info("{}", body[0]);
    } catch (const std::exception& e) {
        spdlog::error("{}", e.what());
    }
}

void BBacaraGame::recv_part_cancel(Body body) {
    // The lobby's money label follows every partial-cancel answer, also one for another table
    // or one that finds no table screen.
    const auto r = decode_game<PTGAME_BET_CANCEL_PART_RESULT>(body);
    if (BRoom* room = open_room(r.byTableNo))
        room->recvfBetCancelResult(r);
    MoneyUIUpdate();
}

}  // namespace bac::core
