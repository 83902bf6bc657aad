#pragma once
// What the client knows of the logged-in user: balances, the bet bookkeeping of the open table
// and the login flag. Per position arrays follow the bet position order (0 Player pair,
// 1 Player, 2 Tie, 3 Banker, 4 Banker pair).

#include <array>
#include <cstdint>
#include <string>

namespace bac::session {

inline constexpr int kBetPositions = 5;

class MyInfo {
  public:
    std::int64_t fMyCurrentGameMoney = 0;
    std::int64_t fMyCurrentCoin = 0;
    std::int64_t fMySaveBetMoney = 0;
    std::array<std::int32_t, kBetPositions> nMySaveBetHistory{};
    std::array<std::int64_t, kBetPositions> nMySaveBetMoney{};
    std::string m_strCoinType;
    std::string m_strID;
    std::string m_strTimeZone;
    double m_iAddTimeOffset = 0;
    std::int64_t fChangeRate = 0;
    bool m_bLogin = false;
    std::array<std::int64_t, kBetPositions> nMyTotBetData{};
    std::array<std::int64_t, kBetPositions> nMyCurrentBetData{};

    void InitMyTotBetData() { nMyTotBetData.fill(0); }
};

}  // namespace bac::session
