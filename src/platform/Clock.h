#pragma once
// Every time the logic reads comes from here: the frame time the frame loop measured, and the
// wall clock. A real clock serves the programs, the manual clock (platform/headless) the tests.

#include <cstdint>

namespace bac::platform {

class Clock {
  public:
    // 100-ns ticks from 0001-01-01 to 1970-01-01, the offset of the .NET-style tick count.
    static constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
    static constexpr std::int64_t kTicksPerSecond = 10000000LL;

    virtual ~Clock() = default;

    // Seconds on a steady clock since some fixed start; the frame loop measures frames on it.
    virtual double monotonic_seconds() const = 0;
    // Local time as 100-ns ticks since 0001-01-01.
    virtual std::int64_t local_ticks() const = 0;
    // UTC seconds since 1970-01-01.
    virtual std::int64_t utc_unix_seconds() const = 0;

    // Whole seconds of the local clock: ticks / 10,000,000, rounded down. Pop-up lifetimes
    // count these.
    std::int64_t wall_seconds() const;
    // Local time minus UTC, in seconds.
    virtual double local_offset_seconds() const;

    // Frame time: the length of the last frame and a smoothed version of it, and the sum of
    // all frame times since the start.
    float delta_time() const { return delta_; }
    float smooth_delta_time() const { return smooth_delta_; }
    double time() const { return time_; }

    // Called by the frame loop at the start of each frame.
    void begin_frame();
    // The next frame is measured from now (the frame loop calls this when it is made).
    void reset_frame_baseline();

  private:
    bool has_last_ = false;
    double last_ = 0;
    float delta_ = 0;
    float smooth_delta_ = 0;
    double time_ = 0;
    std::uint64_t frames_ = 0;
};

// The system clocks of the machine.
class RealClock : public Clock {
  public:
    double monotonic_seconds() const override;
    std::int64_t local_ticks() const override;
    std::int64_t utc_unix_seconds() const override;
    double local_offset_seconds() const override;
};

}  // namespace bac::platform
