/*
 * Defines fixed-size records for connecting, logging in, moving points and balances, notices and
 * sound options, followed by older bet and transfer layouts. Requests such as PTBALANCE open with
 * bp::BCR and a sub code, while answers such as PTBALANCE_RESULT have their own code in the first
 * byte. The checked sizes count the fields back to back, without the padding a compiler may add in
 * memory. Text widths come from BetProtocol, so changing a constant there makes the checks here
 * fail until the sizes are worked out again.
 */
#pragma once
// Handshake, login, balance, exchange, keepalive, system and ticker messages, sound settings.
// Code bytes are preset where a record travels under one code only; the others are set by the
// sender. Each layout's byte count is checked right after it.

#include <array>
#include <cstdint>

#include "protocol/BetProtocol.h"
#include "transport/CMarshal.h"

namespace bac {

namespace bp = BetProtocol;

struct PTCONNACCEPT {
    uint8_t nCode = bp::PTS_LOGIN_ACCEPT;
    int64_t nPublicKey = 0;
    int64_t nPrivateKey = 0;
    // Holds member names as text, which the compiler does not compare with the members, so a
    // rename must be carried over by hand. Being static, the list adds nothing to the 1 + 8 + 8 =
    // 17 bytes.
    static constexpr std::string_view secret_fields[] = {"nPublicKey", "nPrivateKey"};
    BAC_RECORD(PTCONNACCEPT, nCode, nPublicKey, nPrivateKey)
};
static_assert(wire_size_v<PTCONNACCEPT> == 17);

// A lone code byte, without the bp::BCR and sub code pair that opens PTBALANCE.
struct PTKEEPALIVE {
    uint8_t byCode = bp::PTC_KEEPALIVE;
    BAC_RECORD(PTKEEPALIVE, byCode)
};
static_assert(wire_size_v<PTKEEPALIVE> == 1);

struct PTUSERERROR {
    uint8_t byCode = bp::PTS_USER_ERROR;
    int32_t nErrorCode = 0;
    BAC_RECORD(PTUSERERROR, byCode, nErrorCode)
};
// 1 + 4 = 5: the error code directly follows the code byte, whereas in memory it would normally be
// aligned to offset 4.
static_assert(wire_size_v<PTUSERERROR> == 5);

struct PTQID_REQ {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_QID_ASK;
    // A Text takes its full width on the wire however short its content is, here 2 + 20 = 22 bytes
    // with the codes.
    Text<20> szIP{};
    BAC_RECORD(PTQID_REQ, byCode, bySubCode, szIP)
};
static_assert(wire_size_v<PTQID_REQ> == 22);

// szQID has the same width as in PTQRLOGIN_CHECK, so an ID received here fits that request
// unchanged.
struct PTQID_RESULT {
    uint8_t byCode = bp::PTS_QID_RESULT;
    int32_t nResult = 0;
    Text<bp::DEF_QID_MAX> szQID{};
    Text<bp::DEF_MSG_MAX> szMsg{};
    Text<bp::DEF_ERRMSG_MAX> szErrMsg{};
    BAC_RECORD(PTQID_RESULT, byCode, nResult, szQID, szMsg, szErrMsg)
};
// 1 + 4 + 40 for the ID + 50 + 50 for the two messages = 145.
static_assert(wire_size_v<PTQID_RESULT> == 145);

// Returns to the server an ID of the kind PTQID_RESULT delivers; 2 + 40 = 42 bytes.
struct PTQRLOGIN_CHECK {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_QRLOGIN_CHECK_ASK;
    Text<bp::DEF_QID_MAX> szQID{};
    BAC_RECORD(PTQRLOGIN_CHECK, byCode, bySubCode, szQID)
};
static_assert(wire_size_v<PTQRLOGIN_CHECK> == 42);

struct PTLOGIN_RESULT {
    uint8_t byCode = bp::PTS_LOGIN_RESULT;
    int32_t nResult = 0;
    int64_t nPoint = 0;
    Text<bp::DEF_NICKNAME_MAX> szNickName{};
    Text<bp::DEF_MSG_MAX> szMsg{};
    Text<bp::DEF_ERRMSG_MAX> szErrMsg{};
    BAC_RECORD(PTLOGIN_RESULT, byCode, nResult, nPoint, szNickName, szMsg, szErrMsg)
};
// 1 + 4 + 8 + 20 for the nickname + 50 + 50 = 133.
static_assert(wire_size_v<PTLOGIN_RESULT> == 133);

// Also the layout of the inventory-list (182) and NFT-list (186) requests.
struct PTBALANCE {
    uint8_t byCode = bp::BCR;
    // Preset for the balance request; a sender that uses this layout for another request has to
    // overwrite this byte.
    uint8_t bySubCode = bp::PTC_BALANCE_ASK;
    BAC_RECORD(PTBALANCE, byCode, bySubCode)
};
static_assert(wire_size_v<PTBALANCE> == 2);

// nPoint and nBalance are both eight bytes wide, so swapping them would keep the size at 121 and
// pass the check. Their order has to be guarded by hand.
struct PTBALANCE_RESULT {
    uint8_t byCode = bp::PTS_BALANCE_RESULT;
    int32_t nResult = 0;
    int64_t nPoint = 0;
    int64_t nBalance = 0;
    Text<bp::DEF_MSG_MAX> szMsg{};
    Text<bp::DEF_ERRMSG_MAX> szErrMsg{};
    BAC_RECORD(PTBALANCE_RESULT, byCode, nResult, nPoint, nBalance, szMsg, szErrMsg)
};
static_assert(wire_size_v<PTBALANCE_RESULT> == 121);

// Same fields and size as PTTOKENGAIN; the sub code is what tells the two requests apart.
struct PTPOINTBUY {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_POINTBUY_ASK;
    int64_t nAmountIn = 0;
    int64_t nAmountOut = 0;
    BAC_RECORD(PTPOINTBUY, byCode, bySubCode, nAmountIn, nAmountOut)
};
static_assert(wire_size_v<PTPOINTBUY> == 18);

// Brings the szTradeID that PTPOINTBUYFINISH has room to send back, so both must keep the width
// DEF_TRADEID_MAX.
struct PTPOINTBUY_RESULT {
    uint8_t byCode = bp::PTS_POINTBUY_RESULT;
    int32_t nResult = 0;
    Text<bp::DEF_TRADEID_MAX> szTradeID{};
    int64_t nAmountIn = 0;
    int64_t nAmountOut = 0;
    int64_t nBalance = 0;
    Text<bp::DEF_MSG_MAX> szMsg{};
    Text<bp::DEF_ERRMSG_MAX> szErrMsg{};
    BAC_RECORD(PTPOINTBUY_RESULT, byCode, nResult, szTradeID, nAmountIn, nAmountOut, nBalance,
               szMsg, szErrMsg)
};
// 1 + 4 + 40 for the trade ID + 3 * 8 for the amounts + 50 + 50 = 169.
static_assert(wire_size_v<PTPOINTBUY_RESULT> == 169);

// Identifies the purchase by its trade ID alone and repeats neither amount.
struct PTPOINTBUYFINISH {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_POINTBUYFINISH_ASK;
    Text<bp::DEF_TRADEID_MAX> szTradeID{};
    BAC_RECORD(PTPOINTBUYFINISH, byCode, bySubCode, szTradeID)
};
static_assert(wire_size_v<PTPOINTBUYFINISH> == 42);

// Carries no message texts, unlike PTPOINTBUY_RESULT, so a failure has nResult alone to explain
// it: 1 + 4 + 3 * 8 = 29.
struct PTPOINTBUYFINISH_RESULT {
    uint8_t byCode = bp::PTS_POINTBUYFINISH_RESULT;
    int32_t nResult = 0;
    int64_t nAlterPoint = 0;
    int64_t nPoint = 0;
    int64_t nBalance = 0;
    BAC_RECORD(PTPOINTBUYFINISH_RESULT, byCode, nResult, nAlterPoint, nPoint, nBalance)
};
static_assert(wire_size_v<PTPOINTBUYFINISH_RESULT> == 29);

struct PTTOKENGAIN {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_TOKENGAIN_ASK;
    int64_t nAmountIn = 0;
    int64_t nAmountOut = 0;
    BAC_RECORD(PTTOKENGAIN, byCode, bySubCode, nAmountIn, nAmountOut)
};
static_assert(wire_size_v<PTTOKENGAIN> == 18);

// Has the layout of PTBALANCE_RESULT, also 121 bytes, so a receiver must go by the code byte and
// not by the length. There is no trade ID, and hence no counterpart here to PTPOINTBUYFINISH.
struct PTTOKENGAIN_RESULT {
    uint8_t byCode = bp::PTS_TOKENGAIN_RESULT;
    int32_t nResult = 0;
    int64_t nPoint = 0;
    int64_t nBalance = 0;
    Text<bp::DEF_MSG_MAX> szMsg{};
    Text<bp::DEF_ERRMSG_MAX> szErrMsg{};
    BAC_RECORD(PTTOKENGAIN_RESULT, byCode, nResult, nPoint, nBalance, szMsg, szErrMsg)
};
static_assert(wire_size_v<PTTOKENGAIN_RESULT> == 121);

// Two 32-bit numbers come before the text: 1 + 4 + 4 + 50 = 59.
struct PTSYSMSG_NOTIFY {
    uint8_t byCode = bp::PTS_SYSMSG_NOTIFY;
    int32_t nMsgType = 0;
    int32_t nSubData = 0;
    Text<bp::DEF_MSG_MAX> szMsg{};
    BAC_RECORD(PTSYSMSG_NOTIFY, byCode, nMsgType, nSubData, szMsg)
};
static_assert(wire_size_v<PTSYSMSG_NOTIFY> == 59);

struct PTS_MARQUEE_NOTIFY_T {
    uint8_t byCode = bp::PTS_MARQUEE_NOTIFY;
    // 16 bits wide, not 32 like nMsgType above; widening it would shift the text by two bytes.
    int16_t type = 0;
    Text<200> szMessage{};
    BAC_RECORD(PTS_MARQUEE_NOTIFY_T, byCode, type, szMessage)
};
static_assert(wire_size_v<PTS_MARQUEE_NOTIFY_T> == 203);

// The three settings keep the order music, voice, sound in the saved and the fetched record alike.
struct PTC_USEROPTION_SAVE_REQ {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_USER_OPTION_SAVE_REQ;
    int16_t nMusic = 0;
    int16_t nVoice = 0;
    int16_t nSound = 0;
    BAC_RECORD(PTC_USEROPTION_SAVE_REQ, byCode, bySubCode, nMusic, nVoice, nSound)
};
static_assert(wire_size_v<PTC_USEROPTION_SAVE_REQ> == 8);

struct PTS_USEROPTION_GET_RESULT {
    uint8_t byCode = bp::PTS_USER_OPTION_GET_RESULT;
    int16_t nMusic = 0;
    int16_t nVoice = 0;
    int16_t nSound = 0;
    BAC_RECORD(PTS_USEROPTION_GET_RESULT, byCode, nMusic, nVoice, nSound)
};
// One byte shorter than the save request, as there is no sub code: 1 + 3 * 2 = 7.
static_assert(wire_size_v<PTS_USEROPTION_GET_RESULT> == 7);

// Declared by the protocol; this client neither sends nor handles them.

struct PTUSER_INFO {
    // Zero is a placeholder, not a preset code; the same goes for both code bytes of
    // PTUSER_INFO_ASK.
    uint8_t byCode = 0;
    int64_t nPoint = 0;
    Text<bp::DEF_TOKEN_MAX> szToken{};
    BAC_RECORD(PTUSER_INFO, byCode, nPoint, szToken)
};
static_assert(wire_size_v<PTUSER_INFO> == 25);

struct PTUSER_INFO_ASK {
    uint8_t byCode = 0;
    uint8_t bySubCode = 0;
    BAC_RECORD(PTUSER_INFO_ASK, byCode, bySubCode)
};
static_assert(wire_size_v<PTUSER_INFO_ASK> == 2);

// The bet groups are separate named fields on the wire, not an array.
struct PTBET {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_BET;
    int32_t nBetCount = 0;
    int64_t nEOS = 0;
    int32_t fTotalRate = 0;
// Pastes k onto the member names, so 0 declares nBetGameIndex0, nSide0, fDR0 and fBasePoint0. The
// argument has to be a plain digit for the names to match those listed in BAC_RECORD.
#define BAC_PTBET_GROUP(k)        \
    int64_t nBetGameIndex##k = 0; \
    int32_t nSide##k = 0;         \
    int32_t fDR##k = 0;           \
    int32_t fBasePoint##k = 0;
    BAC_PTBET_GROUP(0)
    BAC_PTBET_GROUP(1)
    BAC_PTBET_GROUP(2)
    BAC_PTBET_GROUP(3)
    BAC_PTBET_GROUP(4)
    BAC_PTBET_GROUP(5)
    BAC_PTBET_GROUP(6)
    BAC_PTBET_GROUP(7)
    BAC_PTBET_GROUP(8)
    BAC_PTBET_GROUP(9)
#undef BAC_PTBET_GROUP
    BAC_RECORD(PTBET, byCode, bySubCode, nBetCount, nEOS, fTotalRate, nBetGameIndex0, nSide0, fDR0,
               fBasePoint0, nBetGameIndex1, nSide1, fDR1, fBasePoint1, nBetGameIndex2, nSide2, fDR2,
               fBasePoint2, nBetGameIndex3, nSide3, fDR3, fBasePoint3, nBetGameIndex4, nSide4, fDR4,
               fBasePoint4, nBetGameIndex5, nSide5, fDR5, fBasePoint5, nBetGameIndex6, nSide6, fDR6,
               fBasePoint6, nBetGameIndex7, nSide7, fDR7, fBasePoint7, nBetGameIndex8, nSide8, fDR8,
               fBasePoint8, nBetGameIndex9, nSide9, fDR9, fBasePoint9)
};
// 18 bytes before the groups, then ten groups of 8 + 4 + 4 + 4 = 20, gives 218. The size stays the
// same whatever nBetCount holds.
static_assert(wire_size_v<PTBET> == 218);

struct PTBET_RESULT {
    uint8_t byCode = bp::PTS_BET_RESULT;
    // Stands apart from nResult0 to nResult9, which belong to the single groups.
    int32_t nResult = 0;
    int32_t nBetCount = 0;
// Groups here are 8 + 4 = 12 bytes and follow the same digit pasting as in PTBET.
#define BAC_PTBET_RESULT_GROUP(k) \
    int64_t nBetGameIndex##k = 0; \
    int32_t nResult##k = 0;
    BAC_PTBET_RESULT_GROUP(0)
    BAC_PTBET_RESULT_GROUP(1)
    BAC_PTBET_RESULT_GROUP(2)
    BAC_PTBET_RESULT_GROUP(3)
    BAC_PTBET_RESULT_GROUP(4)
    BAC_PTBET_RESULT_GROUP(5)
    BAC_PTBET_RESULT_GROUP(6)
    BAC_PTBET_RESULT_GROUP(7)
    BAC_PTBET_RESULT_GROUP(8)
    BAC_PTBET_RESULT_GROUP(9)
#undef BAC_PTBET_RESULT_GROUP
    Text<20> szAdminAccount{};
    Text<bp::DEF_BET_HASH_MAX> szHash{};
    int64_t nUserBetID = 0;
    Text<bp::DEF_MSG_MAX> szMsg{};
    BAC_RECORD(PTBET_RESULT, byCode, nResult, nBetCount, nBetGameIndex0, nResult0, nBetGameIndex1,
               nResult1, nBetGameIndex2, nResult2, nBetGameIndex3, nResult3, nBetGameIndex4,
               nResult4, nBetGameIndex5, nResult5, nBetGameIndex6, nResult6, nBetGameIndex7,
               nResult7, nBetGameIndex8, nResult8, nBetGameIndex9, nResult9, szAdminAccount, szHash,
               nUserBetID, szMsg)
};
// 9 + 10 * 12 + 20 + 64 for the hash + 8 + 50 = 271.
static_assert(wire_size_v<PTBET_RESULT> == 271);

struct PTBET_COIN_TRANSFER {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_COIN_TRANSFER;
    Text<bp::DEF_TRXID_MAX> szTrxId{};
    BAC_RECORD(PTBET_COIN_TRANSFER, byCode, bySubCode, szTrxId)
};
static_assert(wire_size_v<PTBET_COIN_TRANSFER> == 102);

// Adds an account and two unsigned block numbers to the transaction ID of PTBET_COIN_TRANSFER: 2 +
// 20 + 100 + 2 + 4 = 128.
struct PTBET_EOS_TRANSFER {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_EOS_TRANSFER;
    Text<20> szEosAccount{};
    Text<bp::DEF_TRXID_MAX> szTrxId{};
    uint16_t usBlockNum = 0;
    uint32_t uiBlockPrefix = 0;
    BAC_RECORD(PTBET_EOS_TRANSFER, byCode, bySubCode, szEosAccount, szTrxId, usBlockNum,
               uiBlockPrefix)
};
static_assert(wire_size_v<PTBET_EOS_TRANSFER> == 128);

struct PTBET_EOS_TRANSFER_RESULT {
    uint8_t byCode = bp::PTS_EOS_TRANSFER_RESULT;
    int32_t nResult = 0;
    BAC_RECORD(PTBET_EOS_TRANSFER_RESULT, byCode, nResult)
};
static_assert(wire_size_v<PTBET_EOS_TRANSFER_RESULT> == 5);

// The same pair of fields as one group of PTBET_RESULT. It has no code byte, so it cannot be told
// apart as a message by itself.
struct BetResStatus {
    int64_t nBetGameIndex = 0;
    int32_t nResult = 0;
    BAC_RECORD(BetResStatus, nBetGameIndex, nResult)
};
static_assert(wire_size_v<BetResStatus> == 12);

}  // namespace bac
