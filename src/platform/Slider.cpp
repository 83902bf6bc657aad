/*
 * Keeps slider and progress values within 0 to 1, both in the setters and after configuration;
 * only the slider's setter notifies listeners.
 */
#include "platform/Slider.h"

#include <cmath>

namespace bac::platform {

float clamp01(float v) {
    // NaN fails both comparisons below and would pass through unchanged.
    if (std::isnan(v))
        return 0;
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

void Slider::set_value(float v) {
    v = clamp01(v);
    // Compared after clamping: at 1, setting 1.5 fires nothing.
    if (v == value_)
        return;
    value_ = v;
    on_change(value_);
}

const FieldTable& Slider::field_table() {
    static const FieldTable table{field<&Slider::value_>("value").shown()};
    return table;
}

bool Slider::on_configured(std::string&) {
    value_ = clamp01(value_);
    return true;
}

void ProgressBar::set_value(float v) {
    value_ = clamp01(v);
}

const FieldTable& ProgressBar::field_table() {
    static const FieldTable table{field<&ProgressBar::value_>("value").shown()};
    return table;
}

bool ProgressBar::on_configured(std::string&) {
    value_ = clamp01(value_);
    return true;
}

}  // namespace bac::platform
