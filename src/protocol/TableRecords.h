/*
 * Defines the fixed-size records for listing, entering and leaving tables and for betting and
 * following rounds at one. Entry and exit requests use bp::BCR with a sub code, while round
 * messages and bets share PTS_GAME_BCR_PROTOCOL and are told apart by the second byte. The third
 * byte of those is the table number, so a receiver can route a message before it decodes the rest.
 * PTGAME_STATE gives a full picture of the table, and the smaller messages report single steps,
 * bets or totals. Bet arrays share DEF_BET_POSITION_MAX, so requests and answers have the same
 * number of positions.
 */
#pragma once
// Lobby table list, table entry and exit, and every message of a table's rounds. Table messages
// start 208, game code, table number.

#include <array>
#include <cstdint>

#include "protocol/BetProtocol.h"
#include "transport/CMarshal.h"

namespace bac {

namespace bp = BetProtocol;

// Describes one table per message, so a lobby list is built from several of these, keyed by
// byTableNo.
struct PTTABLE_LIST_INFO {
    uint8_t byCode = bp::PTS_TABLELIST_ONE_RESULT;
    uint8_t byTableNo = 0;
    uint8_t byCommissionType = 0;
    uint8_t bySqueezeType = 0;
    int64_t nMinBetMoney = 0;
    int64_t nMaxBetMoney = 0;
    Text<bp::DEF_TABLE_SCOREBOARD_MAX> szScoreBoard{};
    BAC_RECORD(PTTABLE_LIST_INFO, byCode, byTableNo, byCommissionType, bySqueezeType, nMinBetMoney,
               nMaxBetMoney, szScoreBoard)
};
// 4 + 8 + 8 + 200 for the scoreboard = 220.
static_assert(wire_size_v<PTTABLE_LIST_INFO> == 220);

// Replaces the scoreboard text without resending the bet limits: 2 + 200 = 202.
struct PTTABLE_SCOREBOARD_UPDATE {
    uint8_t byCode = bp::PTS_TABLE_SCOREBOARD_UPDATE;
    uint8_t byTableNo = 0;
    Text<bp::DEF_TABLE_SCOREBOARD_MAX> szScoreBoard{};
    BAC_RECORD(PTTABLE_SCOREBOARD_UPDATE, byCode, byTableNo, szScoreBoard)
};
static_assert(wire_size_v<PTTABLE_SCOREBOARD_UPDATE> == 202);

// The table number is the third byte here as well, but the first two are bp::BCR and the sub code.
struct PTTABLE_IN {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_TABLE_IN;
    uint8_t byTableNo = 0;
    BAC_RECORD(PTTABLE_IN, byCode, bySubCode, byTableNo)
};
static_assert(wire_size_v<PTTABLE_IN> == 3);

// Has its own code in the first byte, which moves byTableNo to the second: 1 + 1 + 4 = 6.
struct PTTABLE_IN_RESULT {
    uint8_t byCode = bp::PTS_TABLE_IN_RESULT;
    uint8_t byTableNo = 0;
    int32_t nResult = 0;
    BAC_RECORD(PTTABLE_IN_RESULT, byCode, byTableNo, nResult)
};
static_assert(wire_size_v<PTTABLE_IN_RESULT> == 6);

struct PTTABLE_OUT {
    uint8_t byCode = bp::BCR;
    uint8_t bySubCode = bp::PTC_TABLE_OUT;
    uint8_t byTableNo = 0;
    BAC_RECORD(PTTABLE_OUT, byCode, bySubCode, byTableNo)
};
static_assert(wire_size_v<PTTABLE_OUT> == 3);

// Mirrors PTTABLE_IN_RESULT field for field, so the first byte alone separates an entry answer
// from an exit answer.
struct PTTABLE_OUT_RESULT {
    uint8_t byCode = bp::PTS_TABLE_OUT_RESULT;
    uint8_t byTableNo = 0;
    int32_t nResult = 0;
    BAC_RECORD(PTTABLE_OUT_RESULT, byCode, byTableNo, nResult)
};
static_assert(wire_size_v<PTTABLE_OUT_RESULT> == 6);

struct PTGAME_STATE {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTS_GAME_STATE;
    uint8_t byTableNo = 0;
    uint8_t byCommissionType = 0;
    uint8_t bySqueezeType = 0;
    int64_t nMinBetMoney = 0;
    int64_t nMaxBetMoney = 0;
    // Unsigned 16 bits, despite the s in front; PTGAME_HISTORY and PTGAME_PLAY_START carry it in
    // the same width.
    uint16_t sRemainCard = 0;
    uint8_t byGAmeState = 0;
    uint16_t nBetRemainTime = 0;
    // Five totals come first and then five counts, both in the order PP, Player, Tie, Banker, BP.
    // PTGAME_BET_ALARM ends with the same ten numbers in the same order.
    int64_t nTotalBetMoney_PP = 0;
    int64_t nTotalBetMoney_Player = 0;
    int64_t nTotalBetMoney_Tie = 0;
    int64_t nTotalBetMoney_Banker = 0;
    int64_t nTotalBetMoney_BP = 0;
    int32_t nBetCount_PP = 0;
    int32_t nBetCount_Player = 0;
    int32_t nBetCount_Tie = 0;
    int32_t nBetCount_Banker = 0;
    int32_t nBetCount_BP = 0;
    BAC_RECORD(PTGAME_STATE, byCode, byGameCode, byTableNo, byCommissionType, bySqueezeType,
               nMinBetMoney, nMaxBetMoney, sRemainCard, byGAmeState, nBetRemainTime,
               nTotalBetMoney_PP, nTotalBetMoney_Player, nTotalBetMoney_Tie, nTotalBetMoney_Banker,
               nTotalBetMoney_BP, nBetCount_PP, nBetCount_Player, nBetCount_Tie, nBetCount_Banker,
               nBetCount_BP)
};
// 5 + 2 * 8 for the limits + 2 + 1 + 2 + 5 * 8 + 5 * 4 = 86.
static_assert(wire_size_v<PTGAME_STATE> == 86);

struct PTGAME_HISTORY {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTS_GAME_HISTORY;
    uint8_t byTableNo = 0;
    uint8_t byRound = 0;
    uint16_t sRemainCard = 0;
    // The order here is Player, Banker, Tie, PP, BP, unlike the bet totals in PTGAME_STATE. These
    // are single bytes, so a count ends at 255.
    uint8_t byWinCount_Player = 0;
    uint8_t byWinCount_Banker = 0;
    uint8_t byWinCount_Tie = 0;
    uint8_t byWinCount_PP = 0;
    uint8_t byWinCount_BP = 0;
    Text<bp::DEF_TABLE_SCOREBOARD_MAX> szScoreBoard{};
    BAC_RECORD(PTGAME_HISTORY, byCode, byGameCode, byTableNo, byRound, sRemainCard,
               byWinCount_Player, byWinCount_Banker, byWinCount_Tie, byWinCount_PP, byWinCount_BP,
               szScoreBoard)
};
// 3 + 1 + 2 + 5 + 200 = 211.
static_assert(wire_size_v<PTGAME_HISTORY> == 211);

struct PTGAME_PLAY_SHUFFLE {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTS_GAME_PLAY_SHUFFLE;
    uint8_t byTableNo = 0;
    BAC_RECORD(PTGAME_PLAY_SHUFFLE, byCode, byGameCode, byTableNo)
};
static_assert(wire_size_v<PTGAME_PLAY_SHUFFLE> == 3);

struct PTGAME_PLAY_BET_START {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTS_GAME_PLAY_BET_START;
    uint8_t byTableNo = 0;
    // The same width as nBetRemainTime in PTGAME_STATE, so a client that joins midway and one that
    // sees the start can share a countdown.
    uint16_t sRemainTime = 0;
    BAC_RECORD(PTGAME_PLAY_BET_START, byCode, byGameCode, byTableNo, sRemainTime)
};
static_assert(wire_size_v<PTGAME_PLAY_BET_START> == 5);

// A header without content: the game code is the whole message, as in the shuffle and settle
// records.
struct PTGAME_PLAY_BET_END {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTS_GAME_PLAY_BET_END;
    uint8_t byTableNo = 0;
    BAC_RECORD(PTGAME_PLAY_BET_END, byCode, byGameCode, byTableNo)
};
static_assert(wire_size_v<PTGAME_PLAY_BET_END> == 3);

// Delivers a round's cards, flags, points and result in one message, so later steps do not have to
// send them again.
struct PTGAME_PLAY_START {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTS_GAME_PLAY_START;
    uint8_t byTableNo = 0;
    uint16_t sRemainCard = 0;
    // Player third, Player first, Player second, Banker first, Banker second, Banker third.
    std::array<uint8_t, bp::DEF_CARDINFO_MAX> cardInfo{};
    // The four flags take 16 bits each, not one byte, so together they fill eight bytes.
    uint16_t bIsPlayerPair = 0;
    uint16_t bIsBankerPair = 0;
    uint16_t bIsPlayerNatural = 0;
    uint16_t bIsBankerNatural = 0;
    // Points for the first two cards come before the last points, and within each pair Player
    // precedes Banker. They are four equal bytes, so a swap would not change the checked size.
    uint8_t byPlayer2sheetPoint = 0;
    uint8_t byBanker2sheetPoint = 0;
    uint8_t byPlayerLastPoint = 0;
    uint8_t byBankerLastPoint = 0;
    std::array<uint8_t, bp::DEF_GAMERESULT_MAX> result{};
    uint8_t byCutCard_seq = 0;
    BAC_RECORD(PTGAME_PLAY_START, byCode, byGameCode, byTableNo, sRemainCard, cardInfo,
               bIsPlayerPair, bIsBankerPair, bIsPlayerNatural, bIsBankerNatural,
               byPlayer2sheetPoint, byBanker2sheetPoint, byPlayerLastPoint, byBankerLastPoint,
               result, byCutCard_seq)
};
// 3 + 2 + 6 cards + 8 for the flags + 4 for the points + 5 for the result + 1 = 29.
static_assert(wire_size_v<PTGAME_PLAY_START> == 29);

struct PTGAME_PLAY_SETTLE {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTS_GAME_PLAY_SETTLE;
    uint8_t byTableNo = 0;
    BAC_RECORD(PTGAME_PLAY_SETTLE, byCode, byGameCode, byTableNo)
};
static_assert(wire_size_v<PTGAME_PLAY_SETTLE> == 3);

struct PTGAME_PLAY_FINAL_BETRESULT {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTS_GAME_FINAL_BET_RESULT;
    uint8_t byTableNo = 0;
    int64_t nAlterPoint = 0;
    int64_t nPoint = 0;
    // 16 bits per position, while the bet arrays use 64, so a stake does not fit here.
    std::array<int16_t, bp::DEF_BET_POSITION_MAX> nMyBetFinalResult{};
    BAC_RECORD(PTGAME_PLAY_FINAL_BETRESULT, byCode, byGameCode, byTableNo, nAlterPoint, nPoint,
               nMyBetFinalResult)
};
// 3 + 8 + 8 + 5 * 2 = 29, the same length as PTGAME_PLAY_START; the game code has to separate
// them.
static_assert(wire_size_v<PTGAME_PLAY_FINAL_BETRESULT> == 29);

// One entry of the winners list in PTGAME_ROUND_WIN: 20 for the ID + 8 = 28.
struct PT_ROUND_WINNER {
    Text<bp::DEF_USER_ID_MAX> szID{};
    int64_t nProfit = 0;
    BAC_RECORD(PT_ROUND_WINNER, szID, nProfit)
};
static_assert(wire_size_v<PT_ROUND_WINNER> == 28);

struct PTGAME_ROUND_WIN {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTS_GAME_ROUND_WIN;
    uint8_t byTableNo = 0;
    // Kept apart from byListCount, which sits just before the list. The array has room for 15
    // entries, while a byte can count up to 255, so a loop over winners must also stop at the
    // array's size.
    uint8_t byWinnerCount = 0;
    int64_t nTotalWinProfit = 0;
    uint8_t byListCount = 0;
    std::array<PT_ROUND_WINNER, bp::DEF_ROUND_WIN_MAX> winners{};
    BAC_RECORD(PTGAME_ROUND_WIN, byCode, byGameCode, byTableNo, byWinnerCount, nTotalWinProfit,
               byListCount, winners)
};
// 3 + 1 + 8 + 1 + 15 * 28 = 433, whether the list is full or not.
static_assert(wire_size_v<PTGAME_ROUND_WIN> == 433);

struct PTGAME_BET {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTC_GAME_BET;
    uint8_t byTableNo = 0;
    // One amount per position, with unused positions left at zero by the initializer: 3 + 5 * 8 =
    // 43.
    std::array<int64_t, bp::DEF_BET_POSITION_MAX> nBetData{};
    BAC_RECORD(PTGAME_BET, byCode, byGameCode, byTableNo, nBetData)
};
static_assert(wire_size_v<PTGAME_BET> == 43);

struct PTGAME_BET_RESULT {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTS_GAME_BET_RESULT;
    uint8_t byTableNo = 0;
    int32_t nResult = 0;
    int64_t nPoint = 0;
    // This array and nMyTotBetData have the same type and length, so swapping them in BAC_RECORD
    // would still pass the size check.
    std::array<int64_t, bp::DEF_BET_POSITION_MAX> nBetData{};
    std::array<int64_t, bp::DEF_BET_POSITION_MAX> nMyTotBetData{};
    Text<bp::DEF_ERRMSG_MAX> szErrMsg{};
    BAC_RECORD(PTGAME_BET_RESULT, byCode, byGameCode, byTableNo, nResult, nPoint, nBetData,
               nMyTotBetData, szErrMsg)
};
// 3 + 4 + 8 + 40 + 40 + 50 for the error text = 145.
static_assert(wire_size_v<PTGAME_BET_RESULT> == 145);

// Names no position or amount, unlike PTGAME_BET_CANCEL_PART, so it cannot express a partial
// cancel.
struct PTGAME_BET_CANCEL {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTC_GAME_BET_CANCEL;
    uint8_t byTableNo = 0;
    BAC_RECORD(PTGAME_BET_CANCEL, byCode, byGameCode, byTableNo)
};
static_assert(wire_size_v<PTGAME_BET_CANCEL> == 3);

// Returns nPoint but no bet array, so a client that shows its stakes has to adjust them itself.
struct PTGAME_BET_CANCEL_RESULT {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTS_GAME_BET_CANCEL_RESULT;
    uint8_t byTableNo = 0;
    int32_t nResult = 0;
    int64_t nPoint = 0;
    Text<bp::DEF_ERRMSG_MAX> szErrMsg{};
    BAC_RECORD(PTGAME_BET_CANCEL_RESULT, byCode, byGameCode, byTableNo, nResult, nPoint, szErrMsg)
};
static_assert(wire_size_v<PTGAME_BET_CANCEL_RESULT> == 65);

// Cancels an amount at a single position: 3 + 1 + 8 = 12. Cancelling at two positions takes two
// messages.
struct PTGAME_BET_CANCEL_PART {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTC_GAME_BET_CANCEL_PART;
    uint8_t byTableNo = 0;
    uint8_t byBetPosition = 0;
    int64_t nCancelMoney = 0;
    BAC_RECORD(PTGAME_BET_CANCEL_PART, byCode, byGameCode, byTableNo, byBetPosition, nCancelMoney)
};
static_assert(wire_size_v<PTGAME_BET_CANCEL_PART> == 12);

// Here nResult stands between the table number and byBetPosition, so the request's layout cannot
// be reused to read the start of this answer.
struct PTGAME_BET_CANCEL_PART_RESULT {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTS_GAME_BET_CANCEL_PART_RESULT;
    uint8_t byTableNo = 0;
    int32_t nResult = 0;
    uint8_t byBetPosition = 0;
    int64_t nCancelMoney = 0;
    int64_t nPoint = 0;
    std::array<int64_t, bp::DEF_BET_POSITION_MAX> nMyTotBetData{};
    Text<bp::DEF_ERRMSG_MAX> szErrMsg{};
    BAC_RECORD(PTGAME_BET_CANCEL_PART_RESULT, byCode, byGameCode, byTableNo, nResult, byBetPosition,
               nCancelMoney, nPoint, nMyTotBetData, szErrMsg)
};
// 3 + 4 + 1 + 8 + 8 + 5 * 8 + 50 = 114.
static_assert(wire_size_v<PTGAME_BET_CANCEL_PART_RESULT> == 114);

// Updates the table's bet totals without the limits, card count and state that PTGAME_STATE also
// carries: 3 + 5 * 8 + 5 * 4 = 63.
struct PTGAME_BET_ALARM {
    uint8_t byCode = bp::PTS_GAME_BCR_PROTOCOL;
    uint8_t byGameCode = bp::PTS_GAME_BET_ALARM;
    uint8_t byTableNo = 0;
    int64_t nTotBetMoney_PP = 0;
    int64_t nTotBetMoney_Player = 0;
    int64_t nTotBetMoney_Tie = 0;
    int64_t nTotBetMoney_Banker = 0;
    int64_t nTotBetMoney_BP = 0;
    int32_t nBetCount_PP = 0;
    int32_t nBetCount_Player = 0;
    int32_t nBetCount_Tie = 0;
    int32_t nBetCount_Banker = 0;
    int32_t nBetCount_BP = 0;
    BAC_RECORD(PTGAME_BET_ALARM, byCode, byGameCode, byTableNo, nTotBetMoney_PP,
               nTotBetMoney_Player, nTotBetMoney_Tie, nTotBetMoney_Banker, nTotBetMoney_BP,
               nBetCount_PP, nBetCount_Player, nBetCount_Tie, nBetCount_Banker, nBetCount_BP)
};
static_assert(wire_size_v<PTGAME_BET_ALARM> == 63);

}  // namespace bac
