#pragma once
// A flag and an amount for each of four kinds of bet; no betting rule reads them.

#include <cstdint>

namespace bac::session {

class BBetData {
  public:
    bool bBet = false;
    std::int64_t i64BetMoney = 0;
    void Init() {
        bBet = false;
        i64BetMoney = 0;
    }
};

class BBetInfo {
  public:
    BBetData cPlayerBanker;
    BBetData cTie;
    BBetData cPlayerPare;
    BBetData cBankerPare;
    void Init() {
        cPlayerBanker.Init();
        cTie.Init();
        cPlayerPare.Init();
        cBankerPare.Init();
    }
};

}  // namespace bac::session
