#include "server/PeerLimits.h"

#include <fmt/format.h>
#include <algorithm>

#include <utility>

namespace bac::server {

namespace {

// A client on this machine: a local proxy in front of the server, or the load generator. All of
// them share one address, so the cap per address would cap them all together.
bool is_loopback(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" ||
           address.rfind("::ffff:127.", 0) == 0;
}

}  // namespace

std::optional<std::string> ConnectionLimits::admit(const std::string& address) {
    if (total_ >= max_total_) {
        return fmt::format(
            "{} connections open, the most the server takes (limits.max_connections)", total_);
    }
    if (!is_loopback(address)) {
        std::size_t& mine = per_address_[address];
        if (mine >= max_per_address_) {
            return fmt::format("{} connections open from {} (limits.connections_per_address)", mine,
                               address);
        }
        ++mine;
    }
    ++total_;
    return std::nullopt;
}

void ConnectionLimits::release(const std::string& address) {
    if (total_ == 0) {
        return;
    }
    if (!is_loopback(address)) {
        auto it = per_address_.find(address);
        if (it == per_address_.end()) {
            return;
        }
        if (--it->second == 0) {
            per_address_.erase(it);
        }
    }
    --total_;
}

bool RequestBudget::take(Clock::time_point now) {
    if (last_) {
        const double seconds = std::chrono::duration<double>(now - *last_).count();
        tokens_ = std::min(burst_, tokens_ + std::max(0.0, seconds) * rate_);
    }
    last_ = now;
    if (tokens_ < 1.0) {
        return false;
    }
    tokens_ -= 1.0;
    return true;
}

std::uint64_t EveryInterval::note(Clock::time_point now) {
    ++count_;
    if (said_ && now - *said_ < interval_) {
        return 0;
    }
    said_ = now;
    return std::exchange(count_, 0);
}

}  // namespace bac::server
