#pragma once
// Which record a body holds, by its code bytes and its direction. Byte 0 names the record,
// except 205 bodies (request code in byte 1) and 208 bodies (game code in byte 1). The same
// numbers mean different records in the two directions, so every lookup names one.
//
// Typed access goes through visit_record: the entry's type index is turned back into the record
// type and handed to a generic lambda, f.template operator()<T>().

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "protocol/SessionRecords.h"
#include "protocol/ShopRecords.h"
#include "protocol/TableRecords.h"

namespace bac {

// Every record of the catalogue, element records included.
using AllRecords = std::tuple<
    PTCONNACCEPT, PTKEEPALIVE, PTUSERERROR, PTQID_REQ, PTQID_RESULT, PTQRLOGIN_CHECK,
    PTLOGIN_RESULT, PTBALANCE, PTBALANCE_RESULT, PTPOINTBUY, PTPOINTBUY_RESULT, PTPOINTBUYFINISH,
    PTPOINTBUYFINISH_RESULT, PTTOKENGAIN, PTTOKENGAIN_RESULT, PTSYSMSG_NOTIFY, PTS_MARQUEE_NOTIFY_T,
    PTC_USEROPTION_SAVE_REQ, PTS_USEROPTION_GET_RESULT, PTUSER_INFO, PTUSER_INFO_ASK, PTBET,
    PTBET_RESULT, PTBET_COIN_TRANSFER, PTBET_EOS_TRANSFER, PTBET_EOS_TRANSFER_RESULT, BetResStatus,
    PTTABLE_LIST_INFO, PTTABLE_SCOREBOARD_UPDATE, PTTABLE_IN, PTTABLE_IN_RESULT, PTTABLE_OUT,
    PTTABLE_OUT_RESULT, PTGAME_STATE, PTGAME_HISTORY, PTGAME_PLAY_SHUFFLE, PTGAME_PLAY_BET_START,
    PTGAME_PLAY_BET_END, PTGAME_PLAY_START, PTGAME_PLAY_SETTLE, PTGAME_PLAY_FINAL_BETRESULT,
    PT_ROUND_WINNER, PTGAME_ROUND_WIN, PTGAME_BET, PTGAME_BET_RESULT, PTGAME_BET_CANCEL,
    PTGAME_BET_CANCEL_RESULT, PTGAME_BET_CANCEL_PART, PTGAME_BET_CANCEL_PART_RESULT,
    PTGAME_BET_ALARM, SHOP_GOODS_INFO, PTSHOP_INFO_RESULT, PTSHOP_GOODS_BUY_REQ,
    PTSHOP_GOODS_BUY_RESULT, INVEN_ITEM, PTSHOP_INVEN_LIST_RESULT, PTSHOP_SKIN_USE_REQ,
    PTSHOP_SKIN_USE_RESULT, PTNFT_ITEM_MINT_QR_REQ, PTNFT_ITEM_MINT_QR_RESULT,
    PTNFT_CHECK_MINT_QR_REQ, PTNFT_CHECK_MINT_QR_RESULT, PTNFT_LIST_REQ, NFT_INFO,
    PTNFT_LIST_RESULT, PTNFT_BURN_QR_REQ, PTNFT_BURN_QR_RESULT, PTNFT_BURN_QR_CHECK_REQ,
    PTNFT_BURN_QR_CHECK_RESULT, PTEVENT230704_ATTEND_RESULT, PTGAME_EVENT_BETMISSION_RESULT,
    PTGAME_INFO_POPUP, PTGAME_EVENT_INFO_POPUP_RESULT, PTGAME_EVENT_INFO_POPUP_RESULT_VER2,
    PTEVENT2026_POPUP_REQ, EVENT2026_RANK_INFO, PTEVENT2026_POPUP_RESULT, PTEVENT230704,
    PTEVENT230704_RESULT, PTEVENT230704_BET_RESULT>;

inline constexpr std::size_t kRecordTypeCount = std::tuple_size_v<AllRecords>;

template <class T, std::size_t I = 0>
constexpr std::size_t record_index() {
    static_assert(I < kRecordTypeCount, "not a record of the catalogue");
    if constexpr (std::is_same_v<T, std::tuple_element_t<I, AllRecords>>)
        return I;
    else
        return record_index<T, I + 1>();
}

// Calls f.template operator()<T>() for the record type with that index; false when out of range.
template <class F>
bool visit_record(std::size_t type_index, F&& f) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return ((type_index == I
                     ? (f.template operator()<std::tuple_element_t<I, AllRecords>>(), true)
                     : false) ||
                ...);
    }
    (std::make_index_sequence<kRecordTypeCount>{});
}

// Calls f.template operator()<T>() for every record type.
template <class F>
void for_each_record_type(F&& f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f.template operator()<std::tuple_element_t<I, AllRecords>>(), ...);
    }
    (std::make_index_sequence<kRecordTypeCount>{});
}

enum class Direction { FromServer, FromClient };

struct RecordEntry {
    Direction direction;
    uint8_t code;  // byte 0
    int sub_code;  // byte 1 for 205 and 208 bodies, else -1
    std::size_t type_index;
    std::string_view name;
    std::size_t size;
    bool client_handles;  // false for the codes the client declares but ignores
};

// The entry of the record a body holds, or nullptr for an unknown code (or an empty body, or a
// 205/208 body without its second byte). The size of the body is not checked here.
const RecordEntry* find_record(Direction direction, std::span<const uint8_t> body);

// The record type of that name (any record of the catalogue), or -1.
int find_record_type(std::string_view name);

std::span<const RecordEntry> record_entries();

}  // namespace bac
