/*
 * Computes a derived road in three passes whose order matters: RePosition fills the streak columns
 * from the codes, CheckChana1History reads them into the mark list, and RePositionChana1 lays that
 * list out on the display grid. Both Rebuild overloads run all three, and Ask runs them on a
 * temporary road.
 */
#include "roads/DerivedRoad.h"

#include <spdlog/spdlog.h>
#include <memory>

namespace bac::roads {

bool DerivedRoad::Rebuild(std::string_view strHistory) {
    if (parse_scoreboard_text(strHistory, iRecvHistory) != ScoreboardError::None) {
        spdlog::warn("derived road {}: scoreboard text does not parse", m_rule.k);
        return false;
    }
    RePosition();
    CheckChana1History();
    RePositionChana1();
    return true;
}

void DerivedRoad::Rebuild(const ScoreCodes& codes) {
    iRecvHistory = codes;
    RePosition();
    CheckChana1History();
    RePositionChana1();
}

std::optional<DerivedRoad::Asked> DerivedRoad::Ask(int code) const {
    ScoreCodes next = iRecvHistory;
    if (!next.push_back(code)) {
        return std::nullopt;
    }
    // The column model alone is tens of kilobytes: too much for a frame's stack.
    auto road = std::make_unique<DerivedRoad>(m_rule);
    road->Rebuild(next);
    const BShowChanaHistory& shown = road->bShowChanaHistory;
    // The added result sits at the end of the column model, so its mark, if it has one, is the
    // last in the list.
    if (road->marks().size() <= marks().size() || !shown.bLastPlaced) {
        return std::nullopt;
    }
    return Asked{shown.m_iHistory, shown.iMaxXPos, shown.lastCell, road->marks().back()};
}

void DerivedRoad::RePosition() {
    bHistory.Init();
    for (int code : iRecvHistory) {
        bHistory.AddChanaHistory(code);
    }
}

void DerivedRoad::CheckChana1History() {
    m_iMarkCount = 0;
    const auto& grid = bHistory.m_iHistory;
    for (int x = m_rule.k; x < BChanaHistory::ix && grid.at(x, 0) != 0; ++x) {
        // The top cell of column k gets no mark: with k = 1, CheckYPosZero(1) would need column 1
        // - 1 - 1 = -1.
        if (x > m_rule.k) {
            m_iChanaRecvHistory[m_iMarkCount++] = CheckYPosZero(x);
        }
        for (int y = 1; y < BChanaHistory::iy && grid.at(x, y) != 0; ++y) {
            m_iChanaRecvHistory[m_iMarkCount++] = CheckyPosElse(x, y);
        }
    }
}

void DerivedRoad::RePositionChana1() {
    bShowChanaHistory.Init();
    for (int mark : marks()) {
        bShowChanaHistory.AddHistory(mark);
    }
}

int DerivedRoad::CheckYPosZero(int iCurrentXPos) const {
    // Compares the streak that just ended with the one k columns before it; for k = 2 and column
    // 4, columns 3 and 1.
    const int left = iCurrentXPos - 1;
    return bHistory.column_length(left) == bHistory.column_length(left - m_rule.k)
               ? m_rule.equal_mark
               : m_rule.unequal_mark;
}

int DerivedRoad::CheckyPosElse(int iCurrentX, int iCurrentY) const {
    const auto& grid = bHistory.m_iHistory;
    const int x = iCurrentX - m_rule.k;
    // Equal when both cells are filled or both empty. Beside a column of length 2, row 1 is equal,
    // row 2 unequal, row 3 equal again.
    return grid.at(x, iCurrentY) == grid.at(x, iCurrentY - 1) ? m_rule.equal_mark
                                                              : m_rule.unequal_mark;
}

}  // namespace bac::roads
