#pragma once
// What one peer, and all of them together, may hold of the server: connections in total and per
// client address, store writes per connection per second, and a way to say a recurring event
// once per interval with its count instead of once per time it happens. Plain counters on the
// server's one thread; nothing here touches a socket.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace bac::server {

// The connections the server holds, counted in total and per client address against their caps.
// Loopback addresses count towards the total only.
class ConnectionLimits {
  public:
    ConnectionLimits(std::size_t max_total, std::size_t max_per_address)
        : max_total_(max_total), max_per_address_(max_per_address) {}

    // Counts a new connection from address, or says why it is refused (and counts nothing).
    std::optional<std::string> admit(const std::string& address);
    // A connection admit() counted has gone.
    void release(const std::string& address);

    std::size_t open() const { return total_; }
    std::size_t max_total() const { return max_total_; }

  private:
    std::size_t max_total_;
    std::size_t max_per_address_;
    std::size_t total_ = 0;
    std::map<std::string, std::size_t> per_address_;
};

// A token bucket: `rate` a second on average, up to `burst` at once.
class RequestBudget {
  public:
    using Clock = std::chrono::steady_clock;

    RequestBudget(double rate, double burst) : rate_(rate), burst_(burst), tokens_(burst) {}

    // Whether one more request fits at `now`; a request that fits uses up its share.
    bool take(Clock::time_point now);

  private:
    double rate_;
    double burst_;
    double tokens_;
    std::optional<Clock::time_point> last_;
};

// Says an event that may recur thousands of times a second once per interval: note() answers
// how many times it happened since it last said so (this time included) when a line is due, and
// 0 when the line would come too soon.
class EveryInterval {
  public:
    using Clock = std::chrono::steady_clock;

    explicit EveryInterval(Clock::duration interval) : interval_(interval) {}

    std::uint64_t note(Clock::time_point now);

  private:
    Clock::duration interval_;
    std::optional<Clock::time_point> said_;
    std::uint64_t count_ = 0;
};

}  // namespace bac::server
