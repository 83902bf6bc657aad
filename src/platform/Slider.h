#pragma once
#include "platform/CallbackList.h"
#include "platform/Component.h"

namespace bac::platform {

// A value from 0 to 1 that the player drags; values outside are clamped.
class Slider : public Cloneable<Slider, Component> {
  public:
    static constexpr const char* kType = "Slider";

    float value() const { return value_; }
    // Fires on_change when the clamped value differs from the current one.
    void set_value(float v);

    CallbackList<float> on_change;

    static const FieldTable& field_table();

  protected:
    bool on_configured(std::string& error) override;

  private:
    float value_ = 0;
};

// A bar showing a share from 0 to 1.
class ProgressBar : public Cloneable<ProgressBar, Component> {
  public:
    static constexpr const char* kType = "ProgressBar";

    float value() const { return value_; }
    void set_value(float v);

    static const FieldTable& field_table();

  protected:
    bool on_configured(std::string& error) override;

  private:
    float value_ = 0;
};

float clamp01(float v);

}  // namespace bac::platform
