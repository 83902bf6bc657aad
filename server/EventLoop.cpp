#include "server/EventLoop.h"

#include <sched.h>

#include <boost/asio/strand.hpp>
#include <thread>
#include <vector>

namespace bac::server {

namespace {

int resolved(int threads) {
    return threads > 0 ? threads : EventLoop::usable_cores();
}

}  // namespace

EventLoop::EventLoop(int threads)
    : threads_(resolved(threads)),
      io_(threads_),
      game_(threads_ > 1 ? boost::asio::any_io_executor(boost::asio::make_strand(io_))
                         : boost::asio::any_io_executor(io_.get_executor())) {}

void EventLoop::run() {
    std::vector<std::thread> more;
    more.reserve(static_cast<std::size_t>(threads_ - 1));
    for (int i = 1; i < threads_; ++i) {
        more.emplace_back([this] { io_.run(); });
    }
    io_.run();
    for (auto& t : more) {
        t.join();
    }
}

int EventLoop::usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) {
            return n;
        }
    }
    const unsigned hw = std::thread::hardware_concurrency();
    return hw > 0 ? static_cast<int>(hw) : 1;
}

}  // namespace bac::server
