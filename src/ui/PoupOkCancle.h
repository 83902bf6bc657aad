#pragma once
// The two buttons of a confirmation panel; callers set their actions after showing it.

#include <string>

#include "platform/Component.h"
#include "platform/UIButtonDelegate.h"

namespace bac::ui {

class PoupOkCancle : public platform::Cloneable<PoupOkCancle, platform::Component> {
  public:
    static constexpr const char* kType = "PoupOkCancle";

    platform::Ref<platform::UIButtonDelegate> delCancle;
    platform::Ref<platform::UIButtonDelegate> delOk;

    static const platform::FieldTable& field_table();
};

}  // namespace bac::ui
