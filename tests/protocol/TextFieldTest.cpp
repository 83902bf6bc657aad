/*
 * Exercises the fixed-size text fields of records: writing UTF-8 text into them as EUC-KR or
 * UTF-8, reading it back, and showing it in dumps. A write either stores the whole text with zeros
 * behind it or reports a status and leaves the field alone. The strict readers return no value on
 * bad bytes, while the lossy one puts U+FFFD in their place. The closing tests check that dumps
 * and logs do not reveal session keys.
 */
#include <gtest/gtest.h>

#include "HexBytes.h"
#include "protocol/SessionRecords.h"
#include "support/LogCapture.h"
#include "transport/DataManager.h"
#include "transport/TextCodec.h"

namespace bac {
namespace {

template <std::size_t N>
std::vector<uint8_t> bytes_of(const Text<N>& f) {
    return {f.begin(), f.end()};
}

struct WriteCase {
    std::string text;
    TextStatus status;
    std::string field_hex;  // the 6-byte field afterwards (it starts filled with 0x77)
};

TEST(TextField, WritesWholeTextsOrNothing) {
    // The limit counts encoded bytes, so three syllables fill the six-byte field. The text with a
    // zero inside is refused because reading stops at the first zero and would lose the "b"; it is
    // built with an explicit length, since a plain literal would end at that zero.
    const WriteCase cases[] = {
        {"abc", TextStatus::Ok, "616263000000"},
        {"", TextStatus::Ok, "000000000000"},
        {"한글", TextStatus::Ok, "c7d1b1db0000"},
        {"abcdef", TextStatus::Ok, "616263646566"},  // exact fit: no zero byte left
        {"가나다", TextStatus::Ok, "b0a1b3aab4d9"},  // exact fit in two-byte characters
        {"abcdefg", TextStatus::TooLong, "777777777777"},
        {"abcde가", TextStatus::TooLong, "777777777777"},  // would cut the syllable in half
        {"똠", TextStatus::Ok, "8c6300000000"},            // beyond plain EUC-KR, in its extension
        {"♦", TextStatus::NotEncodable, "777777777777"},
        {"\xF0\x9F\x82\xA1", TextStatus::NotEncodable, "777777777777"},  // emoji
        {"\xC3\x28", TextStatus::NotEncodable, "777777777777"},          // not UTF-8
        {std::string("a\0b", 3), TextStatus::NotEncodable, "777777777777"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Text<6> field;
        // The filler makes a field left alone (77...) distinguishable from one that was cleared to
        // zeros.
        field.fill(0x77);
        EXPECT_EQ(DataManager::StringToByte_Euckr(c.text, field), c.status);
        EXPECT_EQ(bytes_of(field), hex(c.field_hex));
    }
}

TEST(TextField, ShorterTextClearsTheTailOfAnOlderOne) {
    Text<20> field{};
    ASSERT_EQ(DataManager::StringToByte_Euckr("hello", field), TextStatus::Ok);
    // If nothing were written after the new text, the old "llo" would remain and the field would
    // read "hillo".
    ASSERT_EQ(DataManager::StringToByte_Euckr("hi", field), TextStatus::Ok);
    EXPECT_EQ(DataManager::ByteToString_Euckr(field), "hi");
}

struct ReadCase {
    std::string field_hex;
    // No value means the bytes were refused, which differs from the empty string of a field that
    // starts with zero.
    std::optional<std::string> text;
    std::string lossy;
};

TEST(TextField, ReadsUpToTheFirstZeroAndRefusesBadBytes) {
    // The lossy reader replaces single bytes and then carries on, so a broken lead byte does not
    // swallow what follows: 61 c7 20 keeps its space, and c9 a1 gives two replacement marks.
    const ReadCase cases[] = {
        {"61626300", "abc", "abc"},
        {"616263", "abc", "abc"},            // no zero byte: the whole field
        {"c7d1b1db00ff80", "한글", "한글"},  // what follows the zero is not looked at
        {"00c7d1", "", ""},
        {"8c63", "똠", "똠"},
        {"618062", std::nullopt, "a\uFFFDb"},  // 0x80 is never text
        {"61c7", std::nullopt, "a\uFFFD"},     // first byte of a syllable, then the end
        {"61c720", std::nullopt, "a\uFFFD "},  // lead byte with a trail that is not one
        {"ff41", std::nullopt, "\uFFFDA"},
        {"c9a1", std::nullopt, "\uFFFD\uFFFD"},  // user-defined area: no character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field_hex);
        auto field = hex(c.field_hex);
        EXPECT_EQ(DataManager::ByteToString_Euckr(field), c.text);
        EXPECT_EQ(DataManager::ByteToString_Euckr_lossy(field), c.lossy);
    }
}

TEST(TextField, EveryHangulSyllableRoundTrips) {
    // The extension covers the syllables plain EUC-KR lacks; none may be refused or changed.
    for (char32_t cp = 0xAC00; cp <= 0xD7A3; ++cp) {
        // Builds the three-byte UTF-8 form by hand: U+AC00 gives ea b0 80, the syllable 가.
        std::string utf8 = {static_cast<char>(0xE0 | (cp >> 12)),
                            static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                            static_cast<char>(0x80 | (cp & 0x3F))};
        auto bytes = transport::TextCodec::utf8_to_euckr(utf8);
        ASSERT_TRUE(bytes) << static_cast<uint32_t>(cp);
        // fill_value in RecordFill.h counts two bytes for a syllable and relies on this.
        ASSERT_EQ(bytes->size(), 2u);
        ASSERT_EQ(transport::TextCodec::euckr_to_utf8(*bytes), utf8);
    }
}

TEST(TextField, Utf8Twins) {
    Text<4> field;
    field.fill(0x77);
    EXPECT_EQ(DataManager::StringToByte("é", field), TextStatus::Ok);
    EXPECT_EQ(bytes_of(field), hex("c3a90000"));
    EXPECT_EQ(DataManager::ByteToString(field), "é");
    EXPECT_EQ(DataManager::StringToByte("abcde", field), TextStatus::TooLong);
    EXPECT_EQ(DataManager::StringToByte("\xff", field), TextStatus::NotEncodable);
    EXPECT_EQ(DataManager::ByteToString(hex("c328")), std::nullopt);
    EXPECT_EQ(DataManager::GetByteCount("한"), 3u);
    // Without a field argument the bytes come back unpadded.
    EXPECT_EQ(DataManager::StringToByte("ab"), hex("6162"));
}

TEST(RecordDump, ShowsFieldsAndTextsButMasksSessionKeys) {
    PTCONNACCEPT keys;
    keys.nPublicKey = 1234567890123;
    keys.nPrivateKey = -987654321;
    std::string text = DataManager::dump_record(keys);
    EXPECT_NE(text.find("PTCONNACCEPT"), std::string::npos);
    EXPECT_NE(text.find("nCode = 1\n"), std::string::npos);
    EXPECT_NE(text.find("nPublicKey = ***"), std::string::npos);
    EXPECT_EQ(text.find("1234567890123"), std::string::npos);
    // Searched without the minus sign, so the digits are caught however the sign is printed.
    EXPECT_EQ(text.find("987654321"), std::string::npos);

    PTLOGIN_RESULT login;
    DataManager::StringToByte_Euckr("홍길동", login.szNickName);
    EXPECT_NE(DataManager::dump_record(login).find("\t\t\t홍길동\n"), std::string::npos);
}

TEST(RecordDump, PrintObjLogsOnlyInDebugBuildsAndNeverTheKeys) {
    // The capture has to exist before PrintObj is called, or its lines would be missed.
    test::LogCapture log;
    PTCONNACCEPT keys;
    keys.nPublicKey = 555555555555;
    DataManager::PrintObj(keys, 1);
#ifndef NDEBUG
    EXPECT_GT(log.count("PTCONNACCEPT"), 0);
#else
    EXPECT_TRUE(log.lines().empty());
#endif
    // Stands outside the #if so that it holds in both kinds of build.
    EXPECT_EQ(log.count("555555555555"), 0);
}

}  // namespace
}  // namespace bac
