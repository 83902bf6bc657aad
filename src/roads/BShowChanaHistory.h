#pragma once
// The 6-row grid that shows a derived road's marks, placed with the big road's turning rule:
// one column per run of equal marks, a tail to the right when the column is full or blocked.
// A road has at most one mark per code of the scoreboard text, and a mark opens at most one
// column, so the grid has a column for each.

#include "roads/RoadGrid.h"
#include "roads/ScoreboardText.h"

namespace bac {

class BShowChanaHistory {
  public:
    static constexpr int ix = static_cast<int>(roads::ScoreCodes::kCapacity);
    static constexpr int iy = 6;

    // [column][row]; 0 marks an empty cell.
    roads::RoadGrid<ix, iy> m_iHistory;
    int iAddX = 0;
    int iAddY = 0;
    int iBeforeWinType = 0;
    bool bFirstAdd = true;
    int iOverStartY = 0;
    int iOverStartX = 0;
    bool m_bOver = false;
    // Rightmost column written, where a view's window ends.
    int iMaxXPos = 0;
    // Cell of the last mark placed; false when it was dropped or nothing is placed yet.
    roads::GridCell lastCell;
    bool bLastPlaced = false;

    void Init();
    // A mark that lands right of the grid is dropped (logged); the run state still advances.
    void AddHistory(int iWinType);
};

}  // namespace bac
