#pragma once
// Texts of the table options and the Korean large-number forms of amounts.

#include <cstdint>
#include <string>

namespace bac::ui {

class CGame {
  public:
    // "NoCommission" for 2, otherwise "Commission".
    static std::string IsCommission(int iType);
    // "NoSqueeze" for 2, otherwise "Squeeze".
    static std::string IsSqueeze(int iType);
    static std::string ConvMoney(std::int64_t nMoney);
    // 123456789 with nClip 2 → "1억 2345만"; the text goes to szMoney.
    static void MoneyToString(int nClip, std::string& szMoney, std::int64_t Money, bool bOutputWon);
    // 123456789 with bSign → "+ 1억 2345만 6789냥"; the text goes to pszMoney.
    static void InsMoneyInNum(std::int64_t nMoney, std::string& pszMoney, bool bSign);
};

}  // namespace bac::ui
