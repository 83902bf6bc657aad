/*
 * Defines the fixed-size records for buying shop items, listing and using what is owned, turning
 * items into NFTs and burning them, and showing event results. Identifiers link the steps:
 * nInven_Index from the inventory list goes into the skin and mint requests, szTradeID from the
 * mint answer goes into the mint check, and nTokenID from the NFT list goes into the burn
 * requests. Lists travel as full arrays, so their messages keep one length however many entries
 * are in use. The game-event records open with a code, a game code and a table number instead of a
 * single code or the bp::BCR pair.
 */
#pragma once
// Shop catalogue and purchases, inventory and dealer skins, NFT mint, list and burn, events.

#include <array>
#include <cstdint>

#include "protocol/BetProtocol.h"
#include "transport/CMarshal.h"

namespace bac {

namespace bp = BetProtocol;

// One catalogue slot inside PTSHOP_INFO_RESULT, without a code byte of its own. 4 + 4 + 30 for the
// name + 4 = 42.
struct SHOP_GOODS_INFO {
    int32_t nItemID = 0;
    int32_t nItemPrice = 0;
    Text<bp::DEF_SHOP_GOODSNAME_MAX> szItemName{};
    int32_t nDays = 0;
    BAC_RECORD(SHOP_GOODS_INFO, nItemID, nItemPrice, szItemName, nDays)
};
static_assert(wire_size_v<SHOP_GOODS_INFO> == 42);

struct PTSHOP_INFO_RESULT {
    uint8_t byCode = bp::PTS_SHOP_INFO_RESULT;
    // A signed 32-bit count that nothing here ties to the array, so a loop over items must also
    // stop at the array's size.
    int32_t nGoodsCount = 0;
    std::array<SHOP_GOODS_INFO, bp::DEF_SHOP_GOODS_SLOT_MAX> items{};
    BAC_RECORD(PTSHOP_INFO_RESULT, byCode, nGoodsCount, items)
};
// 1 + 4 + 30 slots * 42 = 1265; unused slots travel too.
static_assert(wire_size_v<PTSHOP_INFO_RESULT> == 1265);

// Names the item and leaves out the price, so the request cannot show which price the buyer saw.
struct PTSHOP_GOODS_BUY_REQ {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_SHOP_GOODS_BUY_REQ;
    int32_t nItemID = 0;
    BAC_RECORD(PTSHOP_GOODS_BUY_REQ, byCode, bySubCode, nItemID)
};
static_assert(wire_size_v<PTSHOP_GOODS_BUY_REQ> == 6);

// Reports a result number without the item ID, so the receiver has to remember what it asked to
// buy.
struct PTSHOP_GOODS_BUY_RESULT {
    uint8_t byCode = bp::PTS_SHOP_GOODS_BUY_RESULT;
    int32_t nResult = 0;
    BAC_RECORD(PTSHOP_GOODS_BUY_RESULT, byCode, nResult)
};
static_assert(wire_size_v<PTSHOP_GOODS_BUY_RESULT> == 5);

// nInven_Index stands for the owned entry and nItemID for the kind of goods. Requests to use or
// mint an entry send the index, so the two must not be mixed up, even though both are plain
// integers.
struct INVEN_ITEM {
    int64_t nInven_Index = 0;
    int32_t nItemID = 0;
    Text<bp::DEF_SHOP_GOODSNAME_MAX> szItemName{};
    int32_t nState = 0;
    int64_t nExpireTime = 0;
    BAC_RECORD(INVEN_ITEM, nInven_Index, nItemID, szItemName, nState, nExpireTime)
};
// 8 + 4 + 30 + 4 + 8 = 54.
static_assert(wire_size_v<INVEN_ITEM> == 54);

struct PTSHOP_INVEN_LIST_RESULT {
    uint8_t byCode = bp::PTS_SHOP_INVEN_LIST_RESULT;
    int32_t nCount = 0;
    std::array<INVEN_ITEM, bp::DEF_SHOP_INVEN_SLOT_MAX> items{};
    BAC_RECORD(PTSHOP_INVEN_LIST_RESULT, byCode, nCount, items)
};
// 1 + 4 + 30 slots * 54 = 1625. As in the catalogue, the count does not shorten the message.
static_assert(wire_size_v<PTSHOP_INVEN_LIST_RESULT> == 1625);

// Sent with request code 183 (use a skin; -1 is the built-in dealer) and 184 (mint as NFT).
struct PTSHOP_SKIN_USE_REQ {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_SHOP_SKIN_USE_REQ;
    int64_t nInven_Index = 0;
    BAC_RECORD(PTSHOP_SKIN_USE_REQ, byCode, bySubCode, nInven_Index)
};
static_assert(wire_size_v<PTSHOP_SKIN_USE_REQ> == 10);

// Does not repeat nInven_Index, so which skin the answer is about has to be known from the
// request.
struct PTSHOP_SKIN_USE_RESULT {
    uint8_t byCode = bp::PTC_SHOP_SKIN_USE_RESULT;
    int32_t nResult = 0;
    BAC_RECORD(PTSHOP_SKIN_USE_RESULT, byCode, nResult)
};
static_assert(wire_size_v<PTSHOP_SKIN_USE_RESULT> == 5);

// Byte for byte the layout of PTSHOP_SKIN_USE_REQ, 2 + 8 = 10, with a different preset sub code.
struct PTNFT_ITEM_MINT_QR_REQ {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_NFT_ITEM_MINT_QR_REQ;
    int64_t nInven_Index = 0;
    BAC_RECORD(PTNFT_ITEM_MINT_QR_REQ, byCode, bySubCode, nInven_Index)
};
static_assert(wire_size_v<PTNFT_ITEM_MINT_QR_REQ> == 10);

// The first answer in the mint exchange. Its szTradeID has the width PTNFT_CHECK_MINT_QR_REQ
// expects, so the ID can be passed on without being cut.
struct PTNFT_ITEM_MINT_QR_RESULT {
    uint8_t byCode = bp::PTS_NFT_ITEM_MINT_QR_RESULT;
    int32_t nResult = 0;
    Text<bp::DEF_TRADEID_MAX> szTradeID{};
    Text<bp::DEF_NFT_IMAGE_HASH_MAX> szImageHash{};
    Text<bp::DEF_NFT_META_HASH_MAX> szMetaHash{};
    Text<bp::DEF_NFT_NAME_MAX> szName{};
    Text<bp::DEF_ERRMSG_MAX> szErrMsg{};
    BAC_RECORD(PTNFT_ITEM_MINT_QR_RESULT, byCode, nResult, szTradeID, szImageHash, szMetaHash,
               szName, szErrMsg)
};
// 1 + 4 + 40 for the trade ID + 100 for the two hashes together + 30 for the name + 50 = 225.
static_assert(wire_size_v<PTNFT_ITEM_MINT_QR_RESULT> == 225);

// Asks about a mint by trade ID, not by inventory index, so it needs the earlier
// PTNFT_ITEM_MINT_QR_RESULT first.
struct PTNFT_CHECK_MINT_QR_REQ {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_NFT_CHECK_MINT_QR_REQ;
    Text<bp::DEF_TRADEID_MAX> szTradeID{};
    BAC_RECORD(PTNFT_CHECK_MINT_QR_REQ, byCode, bySubCode, szTradeID)
};
static_assert(wire_size_v<PTNFT_CHECK_MINT_QR_REQ> == 42);

// Gives a result number and no trade ID, so with several checks open the record itself does not
// say which one it answers.
struct PTNFT_CHECK_MINT_QR_RESULT {
    uint8_t byCode = bp::PTS_NFT_CHECK_MINT_QR_RESULT;
    int32_t nResult = 0;
    BAC_RECORD(PTNFT_CHECK_MINT_QR_RESULT, byCode, nResult)
};
static_assert(wire_size_v<PTNFT_CHECK_MINT_QR_RESULT> == 5);

struct PTNFT_LIST_REQ {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_NFT_LIST_REQ;
    BAC_RECORD(PTNFT_LIST_REQ, byCode, bySubCode)
};
static_assert(wire_size_v<PTNFT_LIST_REQ> == 2);

// One slot of PTNFT_LIST_RESULT. nTokenID is the value that the burn request and the burn check
// send.
struct NFT_INFO {
    int32_t nItemID = 0;
    Text<bp::DEF_NFT_NAME_MAX> szItemName{};
    int64_t nTokenID = 0;
    BAC_RECORD(NFT_INFO, nItemID, szItemName, nTokenID)
};
static_assert(wire_size_v<NFT_INFO> == 42);

struct PTNFT_LIST_RESULT {
    uint8_t byCode = bp::PTS_NFT_LIST_RESULT;
    int32_t nNFTCount = 0;
    // Sized by the inventory constant, so changing DEF_SHOP_INVEN_SLOT_MAX resizes this message
    // and the inventory list together.
    std::array<NFT_INFO, bp::DEF_SHOP_INVEN_SLOT_MAX> items{};
    BAC_RECORD(PTNFT_LIST_RESULT, byCode, nNFTCount, items)
};
// 1 + 4 + 30 * 42 = 1265, the same length as PTSHOP_INFO_RESULT, so length cannot tell the two
// apart.
static_assert(wire_size_v<PTNFT_LIST_RESULT> == 1265);

// Eight bytes of token ID after the two codes. An inventory index would fit here just as well, so
// the compiler will not catch a mix-up.
struct PTNFT_BURN_QR_REQ {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_NFT_BURN_QR_REQ;
    int64_t nTokenID = 0;
    BAC_RECORD(PTNFT_BURN_QR_REQ, byCode, bySubCode, nTokenID)
};
static_assert(wire_size_v<PTNFT_BURN_QR_REQ> == 10);

// Repeats the token ID and adds the item's name, so the answer can be matched and shown without
// the NFT list: 1 + 4 + 8 + 30 + 50 = 93.
struct PTNFT_BURN_QR_RESULT {
    uint8_t byCode = bp::PTS_NFT_BURN_QR_RESULT;
    int32_t nResult = 0;
    int64_t nTokenID = 0;
    Text<bp::DEF_NFT_NAME_MAX> szItemName{};
    Text<bp::DEF_ERRMSG_MAX> szErrMsg{};
    BAC_RECORD(PTNFT_BURN_QR_RESULT, byCode, nResult, nTokenID, szItemName, szErrMsg)
};
static_assert(wire_size_v<PTNFT_BURN_QR_RESULT> == 93);

// Has the layout of PTNFT_BURN_QR_REQ and differs in the sub code, so the same token ID serves
// both steps.
struct PTNFT_BURN_QR_CHECK_REQ {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_NFT_BURN_QR_CHECK_REQ;
    int64_t nTokenID = 0;
    BAC_RECORD(PTNFT_BURN_QR_CHECK_REQ, byCode, bySubCode, nTokenID)
};
static_assert(wire_size_v<PTNFT_BURN_QR_CHECK_REQ> == 10);

// The client acts on the code byte alone; a body of just that byte is normal.
struct PTNFT_BURN_QR_CHECK_RESULT {
    uint8_t byCode = bp::PTS_NFT_BURN_QR_CHECK_RESULT;
    // In a body of one byte this field and szErrMsg are absent; a full record would have 55 bytes.
    int32_t nResult = 0;
    Text<bp::DEF_ERRMSG_MAX> szErrMsg{};
    BAC_RECORD(PTNFT_BURN_QR_CHECK_RESULT, byCode, nResult, szErrMsg)
};
static_assert(wire_size_v<PTNFT_BURN_QR_CHECK_RESULT> == 55);

// Shares its layout with PTEVENT230704_BET_RESULT, 1 + 8 + 8 = 17, and is told apart by the code
// byte.
struct PTEVENT230704_ATTEND_RESULT {
    uint8_t byCode = bp::PTS_EVENT230704_ATTEND_RESULT;
    int64_t nPoint = 0;
    int64_t nEventPoint = 0;
    BAC_RECORD(PTEVENT230704_ATTEND_RESULT, byCode, nPoint, nEventPoint)
};
static_assert(wire_size_v<PTEVENT230704_ATTEND_RESULT> == 17);

// The same two amounts as PTEVENT230704_ATTEND_RESULT behind the three-byte game header: 3 + 8 + 8
// = 19.
struct PTGAME_EVENT_BETMISSION_RESULT {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTS_EVENT_BETMISSION_RESULT;
    uint8_t byTableNo = 0;
    int64_t nPoint = 0;
    int64_t nEventPoint = 0;
    BAC_RECORD(PTGAME_EVENT_BETMISSION_RESULT, byCode, byGameCode, byTableNo, nPoint, nEventPoint)
};
static_assert(wire_size_v<PTGAME_EVENT_BETMISSION_RESULT> == 19);

// A bare game header whose game code selects the popup; its first byte is not bp::BCR as in the
// shop requests.
struct PTGAME_INFO_POPUP {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTC_EVENT_INFO_POPUP_VER2;
    uint8_t byTableNo = 0;
    BAC_RECORD(PTGAME_INFO_POPUP, byCode, byGameCode, byTableNo)
};
static_assert(wire_size_v<PTGAME_INFO_POPUP> == 3);

// The five counts are 16 bits wide here, which is the main difference from the VER2 layout. 3 + 2
// + 8 + 3 * 20 for the IDs + 5 * 2 = 83.
struct PTGAME_EVENT_INFO_POPUP_RESULT {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTS_EVENT_INFO_POPUP_RESULT;
    uint8_t byTableNo = 0;
    int16_t nBetMissionEnable = 0;
    int64_t nBetMissionMoney = 0;
    Text<bp::DEF_USER_ID_MAX> szCWMission_ID_Rank1{};
    Text<bp::DEF_USER_ID_MAX> szCWMission_ID_Rank2{};
    Text<bp::DEF_USER_ID_MAX> szCWMission_ID_Rank3{};
    int16_t nCWMission_Count_Rank1 = 0;
    int16_t nCWMission_Count_Rank2 = 0;
    int16_t nCWMission_Count_Rank3 = 0;
    int16_t nCWMission_Count_My = 0;
    int16_t nCWMission_Count_MyMax = 0;
    BAC_RECORD(PTGAME_EVENT_INFO_POPUP_RESULT, byCode, byGameCode, byTableNo, nBetMissionEnable,
               nBetMissionMoney, szCWMission_ID_Rank1, szCWMission_ID_Rank2, szCWMission_ID_Rank3,
               nCWMission_Count_Rank1, nCWMission_Count_Rank2, nCWMission_Count_Rank3,
               nCWMission_Count_My, nCWMission_Count_MyMax)
};
static_assert(wire_size_v<PTGAME_EVENT_INFO_POPUP_RESULT> == 83);

// Widens the counts to 64 bits and has no nCWMission_Count_MyMax. Up to the end of the third ID
// the layouts agree, then 73 + 4 * 8 = 105. Reading one version as the other would garble the
// counts, so the game code must choose the record.
struct PTGAME_EVENT_INFO_POPUP_RESULT_VER2 {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTS_EVENT_INFO_POPUP_RESULT_VER2;
    uint8_t byTableNo = 0;
    int16_t nBetMissionEnable = 0;
    int64_t nBetMissionMoney = 0;
    Text<bp::DEF_USER_ID_MAX> szCWMission_ID_Rank1{};
    Text<bp::DEF_USER_ID_MAX> szCWMission_ID_Rank2{};
    Text<bp::DEF_USER_ID_MAX> szCWMission_ID_Rank3{};
    int64_t nCWMission_Count_Rank1 = 0;
    int64_t nCWMission_Count_Rank2 = 0;
    int64_t nCWMission_Count_Rank3 = 0;
    int64_t nCWMission_Count_My = 0;
    BAC_RECORD(PTGAME_EVENT_INFO_POPUP_RESULT_VER2, byCode, byGameCode, byTableNo,
               nBetMissionEnable, nBetMissionMoney, szCWMission_ID_Rank1, szCWMission_ID_Rank2,
               szCWMission_ID_Rank3, nCWMission_Count_Rank1, nCWMission_Count_Rank2,
               nCWMission_Count_Rank3, nCWMission_Count_My)
};
static_assert(wire_size_v<PTGAME_EVENT_INFO_POPUP_RESULT_VER2> == 105);

struct PTEVENT2026_POPUP_REQ {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_EVENT2026_POPUP_REQ;
    BAC_RECORD(PTEVENT2026_POPUP_REQ, byCode, bySubCode)
};
static_assert(wire_size_v<PTEVENT2026_POPUP_REQ> == 2);

// One ranking line, used by both lists of PTEVENT2026_POPUP_RESULT: 4 + 20 + 8 = 32.
struct EVENT2026_RANK_INFO {
    int32_t nRank = 0;
    Text<bp::DEF_USER_ID_MAX> szmName{};
    int64_t nValue = 0;
    BAC_RECORD(EVENT2026_RANK_INFO, nRank, szmName, nValue)
};
static_assert(wire_size_v<EVENT2026_RANK_INFO> == 32);

struct PTEVENT2026_POPUP_RESULT {
    uint8_t byCode = bp::PTS_EVENT2026_POPUP_RESULT;
    // Both list lengths are written here as plain numbers, and no count field says how many
    // entries are filled.
    std::array<EVENT2026_RANK_INFO, 20> profit_ranks{};
    std::array<EVENT2026_RANK_INFO, 10> conn_win_ranks{};
    int64_t nMaxMoney = 0;
    int64_t nMaxWin = 0;
    BAC_RECORD(PTEVENT2026_POPUP_RESULT, byCode, profit_ranks, conn_win_ranks, nMaxMoney, nMaxWin)
};
// 1 + (20 + 10) * 32 + 8 + 8 = 977.
static_assert(wire_size_v<PTEVENT2026_POPUP_RESULT> == 977);

// Declared by the protocol; this client neither sends nor handles them.

struct PTEVENT230704 {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_EVENT230704_ASK;
    BAC_RECORD(PTEVENT230704, byCode, bySubCode)
};
static_assert(wire_size_v<PTEVENT230704> == 2);

// Two 32-bit completion values and an amount, 1 + 4 + 4 + 8 = 17. Other event records have that
// length too, so it does not identify the message.
struct PTEVENT230704_RESULT {
    uint8_t byCode = bp::PTS_EVENT230704_RESULT;
    int32_t nIsAttend_Completed = 0;
    int32_t nIsBet_Completed = 0;
    int64_t nBetTodayBetMoney = 0;
    BAC_RECORD(PTEVENT230704_RESULT, byCode, nIsAttend_Completed, nIsBet_Completed,
               nBetTodayBetMoney)
};
static_assert(wire_size_v<PTEVENT230704_RESULT> == 17);

struct PTEVENT230704_BET_RESULT {
    uint8_t byCode = bp::PTS_EVENT230704_BET_RESULT;
    int64_t nPoint = 0;
    int64_t nEventPoint = 0;
    BAC_RECORD(PTEVENT230704_BET_RESULT, byCode, nPoint, nEventPoint)
};
static_assert(wire_size_v<PTEVENT230704_BET_RESULT> == 17);

}  // namespace bac
