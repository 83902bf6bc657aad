#pragma once
// Derived road 3: each result compared with the streak 3 column(s) further left.

#include "platform/Component.h"
#include "roads/DerivedRoadView.h"

namespace bac {

class BChana3Road : public platform::Cloneable<BChana3Road, roads::DerivedRoadView> {
  public:
    static constexpr const char* kType = "BChana3Road";

    BChana3Road() : Cloneable(roads::kChana3Rule) {}
};

}  // namespace bac
