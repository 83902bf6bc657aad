#include "platform/Slider.h"

#include <cmath>

namespace bac::platform {

float clamp01(float v) {
    if (std::isnan(v))
        return 0;
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

void Slider::set_value(float v) {
    v = clamp01(v);
    if (v == value_)
        return;
    value_ = v;
    on_change(value_);
}

void Slider::describe(nlohmann::json& out) const {
    out["value"] = value_;
}

bool Slider::configure(const nlohmann::json& f, std::string& error) {
    if (!check_known_fields(f, {"value"}, error) || !read_field(f, "value", value_, error))
        return false;
    value_ = clamp01(value_);
    return true;
}

void ProgressBar::set_value(float v) {
    value_ = clamp01(v);
}

void ProgressBar::describe(nlohmann::json& out) const {
    out["value"] = value_;
}

bool ProgressBar::configure(const nlohmann::json& f, std::string& error) {
    if (!check_known_fields(f, {"value"}, error) || !read_field(f, "value", value_, error))
        return false;
    value_ = clamp01(value_);
    return true;
}

}  // namespace bac::platform
