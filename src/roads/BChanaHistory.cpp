/*
 * Builds streak columns from result codes, one per call: a repeat of the same side steps the
 * cursor down, a change of side opens the next column at row 0.
 */
#include "roads/BChanaHistory.h"

#include <spdlog/spdlog.h>

#include "roads/ResultCode.h"

namespace bac {

using roads::ResultGroup;

void BChanaHistory::Init() {
    *this = BChanaHistory{};
}

int BChanaHistory::column_length(int x) const {
    int length = 0;
    while (m_iHistory.at(x, length) != 0) {
        ++length;
    }
    return length;
}

void BChanaHistory::AddChanaHistory(int iWinType) {
    const ResultGroup group = roads::result_group(iWinType);
    if (group == ResultGroup::None) {
        spdlog::warn("derived road: code {} skipped", iWinType);
        return;
    }
    if (group == ResultGroup::Tie) {
        return;
    }
    // Codes of one side collapse to a single value, so 2, 3, 10 store 1 at (0,0), 1 at (0,1) and 9
    // at (1,0).
    const int v = group == ResultGroup::Banker ? roads::kBankerBase : roads::kPlayerBase;
    if (bFirstAdd) {
        bFirstAdd = false;
    } else if (v == iBeforeWinType) {
        ++iAddY;
    } else {
        ++iAddX;
        iAddY = 0;
    }
    iBeforeWinType = v;
    if (!m_iHistory.contains(iAddX, iAddY)) {
        spdlog::warn("derived road: result beyond column model ({}, {}) dropped", iAddX, iAddY);
        return;
    }
    m_iHistory[iAddX][iAddY] = v;
}

}  // namespace bac
