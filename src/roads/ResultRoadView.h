#pragma once
// The big road and bead plate views (BHistoryM, BBigLoad, BBradroad): every scoreboard text is
// parsed and replayed into the view's own grid, and the window of its columns that ends at the
// rightmost column written is shown.

#include <optional>
#include <span>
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

    using Asked = AskedCell<BResultHistory::ix, BResultHistory::iy>;
    // The cell one more result `code` would fill, placed on a copy of the view's grid rebuilt
    // from the codes of the last text plus that one; nothing when the text is full or the
    // result would be dropped.
    std::optional<Asked> Ask(int code) const { return ask(iRecvHistory, code, m_placement); }
    static std::optional<Asked> ask(const ScoreCodes& codes, int code, Placement placement);
    // Shows an answer of Ask instead of the current road (ShowCurrentUI goes back).
    void ShowAsked(const Asked& asked, bool mark_shown);

    // Init, then every code placed by the rule of `placement`.
    static void place_codes(BResultHistory& grid, std::span<const int> codes, Placement placement);

  private:
    Placement m_placement;
};

}  // namespace bac::roads
