#pragma once
// A button that turns itself off for a moment after each use, so a quick second tap cannot
// send the same request twice.
#include "platform/Component.h"

namespace bac {

class DeleyEnable : public platform::Cloneable<DeleyEnable, platform::Behaviour> {
  public:
    static constexpr const char* kType = "DeleyEnable";

    float fGapTime = 1.0f;
    float fdelayTime = 0;
    bool m_bPlayTimeOneSec = true;

    // Bound to the button's own tap.
    void OneSec();

    void start() override;
    void update(float dt) override;
    static const platform::FieldTable& field_table();

  private:
    void set_button(bool enabled);
};

}  // namespace bac
