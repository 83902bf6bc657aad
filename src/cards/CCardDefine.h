#pragma once
// Conversions between a card code (rank << 4 | suit, 0 for no card), the card-face sprite name,
// the display name and the position in the 53-image card sheet.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace bac {

class CCardDefine {
  public:
    static constexpr int PK_CARD_BACK = 52;
    // The int-typed conversions read negative codes and this one as the back of a card.
    static constexpr int CARD_BACK_CODE = 4096;

    static const std::array<std::string_view, 4> g_strCardType2;
    static const std::array<std::string_view, 4> g_strCardType;
    static const std::array<std::string_view, 15> g_strCardNum;
    static const std::array<std::string_view, 15> g_szCardNum;

    // A card's face as a person reads it: the rank text ("A", "2" ... "10", "J", "Q", "K") and
    // the suit (0 clover, 1 heart, 2 diamond, 3 spade). nullopt for no card (0 or less, the
    // back), a rank nibble of 0 or 15 and a suit nibble of 4-15.
    struct Face {
        std::string_view rank;
        int suit = 0;
    };
    static std::optional<Face> ConvertCardToFace(int nCard);

    // nullopt for a suit nibble of 4-15, which names no suit.
    static std::optional<std::string> ConvertCardToCardName2(int nCard);
    static std::optional<std::string> ConvertCardToCardName(int nCard);

    // 0-52. Code 0 (no card) gives the back like the name conversions do; a rank nibble of 0
    // lands on the ace, matching the name "heart1" that such a code is given. nullopt for a
    // suit nibble of 4-15, which has no block in the sheet.
    static std::optional<int> ConvertCardToImageIndex(int nCard);
    // An index outside 0-52 gives -1, the back.
    static int ConvertImageIndexToCard(int nCard);

    // 0 when the text names no suit or no rank.
    static int ConvertStringToCard2(std::string_view szCard);
    static int ConvertStringToCard(std::string_view szCard);
};

}  // namespace bac
