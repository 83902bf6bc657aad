// Betting on the table screen: the bet history of the betting period and the user's stake
// bookkeeping. The position, rebet, double, clear and undo buttons are bound when the screen is
// built; what they send and how the answers change the stakes belongs to the betting rules,
// which fill the handlers below.
#include "table/BRoom.h"

namespace bac {

void BRoom::ClearAllBetHistory() {
    mapBetHistory.clear();
}

void BRoom::ClearMySaveBetMoney() {
    core::MyInfo& info = GetMyInfo();
    info.fMySaveBetMoney = 0;
    info.nMySaveBetHistory.fill(0);
    info.nMySaveBetMoney.fill(0);
    info.nMyTotBetData.fill(0);
    info.nMyCurrentBetData.fill(0);
}

void BRoom::OnClickBetPos1(platform::Node*) {}
void BRoom::OnClickRebet(platform::Node*) {}
void BRoom::OnClickDouble(platform::Node*) {}
void BRoom::OnClickClear(platform::Node*) {}
void BRoom::OnclickUndo(platform::Node*) {}

}  // namespace bac
