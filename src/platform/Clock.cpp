#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace bac::platform {

std::int64_t Clock::wall_seconds() const {
    const std::int64_t t = local_ticks();
    // Round down also for (theoretical) negative tick counts.
    return t >= 0 ? t / kTicksPerSecond : -((-t + kTicksPerSecond - 1) / kTicksPerSecond);
}

double Clock::local_offset_seconds() const {
    return static_cast<double>(wall_seconds() - kUnixEpochTicks / kTicksPerSecond -
                               utc_unix_seconds());
}

void Clock::begin_frame() {
    const double now = monotonic_seconds();
    double delta = 0;
    if (has_last_ && now > last_)
        delta = now - last_;
    has_last_ = true;
    last_ = now;
    delta_ = static_cast<float>(delta);
    // The first measured frame seeds the average; afterwards a quarter of each new frame
    // goes in, which follows a new frame rate within a few frames and hides single hitches.
    if (frames_ <= 1) {
        smooth_delta_ = delta_;
    } else {
        smooth_delta_ += (delta_ - smooth_delta_) * 0.25f;
    }
    time_ += delta;
    ++frames_;
}

void Clock::reset_frame_baseline() {
    has_last_ = true;
    last_ = monotonic_seconds();
}

double RealClock::monotonic_seconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t RealClock::local_ticks() const {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto ticks_utc =
        duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(now.time_since_epoch())
            .count();
    const std::time_t secs = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&secs, &local);
    return ticks_utc + static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond +
           kUnixEpochTicks;
}

double RealClock::local_offset_seconds() const {
    const std::time_t secs = std::time(nullptr);
    std::tm local{};
    localtime_r(&secs, &local);
    return static_cast<double>(local.tm_gmtoff);
}

std::int64_t RealClock::utc_unix_seconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace bac::platform
