#pragma once
// The column model behind the derived roads: one column per Player/Banker streak, growing down
// without turning; ties leave no trace. The derived roads read streak lengths here. It holds every
// code a scoreboard text can carry, as one column each or as one streak.

#include "roads/RoadGrid.h"
#include "roads/ScoreboardText.h"

namespace bac {

class BChanaHistory {
  public:
    static constexpr int ix = static_cast<int>(roads::ScoreCodes::kCapacity);
    static constexpr int iy = static_cast<int>(roads::ScoreCodes::kCapacity);

    // [column][row]: 1 for a Player streak, 9 for a Banker streak, 0 for empty.
    roads::RoadGrid<ix, iy> m_iHistory;
    int iAddX = 0;
    int iAddY = 0;
    int iBeforeWinType = 0;
    bool bFirstAdd = true;

    void Init();
    // Results that fall outside the grid are dropped (logged); the cursor still moves.
    void AddChanaHistory(int iWinType);

    // Non-empty cells of column x counted from row 0; 0 for a column outside the grid.
    int column_length(int x) const;
};

}  // namespace bac
