#pragma once
// The big road and the bead plate grid (6 rows, a column for every code a scoreboard text can
// carry, so the road of a whole shoe fits however it turns). One object serves one view and is
// used either as a big road (AddHistory) or as a bead plate (AddBeadHistory), never both. A view
// rebuilds it from nothing for every scoreboard text: Init, then one placement per code.

#include "roads/RoadGrid.h"
#include "roads/ScoreboardText.h"

namespace bac {

class BResultHistory {
  public:
    // Each code opens at most one column.
    static constexpr int ix = static_cast<int>(roads::ScoreCodes::kCapacity);
    static constexpr int iy = 6;

    // [column][row]; row 0 is the top; 0 marks an empty cell.
    roads::RoadGrid<ix, iy> m_iHistory;
    int iAddX = 0;
    int iAddY = 0;
    int iBeforeWinType = 0;
    bool bBeforeTie = false;
    bool bFirstAdd = true;
    int iOverX = 0;
    bool bOverStart = false;
    int iOverStartX = 0;
    int iOverStartY = 0;
    int iMaxXPos = 0;
    // Cell of the last code placed; false when it was dropped or nothing is placed yet.
    roads::GridCell lastCell;
    bool bLastPlaced = false;

    void Init();
    // Big road: one column per streak, ties in cells of their own, a tail to the right when the
    // column is full or blocked. A result that lands right of the grid is dropped (logged), the
    // streak state still advances so that later results land where they belong.
    void AddHistory(int iWinType);
    // Bead plate: top to bottom, then the next column; every code takes one cell.
    void AddBeadHistory(int iWinType);
    // First grid column shown by a view of iAmount cells (6 rows): the rightmost column written
    // is the last visible one once the road is wider than the view.
    // (Rows beyond the sixth never exist, so iAmount / iy is the view's width in columns.)
    int iGetStartXPos(int iAmount) const;
};

}  // namespace bac
