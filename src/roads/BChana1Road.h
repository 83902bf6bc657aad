#pragma once
// Derived road 1: each result compared with the streak 1 column(s) further left.

#include "platform/Component.h"
#include "roads/DerivedRoadView.h"

namespace bac {

class BChana1Road : public platform::Cloneable<BChana1Road, roads::DerivedRoadView> {
  public:
    static constexpr const char* kType = "BChana1Road";

    BChana1Road() : Cloneable(roads::kChana1Rule) {}
};

}  // namespace bac
