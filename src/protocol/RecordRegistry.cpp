/*
 * Maps the code bytes of a body to its record type through one constant table. find_record reads
 * byte 0, asks has_sub_code whether byte 1 belongs to the key, and scans the table for direction,
 * code and sub code together. The entry's type index then leads visit_record back to the C++ type.
 * find_record_type takes the other way in, from a record's name, and searches AllRecords instead
 * of the table, so it also finds records that have no code. Nothing here changes at run time.
 */
#include "protocol/RecordRegistry.h"

namespace bac {

namespace {

// Builds a table row whose index, name and size all come from T, so they cannot disagree with the
// record. A T that is not in AllRecords stops the build at the static_assert in record_index.
// Because the index is computed at compile time, reordering AllRecords needs no change here.
template <Record T>
constexpr RecordEntry entry(Direction d, uint8_t code, int sub = -1, bool handled = true) {
    return {d, code, sub, record_index<T>(), T::record_name, wire_size_v<T>, handled};
}

constexpr auto S = Direction::FromServer;
constexpr auto C = Direction::FromClient;
// Serves as byte 0 in both directions, unlike R, which opens only client bodies.
constexpr uint8_t G = bp::PTS_GAME_BCR_PROTOCOL;
constexpr uint8_t R = bp::BCR;

// Direction, code and sub code form the key and should be unique, since find_record returns the
// first match and a later duplicate would never be reached. A record type may appear more than
// once: PTBALANCE serves both the balance request and the inventory list request, and PTKEEPALIVE
// both directions. To pass false for handled, a row without a sub code must spell out -1 first.
constexpr RecordEntry kEntries[] = {
    // Server to client, byte 0.
    entry<PTCONNACCEPT>(S, bp::PTS_LOGIN_ACCEPT),
    entry<PTQID_RESULT>(S, bp::PTS_QID_RESULT),
    entry<PTLOGIN_RESULT>(S, bp::PTS_LOGIN_RESULT),
    entry<PTBALANCE_RESULT>(S, bp::PTS_BALANCE_RESULT),
    entry<PTPOINTBUY_RESULT>(S, bp::PTS_POINTBUY_RESULT),
    entry<PTPOINTBUYFINISH_RESULT>(S, bp::PTS_POINTBUYFINISH_RESULT),
    entry<PTTOKENGAIN_RESULT>(S, bp::PTS_TOKENGAIN_RESULT),
    entry<PTBET_EOS_TRANSFER_RESULT>(S, bp::PTS_EOS_TRANSFER_RESULT, -1, false),
    entry<PTSYSMSG_NOTIFY>(S, bp::PTS_SYSMSG_NOTIFY),
    entry<PTEVENT230704_RESULT>(S, bp::PTS_EVENT230704_RESULT, -1, false),
    entry<PTEVENT230704_ATTEND_RESULT>(S, bp::PTS_EVENT230704_ATTEND_RESULT),
    entry<PTEVENT230704_BET_RESULT>(S, bp::PTS_EVENT230704_BET_RESULT, -1, false),
    entry<PTEVENT2026_POPUP_RESULT>(S, bp::PTS_EVENT2026_POPUP_RESULT),
    entry<PTTABLE_LIST_INFO>(S, bp::PTS_TABLELIST_ONE_RESULT),
    entry<PTTABLE_SCOREBOARD_UPDATE>(S, bp::PTS_TABLE_SCOREBOARD_UPDATE),
    entry<PTTABLE_IN_RESULT>(S, bp::PTS_TABLE_IN_RESULT),
    entry<PTTABLE_OUT_RESULT>(S, bp::PTS_TABLE_OUT_RESULT),
    entry<PTSHOP_INFO_RESULT>(S, bp::PTS_SHOP_INFO_RESULT),
    entry<PTSHOP_GOODS_BUY_RESULT>(S, bp::PTS_SHOP_GOODS_BUY_RESULT),
    entry<PTSHOP_INVEN_LIST_RESULT>(S, bp::PTS_SHOP_INVEN_LIST_RESULT),
    entry<PTSHOP_SKIN_USE_RESULT>(S, bp::PTC_SHOP_SKIN_USE_RESULT),
    entry<PTNFT_ITEM_MINT_QR_RESULT>(S, bp::PTS_NFT_ITEM_MINT_QR_RESULT),
    entry<PTNFT_CHECK_MINT_QR_RESULT>(S, bp::PTS_NFT_CHECK_MINT_QR_RESULT),
    entry<PTNFT_LIST_RESULT>(S, bp::PTS_NFT_LIST_RESULT),
    entry<PTNFT_BURN_QR_RESULT>(S, bp::PTS_NFT_BURN_QR_RESULT),
    entry<PTNFT_BURN_QR_CHECK_RESULT>(S, bp::PTS_NFT_BURN_QR_CHECK_RESULT),
    entry<PTS_USEROPTION_GET_RESULT>(S, bp::PTS_USER_OPTION_GET_RESULT),
    entry<PTS_MARQUEE_NOTIFY_T>(S, bp::PTS_MARQUEE_NOTIFY),
    entry<PTBET_RESULT>(S, bp::PTS_BET_RESULT, -1, false),
    entry<PTUSERERROR>(S, bp::PTS_USER_ERROR),
    entry<PTKEEPALIVE>(S, bp::PTS_KEEPALIVE_ASK),
    // Server to client, 208 and game code.
    entry<PTGAME_STATE>(S, G, bp::PTS_GAME_STATE),
    entry<PTGAME_HISTORY>(S, G, bp::PTS_GAME_HISTORY),
    entry<PTGAME_PLAY_SHUFFLE>(S, G, bp::PTS_GAME_PLAY_SHUFFLE),
    entry<PTGAME_PLAY_BET_START>(S, G, bp::PTS_GAME_PLAY_BET_START),
    entry<PTGAME_PLAY_BET_END>(S, G, bp::PTS_GAME_PLAY_BET_END),
    entry<PTGAME_PLAY_START>(S, G, bp::PTS_GAME_PLAY_START),
    entry<PTGAME_PLAY_SETTLE>(S, G, bp::PTS_GAME_PLAY_SETTLE),
    entry<PTGAME_PLAY_FINAL_BETRESULT>(S, G, bp::PTS_GAME_FINAL_BET_RESULT),
    entry<PTGAME_ROUND_WIN>(S, G, bp::PTS_GAME_ROUND_WIN),
    entry<PTGAME_BET_RESULT>(S, G, bp::PTS_GAME_BET_RESULT),
    entry<PTGAME_BET_ALARM>(S, G, bp::PTS_GAME_BET_ALARM),
    entry<PTGAME_BET_CANCEL_RESULT>(S, G, bp::PTS_GAME_BET_CANCEL_RESULT),
    entry<PTGAME_BET_CANCEL_PART_RESULT>(S, G, bp::PTS_GAME_BET_CANCEL_PART_RESULT),
    entry<PTGAME_EVENT_BETMISSION_RESULT>(S, G, bp::PTS_EVENT_BETMISSION_RESULT),
    entry<PTGAME_EVENT_INFO_POPUP_RESULT>(S, G, bp::PTS_EVENT_INFO_POPUP_RESULT),
    entry<PTGAME_EVENT_INFO_POPUP_RESULT_VER2>(S, G, bp::PTS_EVENT_INFO_POPUP_RESULT_VER2),
    // Client to server, 205 and request code.
    entry<PTQID_REQ>(C, R, bp::PTC_QID_ASK),
    entry<PTQRLOGIN_CHECK>(C, R, bp::PTC_QRLOGIN_CHECK_ASK),
    entry<PTBALANCE>(C, R, bp::PTC_BALANCE_ASK),
    entry<PTPOINTBUY>(C, R, bp::PTC_POINTBUY_ASK),
    entry<PTPOINTBUYFINISH>(C, R, bp::PTC_POINTBUYFINISH_ASK),
    entry<PTTOKENGAIN>(C, R, bp::PTC_TOKENGAIN_ASK),
    entry<PTEVENT230704>(C, R, bp::PTC_EVENT230704_ASK, false),
    entry<PTEVENT2026_POPUP_REQ>(C, R, bp::PTC_EVENT2026_POPUP_REQ),
    entry<PTTABLE_IN>(C, R, bp::PTC_TABLE_IN),
    entry<PTTABLE_OUT>(C, R, bp::PTC_TABLE_OUT),
    entry<PTSHOP_GOODS_BUY_REQ>(C, R, bp::PTC_SHOP_GOODS_BUY_REQ),
    entry<PTBALANCE>(C, R, bp::PTC_SHOP_INVEN_LIST_REQ),
    entry<PTSHOP_SKIN_USE_REQ>(C, R, bp::PTC_SHOP_SKIN_USE_REQ),
    entry<PTNFT_ITEM_MINT_QR_REQ>(C, R, bp::PTC_NFT_ITEM_MINT_QR_REQ),
    entry<PTNFT_CHECK_MINT_QR_REQ>(C, R, bp::PTC_NFT_CHECK_MINT_QR_REQ),
    entry<PTNFT_LIST_REQ>(C, R, bp::PTC_NFT_LIST_REQ),
    entry<PTNFT_BURN_QR_REQ>(C, R, bp::PTC_NFT_BURN_QR_REQ),
    entry<PTNFT_BURN_QR_CHECK_REQ>(C, R, bp::PTC_NFT_BURN_QR_CHECK_REQ),
    entry<PTC_USEROPTION_SAVE_REQ>(C, R, bp::PTC_USER_OPTION_SAVE_REQ),
    entry<PTBET>(C, R, bp::PTC_BET, false),
    // Client to server, 208 and game code.
    entry<PTGAME_BET>(C, G, bp::PTC_GAME_BET),
    entry<PTGAME_BET_CANCEL>(C, G, bp::PTC_GAME_BET_CANCEL),
    entry<PTGAME_BET_CANCEL_PART>(C, G, bp::PTC_GAME_BET_CANCEL_PART),
    entry<PTGAME_INFO_POPUP>(C, G, bp::PTC_EVENT_INFO_POPUP_VER2),
    // Client to server, byte 0 alone.
    entry<PTKEEPALIVE>(C, bp::PTC_KEEPALIVE),
};

// 205 needs the direction check because only client bodies carry a request code behind it; 208 has
// a game code from either side. This must agree with the table: a 208 row with sub code -1 could
// never match.
bool has_sub_code(Direction d, uint8_t code) {
    return code == G || (d == C && code == R);
}

}  // namespace

// The pointer refers to the constant table, so it stays valid for the whole run and must not be
// freed. From the client, {205, 178} gives PTTABLE_IN, {254} gives PTKEEPALIVE and {205} alone
// gives nullptr.
const RecordEntry* find_record(Direction direction, std::span<const uint8_t> body) {
    if (body.empty())
        return nullptr;
    const uint8_t code = body[0];
    // Stays -1 for bodies keyed by byte 0 alone, which equals the sub_code of their rows; a real
    // byte 1 is 0 to 255 and cannot be mistaken for it.
    int sub = -1;
    if (has_sub_code(direction, code)) {
        if (body.size() < 2)
            return nullptr;
        sub = body[1];
    }
    for (const RecordEntry& e : kEntries)
        if (e.direction == direction && e.code == code && e.sub_code == sub)
            return &e;
    return nullptr;
}

// Counts through AllRecords in tuple order, so the result equals record_index of the type and can
// be passed to visit_record once -1 is ruled out. The name must match exactly, case included.
int find_record_type(std::string_view name) {
    int found = -1;
    int i = 0;
    for_each_record_type([&]<class T>() {
        if (T::record_name == name)
            found = i;
        // Advances for every type, matching or not, to keep i in step with the tuple position.
        ++i;
    });
    return found;
}

// A view of the constant table in its written order; it copies nothing and does not expire.
std::span<const RecordEntry> record_entries() {
    return kEntries;
}

}  // namespace bac
