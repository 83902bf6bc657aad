#pragma once
// The derived road views (BChana1Road, BChana2Road, BChana3Road): the road's marks on 66 x 6
// cells, all columns shown, no moving window.

#include <string_view>

#include "roads/BShowChanaHistory.h"
#include "roads/DerivedRoad.h"
#include "roads/RoadView.h"

namespace bac::roads {

class DerivedRoadView : public RoadView, public DerivedRoad {
  public:
    explicit DerivedRoadView(DerivedRoadRule rule)
        : RoadView(BShowChanaHistory::ix), DerivedRoad(rule) {}

    // Rebuilds the road from a scoreboard text; a text that does not parse leaves it as it was.
    void SetHistory(std::string_view strHistory);
    void ShowCurrentUI();
};

}  // namespace bac::roads
