/*
 * Turns table options and amounts of money into display text. The two formatters here split the
 * amount into groups of four decimal digits, each with its Korean unit, and leave out groups that
 * are zero. They work on the unsigned magnitude and add the sign last.
 */
#include "ui/CGame.h"

#include "ui/Global.h"

namespace bac::ui {

std::string CGame::IsCommission(int iType) {
    return iType == 2 ? "NoCommission" : "Commission";
}

std::string CGame::IsSqueeze(int iType) {
    return iType == 2 ? "NoSqueeze" : "Squeeze";
}

std::string CGame::ConvMoney(std::int64_t nMoney) {
    return Global::ConvMoney(nMoney);
}

void CGame::MoneyToString(int nClip, std::string& szMoney, std::int64_t Money, bool bOutputWon) {
    constexpr std::uint64_t k4 = 10000ULL, k8 = 100000000ULL, k12 = 1000000000000ULL,
                            k16 = 10000000000000000ULL;
    // Unsigned, because the magnitude of the lowest int64 value does not fit in an int64.
    const std::uint64_t m = magnitude_of(Money);
    const std::uint64_t parts[5] = {m / k16, (m % k16) / k12, (m % k12) / k8, (m % k8) / k4,
                                    m % k4};
    static const char* const kUnits[5] = {"경", "조", "억", "만", ""};
    std::string text;
    int taken = 0;
    for (int i = 0; i < 5 && taken < nClip; ++i) {
        // A zero group does not use up the clip: 100000005 with nClip 2 gives "1억 5". Groups past
        // the clip are cut off, not rounded.
        if (parts[i] == 0)
            continue;
        if (taken > 0)
            text += " ";
        text += std::to_string(parts[i]) + kUnits[i];
        ++taken;
    }
    // No part taken (nothing to show, or a clip of 0 or less) is "0", without a sign.
    szMoney = taken == 0 ? "0" : (Money < 0 ? "-" : "") + text;
    if (bOutputWon)
        szMoney += "냥";
}

void CGame::InsMoneyInNum(std::int64_t nMoney, std::string& pszMoney, bool bSign) {
    if (nMoney == 0) {
        pszMoney = "0냥";
        return;
    }
    constexpr std::uint64_t k4 = 10000ULL, k8 = 100000000ULL, k12 = 1000000000000ULL;
    const std::uint64_t m = magnitude_of(nMoney);
    std::string text;
    // The top group is not split further, so 10000000000000000 gives "10000조" here but "1경" in
    // MoneyToString. Each group brings its own leading space, so 50000 without bSign becomes "
    // 5만냥".
    if (m / k12 > 0)
        text += " " + std::to_string(m / k12) + "조";
    if ((m % k12) / k8 > 0)
        text += " " + std::to_string((m % k12) / k8) + "억";
    if ((m % k8) / k4 > 0)
        text += " " + std::to_string((m % k8) / k4) + "만";
    if (m % k4 > 0)
        text += " " + std::to_string(m % k4);
    text += "냥";
    if (bSign)
        text = (nMoney < 0 ? "-" : "+") + text;
    pszMoney = text;
}

}  // namespace bac::ui
