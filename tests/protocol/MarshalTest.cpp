/*
 * Pins the bytes that CMarshal produces for records and checks that reading them back gives the
 * same values. Sample and Widths are small local records for the basic rules; fixed hex bodies
 * then cover some protocol records, and for_each_record_type runs the round trip and short-body
 * checks over the registered types. The rest covers start indexes, small buffers, merging and
 * field names.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "RecordFill.h"
#include "HexBytes.h"
#include "protocol/RecordRegistry.h"
#include "transport/CMarshal.h"

namespace bac {
namespace {


// On the wire the fields are packed without padding: 1 + 1 + 4 + 2 * 8 = 22 bytes, fewer than the
// struct usually takes in memory.
struct Sample {
    uint8_t a = 0;
    uint8_t b = 0;
    int32_t n = 0;
    std::array<int64_t, 2> big{};
    BAC_RECORD(Sample, a, b, n, big)
};

struct Widths {
    bool flag = false;
    char16_t ch = 0;
    int8_t s8 = 0;
    int16_t s16 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    BAC_RECORD(Widths, flag, ch, s8, s16, u16, u32, u64)
};

TEST(CMarshal, WritesFieldsInDeclarationOrderLittleEndian) {
    Sample s{0x01, 0x02, 0x11223344, {1, -2}};
    static_assert(wire_size_v<Sample> == 22);
    EXPECT_EQ(CMarshal::getByteFromObject(s),
              hex("0102 44332211 0100000000000000 feffffffffffffff"));

    // The character 0x0141 is written as 41 and its high byte is lost, so only values up to 0xFF
    // survive a round trip.
    Widths w{true, u'\u0141', -1, -1, 0xABCD, 0xDEADBEEF, 0x0102030405060708};
    static_assert(wire_size_v<Widths> == 1 + 1 + 1 + 2 + 2 + 4 + 8);
    // A 16-bit character travels as its low byte.
    EXPECT_EQ(CMarshal::getByteFromObject(w), hex("01 41 ff ffff cdab efbeadde 0807060504030201"));
}

TEST(CMarshal, ReadsNonZeroBoolAsTrueAndCharAsItsByte) {
    // Any non-zero byte, here 07, reads as true. The bytes 00 80 are little-endian for 0x8000,
    // which is -32768 as a signed value.
    auto w = CMarshal::decode<Widths>(hex("07 e9 80 0080 ffff 00000080 ffffffffffffffff"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->flag);
    EXPECT_EQ(w->ch, char16_t{0xE9});
    EXPECT_EQ(w->s8, -128);
    EXPECT_EQ(w->s16, int16_t{-32768});
    EXPECT_EQ(w->u16, 0xFFFF);
    EXPECT_EQ(w->u32, 0x80000000u);
    EXPECT_EQ(w->u64, ~uint64_t{0});
}

// Known bodies pin the field order of records whose mistakes a round trip cannot see.
TEST(CMarshal, KnownBodies) {
    PTQID_REQ qid;
    // A default record already carries its two leading bytes; the 40 hex digits after them are 20
    // zero bytes.
    EXPECT_EQ(CMarshal::getByteFromObject(qid), hex("cd03" + std::string(40, '0')));

    PTGAME_PLAY_START play;
    play.byTableNo = 3;
    play.sRemainCard = 0x0102;
    play.cardInfo = {0, 0x11, 0x22, 0x33, 0x44, 0x55};
    play.bIsBankerPair = 1;
    play.byPlayerLastPoint = 8;
    play.result = {0, 1, 0, 0, 1};
    play.byCutCard_seq = 9;
    EXPECT_EQ(CMarshal::getByteFromObject(play),
              hex("d00603 0201 001122334455 0000 0100 0000 0000 00 00 08 00 0001000001 09"));

    PTGAME_ROUND_WIN win;
    win.byListCount = 2;
    win.winners[1].nProfit = 5;
    auto bytes = CMarshal::getByteFromObject(win);
    // 13 header bytes, then 28 per winner: the second winner's profit is at 13 + 28 + 20.
    EXPECT_EQ(bytes[12], 2);
    EXPECT_EQ(bytes[13 + 28 + 20], 5);

    PTCONNACCEPT keys;
    keys.nPublicKey = 1;
    keys.nPrivateKey = -1;
    EXPECT_EQ(CMarshal::getByteFromObject(keys), hex("01 0100000000000000 ffffffffffffffff"));
}

// Every record: the writer fills exactly its compile-time size, a decode of the written bytes
// gives the record back, and any body decodes and re-encodes to itself.
TEST(CMarshal, EveryRecordRoundTrips) {
    // The fixed seed makes the random bodies the same on every run, so a failure can be repeated.
    std::mt19937_64 rng(7);
    for_each_record_type([&]<class T>() {
        SCOPED_TRACE(std::string(T::record_name));
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            T obj = test::filled_record<T>(seed);
            auto bytes = CMarshal::getByteFromObject(obj);
            ASSERT_EQ(bytes.size(), wire_size_v<T>);
            auto back = CMarshal::decode<T>(bytes);
            ASSERT_TRUE(back);
            EXPECT_TRUE(*back == obj);
        }
        // Three bytes longer than the record, to show that decoding stops at the record's own
        // size.
        std::vector<uint8_t> body(wire_size_v<T> + 3);
        for (auto& b : body)
            b = static_cast<uint8_t>(rng());
        T obj;
        auto end = CMarshal::getClassFromByte(obj, body);
        ASSERT_EQ(end, wire_size_v<T>);  // bytes after the record are not read
        EXPECT_EQ(CMarshal::getByteFromObject(obj),
                  std::vector<uint8_t>(body.begin(), body.begin() + wire_size_v<T>));
    });
}

TEST(CMarshal, ShortBodyIsAnErrorAndLeavesTheRecordUntouched) {
    for_each_record_type([&]<class T>() {
        SCOPED_TRACE(std::string(T::record_name));
        // Filled from a different seed than the body, so that a field overwritten before the error
        // would show in the final comparison.
        const T before = test::filled_record<T>(11);
        std::vector<uint8_t> body = CMarshal::getByteFromObject(test::filled_record<T>(12));
        T obj = before;
        EXPECT_FALSE(CMarshal::getClassFromByte(obj, std::span(body).first(body.size() - 1)));
        EXPECT_FALSE(CMarshal::getClassFromByte(obj, std::span<const uint8_t>{}));
        // Starting at 1 leaves one byte too few, although the body itself is complete.
        EXPECT_FALSE(CMarshal::getClassFromByte(obj, body, 1));
        // A start beyond the end must fail too, rather than let the remaining length wrap round to
        // a huge number.
        EXPECT_FALSE(CMarshal::getClassFromByte(obj, body, body.size() + 5));
        EXPECT_TRUE(obj == before);
        EXPECT_FALSE(CMarshal::decode<T>(std::span(body).first(body.size() - 1)));
    });
}

TEST(CMarshal, ReadsFromAStartIndexAndReturnsTheNextOne) {
    auto body = hex("ffff 0102 04000000 0100000000000000 0200000000000000 aa");
    Sample s;
    // The record takes bytes 2 to 23, so the next index is 2 + 22 = 24, where the unread aa
    // stands.
    EXPECT_EQ(CMarshal::getClassFromByte(s, body, 2), std::optional<std::size_t>(24));
    EXPECT_EQ(s.b, 2);
    EXPECT_EQ(s.big[1], 2);
}

TEST(CMarshal, WriteRefusesATooSmallBuffer) {
    // One byte less than the 22 that Sample needs. The array must stay all zero, so the size has
    // to be checked before the first byte is written.
    std::array<uint8_t, 21> small{};
    EXPECT_EQ(CMarshal::write(Sample{9, 9, 9, {9, 9}}, small), 0u);
    EXPECT_EQ(small, (std::array<uint8_t, 21>{}));
}

TEST(CMarshal, MergesTwoRecords) {
    PTBALANCE a;
    PTTABLE_IN b;
    b.byTableNo = 4;
    // The second record follows the first directly, with no length or separator between them.
    EXPECT_EQ(DataManager::getMergeObjects(a, b), hex("cd07 cdb204"));
    EXPECT_EQ(DataManager::getMergePacket(hex("0102"), hex("03")), hex("010203"));
}

TEST(CMarshal, FieldNamesComeFromTheDeclaration) {
    constexpr auto names = field_names<PTGAME_BET>();
    static_assert(names.size() == 4);
    static_assert(names[0] == "byCode" && names[3] == "nBetData");
    EXPECT_EQ(field_names<PTBET>().back(), "fBasePoint9");
}

}  // namespace
}  // namespace bac
