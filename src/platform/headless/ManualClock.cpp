#include "platform/headless/ManualClock.h"

#include <cmath>

namespace bac::platform {

ManualClock::ManualClock(std::int64_t start_local_ticks, std::int64_t utc_offset_seconds)
    : start_ticks_(start_local_ticks), offset_seconds_(utc_offset_seconds) {}

void ManualClock::advance(double seconds) {
    if (seconds > 0 && std::isfinite(seconds))
        elapsed_ += seconds;
}

std::int64_t ManualClock::local_ticks() const {
    // From the elapsed total, not step by step, so many small steps do not drift.
    return start_ticks_ + std::llround(elapsed_ * static_cast<double>(kTicksPerSecond));
}

void ManualClock::set_local_ticks(std::int64_t ticks) {
    start_ticks_ = ticks - std::llround(elapsed_ * static_cast<double>(kTicksPerSecond));
}

void ManualClock::set_fraction_of_second(double f) {
    const std::int64_t whole = wall_seconds() * kTicksPerSecond;
    set_local_ticks(whole + std::llround(f * static_cast<double>(kTicksPerSecond)));
}

std::int64_t ManualClock::utc_unix_seconds() const {
    const std::int64_t local = local_ticks() - kUnixEpochTicks;
    const std::int64_t secs =
        local >= 0 ? local / kTicksPerSecond : -((-local + kTicksPerSecond - 1) / kTicksPerSecond);
    return secs - offset_seconds_;
}

}  // namespace bac::platform
