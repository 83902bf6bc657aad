#pragma once
// A clock that moves only when a test says so. Frame time and wall clock move together.

#include <cstdint>

#include "platform/Clock.h"

namespace bac::platform {

class ManualClock : public Clock {
  public:
    // 2024-01-01 00:00:00 local, as .NET-style ticks.
    static constexpr std::int64_t kDefaultStartTicks = 638396640000000000LL;

    explicit ManualClock(std::int64_t start_local_ticks = kDefaultStartTicks,
                         std::int64_t utc_offset_seconds = 0);

    void advance(double seconds);
    // Moves the wall clock to a given local tick count without a frame passing.
    void set_local_ticks(std::int64_t ticks);
    // Puts the wall clock this far (0 ≤ f < 1) into its current whole second.
    void set_fraction_of_second(double f);

    double monotonic_seconds() const override { return elapsed_; }
    std::int64_t local_ticks() const override;
    std::int64_t utc_unix_seconds() const override;

  private:
    double elapsed_ = 0;
    std::int64_t start_ticks_;
    std::int64_t offset_seconds_;
};

}  // namespace bac::platform
