#include "cards/CCardDefine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace bac {
namespace {

struct CodeCase {
    int code;
    std::optional<std::string> sprite;
    std::optional<std::string> display;
    std::optional<int> index;
};

TEST(CCardDefine, CodeConversionsAgree) {
    const CodeCase cases[] = {
        {0x13, "spadeA", "스페이드A", 0},
        {0xE3, "spadeA", "스페이드A", 0},
        {0xD3, "spadeK", "스페이드K", 12},
        {0xA1, "heart10", "하트10", 35},
        {0xD0, "cloverK", "클로버K", 51},
        {0x72, "diamond7", "다이아7", 19},
        {0x10, "cloverA", "클로버A", 39},
        {0xE0, "cloverA", "클로버A", 39},
        {0x22, "diamond2", "다이아2", 14},
        // Rank nibble 0 with a suit: the name reads "1", the sheet shows that suit's ace.
        {0x01, "heart1", "하트1", 26},
        // Rank 15 reads as an ace in the name; the sheet follows (rank - 1) mod 13.
        {0xF3, "spadeA", "스페이드A", 1},
        // No card and the two back codes.
        {0, "back", "뒷장", 52},
        {-1, "back", "뒷장", 52},
        {-200, "back", "뒷장", 52},
        {4096, "back", "뒷장", 52},
        // Suit nibbles 4-15 name no suit.
        {0x14, std::nullopt, std::nullopt, std::nullopt},
        {0xAF, std::nullopt, std::nullopt, std::nullopt},
        // Bits above the byte are not read.
        {4097, "heart1", "하트1", 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CCardDefine::ConvertCardToCardName2(c.code), c.sprite);
        EXPECT_EQ(CCardDefine::ConvertCardToCardName(c.code), c.display);
        EXPECT_EQ(CCardDefine::ConvertCardToImageIndex(c.code), c.index);
    }
}

TEST(CCardDefine, ImageIndexToCard) {
    const std::pair<int, int> cases[] = {
        {0, 0xE3},  {12, 0xD3}, {13, 0xE2}, {25, 0xD2}, {26, 0xE1}, {38, 0xD1},
        {39, 0xE0}, {51, 0xD0}, {52, -1},   {53, -1},   {-1, -1},   {1000, -1},
    };
    for (const auto& [index, code] : cases) {
        SCOPED_TRACE(index);
        EXPECT_EQ(CCardDefine::ConvertImageIndexToCard(index), code);
    }
    EXPECT_EQ(CCardDefine::ConvertCardToImageIndex(CCardDefine::ConvertImageIndexToCard(52)), 52);
}

TEST(CCardDefine, EveryCardSurvivesTheSheetRoundTrip) {
    for (int suit = 0; suit < 4; ++suit) {
        for (int rank = 1; rank <= 13; ++rank) {
            const int code = rank << 4 | suit;
            const int back = (rank == 1 ? 14 : rank) << 4 | suit;
            const auto index = CCardDefine::ConvertCardToImageIndex(code);
            ASSERT_TRUE(index.has_value()) << code;
            EXPECT_EQ(CCardDefine::ConvertImageIndexToCard(*index), back) << code;
            // The sprite name reads back to the same card too.
            EXPECT_EQ(CCardDefine::ConvertStringToCard2(*CCardDefine::ConvertCardToCardName2(code)),
                      back)
                << code;
            EXPECT_EQ(CCardDefine::ConvertStringToCard(*CCardDefine::ConvertCardToCardName(code)),
                      back)
                << code;
        }
    }
}

TEST(CCardDefine, TextToCard) {
    const std::pair<const char*, int> english[] = {
        {"spadeA", 0xE3},
        {"heart10", 0xA1},
        {"clover1", 0xE0},
        {"spadeK", 0xD3},
        {"diamond", 0},
        {"", 0},
        {"Spade5", 0},
        {"xx heartQ yy", 0xC1},
        {"back", 0},
        {"7", 0},
        // The first suit in table order wins, whatever its place in the text.
        {"spade3clover", 0x30},
    };
    for (const auto& [text, code] : english) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CCardDefine::ConvertStringToCard2(text), code);
    }
    EXPECT_EQ(CCardDefine::ConvertStringToCard("하트10"), 0xA1);
    EXPECT_EQ(CCardDefine::ConvertStringToCard("스페이드A"), 0xE3);
    EXPECT_EQ(CCardDefine::ConvertStringToCard("heart10"), 0);
    EXPECT_EQ(CCardDefine::ConvertStringToCard2("하트10"), 0);
}

// The face a person reads; no face for the back, a rank nibble of 0 or 15 or a suit of 4-15.
TEST(CCardDefine, FaceTextOfEveryKindOfCode) {
    struct Case {
        int code;
        const char* rank;  // nullptr: no face
        int suit;
    };
    const Case cases[] = {{0x11, "A", 1},     {0xE3, "A", 3},     {0x20, "2", 0},
                          {0xA2, "10", 2},    {0xB3, "J", 3},     {0xD1, "K", 1},
                          {0, nullptr, 0},    {-5, nullptr, 0},   {4096, nullptr, 0},
                          {0x01, nullptr, 0}, {0xF1, nullptr, 0}, {0x14, nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto face = CCardDefine::ConvertCardToFace(c.code);
        ASSERT_EQ(face.has_value(), c.rank != nullptr);
        if (face) {
            EXPECT_EQ(face->rank, c.rank);
            EXPECT_EQ(face->suit, c.suit);
        }
    }
}

}  // namespace
}  // namespace bac
