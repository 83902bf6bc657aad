/*
 * Places derived road marks one per call: an equal mark gets its cell from continue_streak, a
 * different one opens the next column at row 0.
 */
#include "roads/BShowChanaHistory.h"

#include <spdlog/spdlog.h>
#include <algorithm>

namespace bac {

void BShowChanaHistory::Init() {
    *this = BShowChanaHistory{};
}

void BShowChanaHistory::AddHistory(int iWinType) {
    roads::GridCell target;
    if (bFirstAdd) {
        bFirstAdd = false;
        target = {iAddX, iAddY};
    } else if (iWinType == iBeforeWinType) {
        target = continue_streak(m_iHistory, {iAddX, iAddY, m_bOver, iOverStartX, iOverStartY});
    } else {
        m_bOver = false;
        ++iAddX;
        iAddY = 0;
        target = {iAddX, 0};
    }
    // Set before the bounds check, so the next mark is compared even with one that was dropped.
    iBeforeWinType = iWinType;
    bLastPlaced = false;
    if (!m_iHistory.contains(target.x, target.y)) {
        spdlog::warn("derived road: mark beyond column {} dropped", ix - 1);
        return;
    }
    m_iHistory[target.x][target.y] = iWinType;
    iMaxXPos = std::max(iMaxXPos, target.x);
    lastCell = target;
    bLastPlaced = true;
}

}  // namespace bac
