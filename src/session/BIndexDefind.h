#pragma once
// Tags a control with a number: a bet position button its position, a chip toggle its value.

#include "platform/Component.h"

namespace bac::session {

class BIndexDefind : public platform::Cloneable<BIndexDefind, platform::Component> {
  public:
    static constexpr const char* kType = "BIndexDefind";
    int iIndex = 0;

    static const platform::FieldTable& field_table() {
        static const platform::FieldTable table{
            platform::field<&BIndexDefind::iIndex>("iIndex").shown()};
        return table;
    }
};

// A tag without fields.
class BDataInfo : public platform::Cloneable<BDataInfo, platform::Component> {
  public:
    static constexpr const char* kType = "BDataInfo";
};

}  // namespace bac::session
