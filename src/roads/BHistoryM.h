#pragma once
// The table screen's small big road (20 columns).

#include "platform/Component.h"
#include "roads/ResultRoadView.h"

namespace bac {

class BHistoryM : public platform::Cloneable<BHistoryM, roads::ResultRoadView> {
  public:
    static constexpr const char* kType = "BHistoryM";
    static constexpr int kColumns = 20;

    BHistoryM() : Cloneable(kColumns, Placement::BigRoad) {}
};

}  // namespace bac
