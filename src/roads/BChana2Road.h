#pragma once
// Derived road 2: each result compared with the streak 2 column(s) further left.

#include "platform/Component.h"
#include "roads/DerivedRoadView.h"

namespace bac {

class BChana2Road : public platform::Cloneable<BChana2Road, roads::DerivedRoadView> {
  public:
    static constexpr const char* kType = "BChana2Road";

    BChana2Road() : Cloneable(roads::kChana2Rule) {}
};

}  // namespace bac
