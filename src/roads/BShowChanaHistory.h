#pragma once
// The 66 x 6 grid that shows a derived road's marks, placed with the big road's turning rule:
// one column per run of equal marks, a tail to the right when the column is full or blocked.

#include "roads/RoadGrid.h"

namespace bac {

class BShowChanaHistory {
  public:
    static constexpr int ix = 66;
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

    void Init();
    // A mark that lands right of the grid is dropped (logged); the run state still advances.
    void AddHistory(int iWinType);
};

}  // namespace bac
