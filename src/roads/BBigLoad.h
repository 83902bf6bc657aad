#pragma once
// The scoreboard panel's big road, as wide as the grid (50 columns).

#include "platform/Component.h"
#include "roads/ResultRoadView.h"

namespace bac {

class BBigLoad : public platform::Cloneable<BBigLoad, roads::ResultRoadView> {
  public:
    static constexpr const char* kType = "BBigLoad";
    static constexpr int kColumns = 50;

    BBigLoad() : Cloneable(kColumns, Placement::BigRoad) {}
};

}  // namespace bac
