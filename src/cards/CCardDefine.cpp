/*
 * Converts between card codes, display names and image indices. The codes built here are rank
 * times 16 plus suit, with the ace as rank 14, so the queen of hearts is 12 * 16 + 1 = 193. The
 * English and Korean functions share their helpers and differ in the suit table and the name for
 * the back.
 */
#include "cards/CCardDefine.h"

#include "cards/RankConverter.h"

namespace bac {

// The index is the suit number in the code, so this order also fixes what string_to_card returns.
const std::array<std::string_view, 4> CCardDefine::g_strCardType2 = {"clover", "heart", "diamond",
                                                                     "spade"};
const std::array<std::string_view, 4> CCardDefine::g_strCardType = {"클로버", "하트", "다이아",
                                                                    "스페이드"};
const std::array<std::string_view, 15> CCardDefine::g_strCardNum = {
    "", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
const std::array<std::string_view, 15> CCardDefine::g_szCardNum = {
    " ", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};

namespace {

constexpr int kAceHigh = 14;

// The rank index into g_strCardNum: the ace is 14 whether it comes as 1 or 14 (or 15); a rank
// nibble of 0 gives 1, the name "heart1" such a code has always been given.
int rank_index(int nCard) {
    int r = RankConverter::EXTRACT_NUM(nCard);
    if (r >= kAceHigh || r == 1) {
        r = kAceHigh;
    }
    if (r < 1) {
        r = 1;
    }
    return r;
}

std::optional<std::string> card_name(int nCard, const std::array<std::string_view, 4>& suits,
                                     std::string_view back) {
    // Zero and negative codes count as a face-down card, not as an error; a suit number above 3
    // gives no value.
    if (nCard <= 0 || nCard == CCardDefine::CARD_BACK_CODE) {
        return std::string(back);
    }
    const int s = RankConverter::EXTRACT_TYPE(nCard);
    if (s >= static_cast<int>(suits.size())) {
        return std::nullopt;
    }
    std::string name(suits[static_cast<size_t>(s)]);
    name += CCardDefine::g_strCardNum[static_cast<size_t>(rank_index(nCard))];
    return name;
}

// Suit and rank are found as case-sensitive substrings: "heart10" gives 10 * 16 + 1 = 161. A text
// lacking either gives 0, which card_name reads as the back.
int string_to_card(std::string_view text, const std::array<std::string_view, 4>& suits) {
    int suit = -1;
    for (size_t i = 0; i < suits.size(); ++i) {
        if (text.find(suits[i]) != std::string_view::npos) {
            suit = static_cast<int>(i);
            break;
        }
    }
    if (suit < 0) {
        return 0;
    }
    // Downwards, so that "10" is found before "1".
    for (int k = kAceHigh; k >= 1; --k) {
        if (text.find(CCardDefine::g_strCardNum[static_cast<size_t>(k)]) !=
            std::string_view::npos) {
            // A plain "1" means the ace, so "heart1" gives 14 * 16 + 1 = 225.
            const int rank = k == 1 ? kAceHigh : k;
            return (rank << 4) | suit;
        }
    }
    return 0;
}

}  // namespace

std::optional<CCardDefine::Face> CCardDefine::ConvertCardToFace(int nCard) {
    if (nCard <= 0 || nCard == CARD_BACK_CODE) {
        return std::nullopt;
    }
    const int suit = RankConverter::EXTRACT_TYPE(nCard);
    const int rank = RankConverter::EXTRACT_NUM(nCard);
    // Stricter than card_name: rank 0 has a name there but no face here.
    if (suit >= static_cast<int>(g_strCardType2.size()) || rank < 1 || rank > kAceHigh) {
        return std::nullopt;
    }
    return Face{g_strCardNum[static_cast<size_t>(rank_index(nCard))], suit};
}

std::optional<std::string> CCardDefine::ConvertCardToCardName2(int nCard) {
    return card_name(nCard, g_strCardType2, "back");
}

std::optional<std::string> CCardDefine::ConvertCardToCardName(int nCard) {
    return card_name(nCard, g_strCardType, "뒷장");
}

std::optional<int> CCardDefine::ConvertCardToImageIndex(int nCard) {
    if (nCard <= 0 || nCard == CARD_BACK_CODE) {
        return PK_CARD_BACK;
    }
    const int suit = RankConverter::EXTRACT_TYPE(nCard);
    if (suit > 3) {
        return std::nullopt;
    }
    const int rank = RankConverter::EXTRACT_NUM(nCard);
    // Ranks 1 and 14 both give 0, so the ace comes first in its block, the 2 at 1 and the king at
    // 12.
    const int in_block = rank == 0 ? 0 : (rank - 1) % 13;
    // Blocks run from spade down to clover: the queen of hearts gives (3 - 1) * 13 + 11 = 37.
    return (3 - suit) * 13 + in_block;
}

int CCardDefine::ConvertImageIndexToCard(int nCard) {
    if (nCard < 0 || nCard >= PK_CARD_BACK) {
        return -1;
    }
    // Index 37 goes back to suit 3 - 2 = 1 and, with remainder 11, rank 12. Remainder 0 comes back
    // as rank 14, even if the ace was coded as 1.
    const int suit = 3 - nCard / 13;
    const int rem = nCard % 13;
    const int rank = rem == 0 ? kAceHigh : rem + 1;
    return (rank << 4) | suit;
}

int CCardDefine::ConvertStringToCard2(std::string_view szCard) {
    return string_to_card(szCard, g_strCardType2);
}

int CCardDefine::ConvertStringToCard(std::string_view szCard) {
    return string_to_card(szCard, g_strCardType);
}

}  // namespace bac
