#pragma once
// The column model behind the derived roads (50 x 50): one column per Player/Banker streak,
// growing down without turning; ties leave no trace. The derived roads read streak lengths here.

#include "roads/RoadGrid.h"

namespace bac {

class BChanaHistory {
  public:
    static constexpr int ix = 50;
    static constexpr int iy = 50;

    // [column][row]: 1 for a Player streak, 9 for a Banker streak, 0 for empty.
    roads::RoadGrid<ix, iy> m_iHistory;
    int iAddX = 0;
    int iAddY = 0;
    int iBeforeWinType = 0;
    bool bFirstAdd = true;

    void Init();
    // Results that fall outside the 50 x 50 grid are dropped (logged); the cursor still moves.
    void AddChanaHistory(int iWinType);

    // Non-empty cells of column x counted from row 0; 0 for a column outside the grid.
    int column_length(int x) const;
};

}  // namespace bac
