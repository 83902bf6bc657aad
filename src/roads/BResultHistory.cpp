/*
 * Replays result codes, one per call, into a 6-row grid by one of two rules. AddHistory picks the
 * target cell from the streak state and leaves continuing results to continue_streak, while
 * AddBeadHistory walks a cursor down and across. Both advance state kept in the object, so a new
 * replay has to start with Init.
 */
#include "roads/BResultHistory.h"

#include <spdlog/spdlog.h>
#include <algorithm>

#include "roads/ResultCode.h"

namespace bac {

using roads::result_group;
using roads::ResultGroup;

void BResultHistory::Init() {
    *this = BResultHistory{};
}

void BResultHistory::AddHistory(int iWinType) {
    const ResultGroup group = result_group(iWinType);
    if (group == ResultGroup::None) {
        bLastPlaced = false;
        spdlog::warn("big road: code {} skipped", iWinType);
        return;
    }
    const bool tie = group == ResultGroup::Tie;

    bLastPlaced = false;
    if (bFirstAdd) {
        m_iHistory[iAddX][iAddY] = iWinType;
        lastCell = {iAddX, iAddY};
        bLastPlaced = true;
        bFirstAdd = false;
        iMaxXPos = iAddX;
        if (tie) {
            bBeforeTie = true;
        } else {
            iBeforeWinType = iWinType;
        }
        return;
    }

    roads::GridCell target;
    // A tie never updates iBeforeWinType, so 1, 5, 2 is one streak. Zero means only ties so far:
    // in 5, 1, 9 the 1 continues the tie's column and the 9 opens column 1.
    if (tie || iBeforeWinType == 0 || result_group(iBeforeWinType) == group) {
        target = continue_streak(m_iHistory, {iAddX, iAddY, bOverStart, iOverStartX, iOverStartY});
    } else {
        ++iAddX;
        iAddY = 0;
        iOverX = 0;
        bOverStart = false;
        target = {iAddX, 0};
    }

    if (target.x >= ix) {
        spdlog::warn("over xPos !!!!!!");
    } else if (target.y >= iy) {
        spdlog::warn("over YPos !!!!!!");
    } else {
        m_iHistory[target.x][target.y] = iWinType;
        // A tail can reach further right than the column opened after it, so the maximum must not
        // move back.
        iMaxXPos = std::max(iMaxXPos, target.x);
        lastCell = target;
        bLastPlaced = true;
    }

    if (tie) {
        bBeforeTie = true;
    } else {
        iBeforeWinType = iWinType;
        bBeforeTie = false;
    }
}

void BResultHistory::AddBeadHistory(int iWinType) {
    if (!roads::is_result_code(iWinType)) {
        bLastPlaced = false;
        spdlog::warn("bead plate: code {} skipped", iWinType);
        return;
    }
    bLastPlaced = false;
    if (iAddX >= ix) {
        spdlog::warn("over xPos !!!!!!");
        return;
    }
    m_iHistory[iAddX][iAddY] = iWinType;
    lastCell = {iAddX, iAddY};
    bLastPlaced = true;
    ++iAddY;
    // Wrapping here keeps iAddY below iy, which is why only iAddX is checked above; the seventh
    // code lands at (1,0).
    if (iAddY >= iy) {
        ++iAddX;
        iAddY = 0;
    }
}

int BResultHistory::iGetStartXPos(int iAmount) const {
    return roads::window_start(iMaxXPos, iAmount / iy);
}

}  // namespace bac
