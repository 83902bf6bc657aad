#pragma once
// The scoreboard panel's bead plate (17 columns hold a full shoe).

#include "platform/Component.h"
#include "roads/ResultRoadView.h"

namespace bac {

class BBradroad : public platform::Cloneable<BBradroad, roads::ResultRoadView> {
  public:
    static constexpr const char* kType = "BBradroad";
    static constexpr int kColumns = 17;

    BBradroad() : Cloneable(kColumns, Placement::BeadPlate) {}
};

}  // namespace bac
