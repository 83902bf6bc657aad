/*
 * Checks the way from raw message bodies to record types and JSON, and back. A direction and the
 * leading code bytes select a registry entry, its type index leads to the C++ type, and the JSON
 * functions turn that type's bytes into named fields or build bytes from them. The tables pin
 * refusals as well as results, so a case that changes sides marks a change in the accepted format.
 */
#include <gtest/gtest.h>

#include "RecordFill.h"
#include "HexBytes.h"
#include "protocol/RecordJson.h"
#include "protocol/RecordRegistry.h"

namespace bac {
namespace {


struct LookupCase {
    Direction direction;
    std::string body_hex;
    const char* record;  // nullptr: no record
};

TEST(RecordRegistry, FindsRecordsByCodeBytesAndDirection) {
    const auto S = Direction::FromServer, C = Direction::FromClient;
    // Codes d0 (208) and cd (205) need a second byte to name a record: d0 ba 01 is found through
    // 186 under 208, while d0 or cd alone finds nothing.
    const LookupCase cases[] = {
        {S, "01", "PTCONNACCEPT"},
        {S, "ba", "PTNFT_LIST_RESULT"},                   // 186 at byte 0 ...
        {S, "d0ba01", "PTGAME_EVENT_BETMISSION_RESULT"},  // ... and as a game code
        {S, "b2", "PTTABLE_IN_RESULT"},                   // 178 from the server ...
        {C, "cdb201", "PTTABLE_IN"},                      // ... and as a request code
        {C, "cdb6", "PTBALANCE"},                         // inventory list: balance layout
        {C, "d0bc01", "PTGAME_INFO_POPUP"},
        {S, "d0bc01", "PTGAME_EVENT_INFO_POPUP_RESULT_VER2"},
        {S, "fe", "PTKEEPALIVE"},
        {C, "fe", "PTKEEPALIVE"},
        {S, "04", nullptr},
        {S, "bd", nullptr},
        {S, "d0b4", nullptr},  // game codes 180-185 name nothing
        {S, "d0", nullptr},    // no game code byte
        {C, "cd", nullptr},
        {S, "", nullptr},
        {C, "01", nullptr},  // the key message never comes from a client
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body_hex);
        const RecordEntry* e = find_record(c.direction, hex(c.body_hex));
        if (!c.record) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        // Stops the test before a null entry is dereferenced below.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->name, c.record);
    }
}

// The preset code bytes of each record must be the bytes the registry files it under, or a
// record sent with its defaults would be read back as another message.
TEST(RecordRegistry, PresetCodesMatchTheRegistry) {
    for (const RecordEntry& e : record_entries()) {
        SCOPED_TRACE(std::string(e.name) + " " + std::to_string(e.code) + "/" +
                     std::to_string(e.sub_code));
        // Turns the runtime type index into a template call, so that T{} is a default object
        // carrying its preset code bytes.
        visit_record(e.type_index, [&]<class T>() {
            auto bytes = CMarshal::getByteFromObject(T{});
            EXPECT_EQ(e.size, bytes.size());
            EXPECT_EQ(bytes[0], e.code);
            // PTBALANCE is filed under several request codes, among them b6 above, but a default
            // object can hold only one. Its entry for 7 is still compared; the others are exempt.
            const bool shared_layout = e.name == "PTBALANCE" && e.sub_code != 7;
            // A negative sub code means the entry is keyed by the first byte alone, so byte 1 is
            // not compared.
            if (e.sub_code >= 0 && !shared_layout) {
                EXPECT_EQ(bytes[1], e.sub_code);
            }
        });
    }
    // Lookup by name gives the type index, and -1 for a name that is not a record.
    EXPECT_EQ(find_record_type("PTGAME_STATE"), static_cast<int>(record_index<PTGAME_STATE>()));
    EXPECT_EQ(find_record_type("PTTABLELIST_ALL"), -1);
}

TEST(RecordJson, EveryRecordRoundTripsThroughJson) {
    for_each_record_type([&]<class T>() {
        SCOPED_TRACE(std::string(T::record_name));
        const T obj = test::filled_record<T>(3);
        // Secrets have to be shown here: a key masked as "***" could not be read back into its
        // number.
        auto j = record_to_json(obj, {.show_secrets = true});
        T back{};
        std::string error;
        // Going through dump and parse puts the JSON text itself under test, not just the
        // in-memory tree.
        ASSERT_TRUE(record_from_json(back, nlohmann::json::parse(j.dump()), error)) << error;
        EXPECT_TRUE(back == obj);
    });
}

TEST(RecordJson, ShowsTextsArraysAndBadBytes) {
    PTGAME_ROUND_WIN win;
    win.nTotalWinProfit = INT64_MIN;
    DataManager::StringToByte_Euckr("김철수", win.winners[0].szID);
    // Byte 0x80 cannot be decoded, so the field is shown as an object with its raw hex instead of
    // a string. The zero tail of the field is left out of that hex.
    win.winners[1].szID = {0x61, 0x80, 0x62};
    auto j = record_to_json(win);
    EXPECT_EQ(j["nTotalWinProfit"], INT64_MIN);
    EXPECT_EQ(j["winners"].size(), 15u);
    EXPECT_EQ(j["winners"][0]["szID"], "김철수");
    EXPECT_EQ(j["winners"][1]["szID"]["hex"], "618062");
    EXPECT_EQ(record_to_json(PTGAME_PLAY_START{})["cardInfo"],
              nlohmann::json::array({0, 0, 0, 0, 0, 0}));

    PTCONNACCEPT keys;
    keys.nPublicKey = 42;
    EXPECT_EQ(record_to_json(keys)["nPublicKey"], "***");
    EXPECT_EQ(record_to_json(keys, {.show_secrets = true})["nPublicKey"], 42);
}

struct EncodeCase {
    const char* record;
    const char* json;
    std::string body_hex;  // empty: an error is expected
};

TEST(RecordJson, EncodesFromJsonOrSaysWhyNot) {
    // Fields missing from the JSON keep their defaults, which is how the code bytes get there:
    // byTableNo 3 alone gives cd b2 03. In PTGAME_BET, 100 becomes 64 followed by seven zero
    // bytes, and the three bets not given stay zero. Refused are numbers outside one byte,
    // fractions, strings for numbers, unknown fields, a sixth bet, and 21 characters for the
    // 20-byte szIP.
    const EncodeCase cases[] = {
        {"PTTABLE_IN", R"({"byTableNo":3})", "cdb203"},
        {"PTGAME_BET", R"({"byTableNo":1,"nBetData":[0,100]})",
         "d0b001"
         "0000000000000000"
         "6400000000000000"
         "0000000000000000"
         "0000000000000000"
         "0000000000000000"},
        {"PTQRLOGIN_CHECK", R"({"szQID":{"hex":"ff80"}})", "cd04ff80" + std::string(76, '0')},
        {"PTTABLE_IN", R"({"byTableNo":256})", ""},
        {"PTTABLE_IN", R"({"byTableNo":-1})", ""},
        {"PTTABLE_IN", R"({"byTableNo":1.5})", ""},
        {"PTTABLE_IN", R"({"byTableNo":"1"})", ""},
        {"PTTABLE_IN", R"({"byTable":1})", ""},
        {"PTTABLE_IN", R"([1])", ""},
        {"PTGAME_BET", R"({"nBetData":[1,2,3,4,5,6]})", ""},
        {"PTQID_REQ", R"({"szIP":"123456789012345678901"})", ""},
        {"PTQID_REQ", R"({"szIP":"♦"})", ""},
        {"PTQID_REQ", R"({"szIP":{"hex":"zz"}})", ""},
        {"PTNOPE", R"({})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.json);
        std::string error;
        // The JSON is parsed before the encoder sees it, so each case must be well-formed JSON;
        // malformed text would throw here instead of filling error.
        auto body = encode_record_json(c.record, nlohmann::json::parse(c.json), error);
        if (!c.body_hex.empty()) {
            ASSERT_TRUE(body) << error;
            EXPECT_EQ(hex_encode(*body), c.body_hex);
        } else {
            EXPECT_FALSE(body);
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(RecordJson, DescribesBodies) {
    // Bytes 98 3a are little-endian 0x3a98, or 15000. The trailing ff lies beyond the record and
    // is only counted, as extra_bytes 1. The comparison is on the dumped text, so the order of the
    // keys matters too.
    auto j = describe_body(Direction::FromServer, hex("d0040298 3aff"));
    EXPECT_EQ(
        j.dump(),
        R"({"code":208,"game_code":4,"record":"PTGAME_PLAY_BET_START","fields":{"byCode":208,)"
        R"("byGameCode":4,"byTableNo":2,"sRemainTime":15000},"extra_bytes":1})");
    EXPECT_EQ(describe_body(Direction::FromServer, hex("04aa")).dump(),
              R"({"code":4,"record":null,"hex":"04aa"})");
    // A known code with too short a body still names its record, but gives an error and the raw
    // hex in place of fields.
    EXPECT_EQ(describe_body(Direction::FromServer, hex("bc")).dump(),
              R"({"code":188,"record":"PTNFT_BURN_QR_CHECK_RESULT",)"
              R"("error":"body of 1 bytes, the record needs 55","hex":"bc"})");
}

}  // namespace
}  // namespace bac
