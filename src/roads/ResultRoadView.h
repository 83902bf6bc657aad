#pragma once
// The big road and bead plate views (BHistoryM, BBigLoad, BBradroad): every scoreboard text is
// parsed and replayed into the view's own grid, and the window of its columns that ends at the
// rightmost column written is shown.

#include <string_view>

#include "roads/BResultHistory.h"
#include "roads/RoadView.h"
#include "roads/ScoreboardText.h"

namespace bac::roads {

class ResultRoadView : public RoadView {
  public:
    enum class Placement { BigRoad, BeadPlate };

    ResultRoadView(int columns, Placement placement) : RoadView(columns), m_placement(placement) {}

    ScoreCodes iRecvHistory;
    BResultHistory bHistory;

    // Rebuilds the view from a scoreboard text; a text that does not parse leaves it as it was.
    void SetHistory(std::string_view strHistory);
    void RePosition();
    void ShowCurrentUI();

  private:
    Placement m_placement;
};

}  // namespace bac::roads
