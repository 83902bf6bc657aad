#pragma once
// The derived road views (BChana1Road, BChana2Road, BChana3Road): the road's marks on 66 x 6
// cells; a road wider than that shows the window that ends at its newest column.

#include <string_view>

#include "roads/BShowChanaHistory.h"
#include "roads/DerivedRoad.h"
#include "roads/RoadView.h"

namespace bac::roads {

class DerivedRoadView : public RoadView, public DerivedRoad {
  public:
    static constexpr int kColumns = 66;

    explicit DerivedRoadView(DerivedRoadRule rule) : RoadView(kColumns), DerivedRoad(rule) {}

    // Rebuilds the road from a scoreboard text; a text that does not parse leaves it as it was.
    void SetHistory(std::string_view strHistory);
    void ShowCurrentUI();
    // Shows an answer of Ask instead of the current road (ShowCurrentUI goes back).
    void ShowAsked(const Asked& asked, bool mark_shown) { show_asked(asked, mark_shown, 0); }
};

}  // namespace bac::roads
