/*
 * Holds compile-time constants only, with no state and no functions. RecordRegistry.cpp pairs the
 * codes with a direction and a record type in one table, and find_record matches the first byte or
 * two of a body against it. A number therefore needs its level and its direction to be read: 178
 * in byte 0 from the server is PTTABLE_IN_RESULT, after 208 from the server
 * PTGAME_BET_CANCEL_RESULT, after 205 from the client PTTABLE_IN, and after 208 from the client
 * PTGAME_BET_CANCEL. The values travel on the wire, so changing one breaks agreement with the
 * other end.
 */
#pragma once
// Message codes and limits shared by every sender and handler. Byte 0 of a body is its code;
// 205 bodies (client requests) carry a request code in byte 1, 208 bodies (table messages, both
// ways) a game code in byte 1 and the table number in byte 2. The same number may mean
// different messages at different levels and in different directions.

#include <cstdint>

namespace bac::BetProtocol {

// Byte 0 families.
inline constexpr uint8_t BCR = 205;
// Same number as BCR; the registry and describe_body test against BCR.
inline constexpr uint8_t PTC_WIN = 205;
// Both sides send this family, so byte 1 is a game code in either direction, while byte 1 after
// 205 counts as a request code only in client bodies.
inline constexpr uint8_t PTS_GAME_BCR_PROTOCOL = 208;

// Server to client, byte 0.
inline constexpr uint8_t PTS_LOGIN_ACCEPT = 1;
inline constexpr uint8_t PTS_QID_RESULT = 3;
// The registry has no server entry for 4, so describe_body shows such a body as hex with a null
// record.
inline constexpr uint8_t PTS_QRLOGIN_CHECK_RESULT = 4;
inline constexpr uint8_t PTS_LOGIN_RESULT = 6;
inline constexpr uint8_t PTS_BALANCE_RESULT = 8;
inline constexpr uint8_t PTS_POINTBUY_RESULT = 10;
inline constexpr uint8_t PTS_POINTBUYFINISH_RESULT = 12;
inline constexpr uint8_t PTS_TOKENGAIN_RESULT = 13;
inline constexpr uint8_t PTS_EOS_TRANSFER_RESULT = 16;
// Shares 16 with PTS_EOS_TRANSFER_RESULT, so the code alone cannot tell the two apart; the
// registry reads 16 from the server as PTBET_EOS_TRANSFER_RESULT.
inline constexpr uint8_t PTS_COIN_TRANSFER_RESULT = 16;
inline constexpr uint8_t PTS_SYSMSG_NOTIFY = 25;
inline constexpr uint8_t PTS_EVENT230704_RESULT = 64;
inline constexpr uint8_t PTS_EVENT230704_ATTEND_RESULT = 65;
inline constexpr uint8_t PTS_EVENT230704_BET_RESULT = 66;
inline constexpr uint8_t PTS_EVENT2026_POPUP_RESULT = 67;
inline constexpr uint8_t PTS_TABLELIST_ONE_RESULT = 176;
inline constexpr uint8_t PTS_TABLE_SCOREBOARD_UPDATE = 177;
inline constexpr uint8_t PTS_TABLE_IN_RESULT = 178;
inline constexpr uint8_t PTS_TABLE_OUT_RESULT = 179;
inline constexpr uint8_t PTS_SHOP_INFO_RESULT = 180;
inline constexpr uint8_t PTS_SHOP_GOODS_BUY_RESULT = 181;
inline constexpr uint8_t PTS_SHOP_INVEN_LIST_RESULT = 182;
// A server code despite its PTC prefix: the registry lists it under FromServer. The client's 183
// is PTC_SHOP_SKIN_USE_REQ, which sits in byte 1 behind 205.
inline constexpr uint8_t PTC_SHOP_SKIN_USE_RESULT = 183;
inline constexpr uint8_t PTS_NFT_ITEM_MINT_QR_RESULT = 184;
inline constexpr uint8_t PTS_NFT_CHECK_MINT_QR_RESULT = 185;
inline constexpr uint8_t PTS_NFT_LIST_RESULT = 186;
inline constexpr uint8_t PTS_NFT_BURN_QR_RESULT = 187;
inline constexpr uint8_t PTS_NFT_BURN_QR_CHECK_RESULT = 188;
inline constexpr uint8_t PTS_USER_OPTION_GET_RESULT = 190;
inline constexpr uint8_t PTS_MARQUEE_NOTIFY = 191;
inline constexpr uint8_t PTS_BET_RESULT = 192;
inline constexpr uint8_t PTS_USER_ERROR = 251;
inline constexpr uint8_t PTS_KEEPALIVE_ASK = 254;
// The client sends this in byte 0 itself, with no 205 in front, so it has no second code byte.
// Both directions map 254 to the same record, PTKEEPALIVE.
inline constexpr uint8_t PTC_KEEPALIVE = 254;

// Server to client, game code of a 208 body.
inline constexpr uint8_t PTS_GAME_STATE = 1;
inline constexpr uint8_t PTS_GAME_HISTORY = 2;
inline constexpr uint8_t PTS_GAME_PLAY_SHUFFLE = 3;
inline constexpr uint8_t PTS_GAME_PLAY_BET_START = 4;
inline constexpr uint8_t PTS_GAME_PLAY_BET_END = 5;
inline constexpr uint8_t PTS_GAME_PLAY_START = 6;
inline constexpr uint8_t PTS_GAME_PLAY_SETTLE = 7;
inline constexpr uint8_t PTS_GAME_FINAL_BET_RESULT = 8;
inline constexpr uint8_t PTS_GAME_ROUND_WIN = 9;
// From here on the game codes overlap the byte 0 codes: 176 means a bet result only behind 208,
// and PTS_TABLELIST_ONE_RESULT when it stands in byte 0.
inline constexpr uint8_t PTS_GAME_BET_RESULT = 176;
inline constexpr uint8_t PTS_GAME_BET_ALARM = 177;
inline constexpr uint8_t PTS_GAME_BET_CANCEL_RESULT = 178;
inline constexpr uint8_t PTS_GAME_BET_CANCEL_PART_RESULT = 179;
inline constexpr uint8_t PTS_EVENT_BETMISSION_RESULT = 186;
inline constexpr uint8_t PTS_EVENT_INFO_POPUP_RESULT = 187;
inline constexpr uint8_t PTS_EVENT_INFO_POPUP_RESULT_VER2 = 188;

// Client to server, request code of a 205 body.
inline constexpr uint8_t PTC_QID_ASK = 3;
inline constexpr uint8_t PTC_QRLOGIN_CHECK_ASK = 4;
// A reply code cannot be computed from its request. Login, balance and point buying answer with
// the request code plus one (5 and 6, 7 and 8, 9 and 10), while others reuse the number, such as
// 13 and 178.
inline constexpr uint8_t PTC_LOGIN_ASK = 5;
inline constexpr uint8_t PTC_BALANCE_ASK = 7;
inline constexpr uint8_t PTC_POINTBUY_ASK = 9;
inline constexpr uint8_t PTC_POINTBUYFINISH_ASK = 11;
inline constexpr uint8_t PTC_TOKENGAIN_ASK = 13;
inline constexpr uint8_t PTC_EOS_TRANSFER = 16;
inline constexpr uint8_t PTC_COIN_TRANSFER = 16;
inline constexpr uint8_t PTC_EVENT230704_ASK = 64;
inline constexpr uint8_t PTC_EVENT2026_POPUP_REQ = 67;
inline constexpr uint8_t PTC_TABLE_IN = 178;
inline constexpr uint8_t PTC_TABLE_OUT = 179;
inline constexpr uint8_t PTC_SHOP_GOODS_BUY_REQ = 181;
// The inventory list is asked for with request code 182, which has no constant of its own.
inline constexpr uint8_t PTC_SHOP_INVEN_LIST_REQ = 182;
inline constexpr uint8_t PTC_SHOP_SKIN_USE_REQ = 183;
inline constexpr uint8_t PTC_NFT_ITEM_MINT_QR_REQ = 184;
inline constexpr uint8_t PTC_NFT_CHECK_MINT_QR_REQ = 185;
inline constexpr uint8_t PTC_NFT_LIST_REQ = 186;
inline constexpr uint8_t PTC_NFT_BURN_QR_REQ = 187;
inline constexpr uint8_t PTC_NFT_BURN_QR_CHECK_REQ = 188;
inline constexpr uint8_t PTC_USER_OPTION_SAVE_REQ = 189;
inline constexpr uint8_t PTC_BET = 192;

// Client to server, game code of a 208 body.
inline constexpr uint8_t PTC_GAME_BET = 176;
inline constexpr uint8_t PTC_GAME_BET_CANCEL = 178;
inline constexpr uint8_t PTC_GAME_BET_CANCEL_PART = 179;
inline constexpr uint8_t PTC_EVENT_INFO_POPUP = 187;
// The registry ties PTGAME_INFO_POPUP to this code, not to PTC_EVENT_INFO_POPUP.
inline constexpr uint8_t PTC_EVENT_INFO_POPUP_VER2 = 188;

// Bet positions; every per-position array follows this order.
inline constexpr int DEF_BET_POSITION_MAX = 5;
// Indexes run from 0 to DEF_BET_POSITION_MAX - 1, which is 4. Renumbering them would change which
// slot each position reads in every per-position array.
inline constexpr int DEF_BET_POSITION_INDEX_PP = 0;
inline constexpr int DEF_BET_POSITION_INDEX_Player = 1;
inline constexpr int DEF_BET_POSITION_INDEX_Tie = 2;
inline constexpr int DEF_BET_POSITION_INDEX_Banker = 3;
inline constexpr int DEF_BET_POSITION_INDEX_BP = 4;

// Table states.
inline constexpr int DEF_GAMESTATE_SHUFFLE = 1;
// Numbering starts at 1, so a zero value matches none of these states.
inline constexpr int DEF_GAMESTATE_BETTIME = 2;
inline constexpr int DEF_GAMESTATE_BETTIME_END = 3;
inline constexpr int DEF_GAMESTATE_PLAYING = 4;
inline constexpr int DEF_GAMESTATE_GAMEEND = 5;
inline constexpr int DEF_GAMESTATE_CALC_WAIT = 6;

// Table types.
inline constexpr int DEF_TABLE_COMMISSION = 1;
inline constexpr int DEF_TABLE_NO_COMMISSION = 2;
// Reuses 1 and 2 from the commission pair, so a value has a meaning only together with the setting
// it was read from.
inline constexpr int DEF_TABLE_SQUEEZE = 1;
inline constexpr int DEF_TABLE_NO_SQUEEZE = 2;

// Array lengths of the records.
inline constexpr int DEF_TABLE_SCOREBOARD_MAX = 200;
// A record that takes its array length from one of these changes its wire size with it, and both
// ends must then change together.
inline constexpr int DEF_CARDINFO_MAX = 6;
inline constexpr int DEF_GAMERESULT_MAX = 5;
inline constexpr int DEF_ROUND_WIN_MAX = 15;
inline constexpr int DEF_SHOP_GOODS_SLOT_MAX = 30;
inline constexpr int DEF_SHOP_INVEN_SLOT_MAX = 30;
inline constexpr int DEF_BETINFO_MAX = 10;
inline constexpr int DEF_BETRATE_MAX = 1000;

// Ticker and system message kinds.
inline constexpr int DEF_MARQUEE_TYPE_NORMAL = 0;
inline constexpr int DEF_MARQUEE_TYPE_JACKPOT = 1;
// Too large for one byte, so a field that carries this kind needs at least 16 bits.
inline constexpr int SYSMSG_TYPE_DUPLEID = 10000;
inline constexpr int SYSMSG_TYPE_SHUTDOWN = 10001;

// Points and chips.
inline constexpr int64_t DEF_POINT_BASE_UNIT = 1;
// The chip constants equal the amounts they stand for, and being int64_t they keep mixed
// arithmetic with int in 64 bits.
inline constexpr int64_t DEF_BET_CHIP_TYPE_100 = 100;
inline constexpr int64_t DEF_BET_CHIP_TYPE_500 = 500;
inline constexpr int64_t DEF_BET_CHIP_TYPE_1000 = 1000;
inline constexpr int64_t DEF_BET_CHIP_TYPE_5000 = 5000;
inline constexpr int64_t DEF_BET_CHIP_TYPE_10000 = 10000;

// Text field widths in bytes.
inline constexpr int DEF_USER_LOGIN_KEY_MAX = 20;
// Widths count bytes, not characters: a Hangul syllable takes two bytes in EUC-KR, so 20 bytes
// hold at most 10 of them.
inline constexpr int DEF_USER_ID_MAX = 20;
inline constexpr int DEF_NICKNAME_MAX = 20;
inline constexpr int DEF_TOKEN_MAX = 16;
inline constexpr int DEF_BET_HASH_MAX = 64;
inline constexpr int DEF_TRXID_MAX = 100;
inline constexpr int DEF_EMAIL_MAX = 100;
inline constexpr int DEF_ERRMSG_MAX = 50;
inline constexpr int DEF_MSG_MAX = 50;
inline constexpr int DEF_BALANCE_MAX = 30;
inline constexpr int DEF_REQTOKEN_MAX = 30;
inline constexpr int DEF_TRADEID_MAX = 40;
inline constexpr int DEF_TXHASH_MAX = 100;
inline constexpr int DEF_ADDRESS_MAX = 50;
inline constexpr int DEF_QID_MAX = 40;
inline constexpr int DEF_SHOP_GOODSNAME_MAX = 30;
inline constexpr int DEF_NFT_IMAGE_HASH_MAX = 50;
inline constexpr int DEF_NFT_META_HASH_MAX = 50;
inline constexpr int DEF_NFT_NAME_MAX = 30;

}  // namespace bac::BetProtocol
