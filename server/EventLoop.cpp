#include "server/EventLoop.h"

#include <sched.h>

#include <thread>

namespace bac::server {

namespace {

int resolved(int threads) {
    return threads > 0 ? threads : EventLoop::usable_cores();
}

}  // namespace

EventLoop::EventLoop(int threads)
    : threads_(resolved(threads)), game_io_(1), game_(game_io_.get_executor()) {
    for (int i = 1; i < threads_; ++i) {
        connection_io_.push_back(std::make_unique<Context>(1));
        // A connection thread with no connection yet must wait for one, not return.
        keep_running_.emplace_back(connection_io_.back()->get_executor());
    }
}

EventLoop::~EventLoop() {
    stop();
    for (auto& io : connection_io_) {
        io->shutdown();
    }
    game_io_.shutdown();
}

void EventLoop::run() {
    std::vector<std::thread> more;
    more.reserve(connection_io_.size());
    for (auto& io : connection_io_) {
        more.emplace_back([&io] { io->run(); });
    }
    game_io_.run();
    // The game has stopped: so do the connections' threads, whatever they still hold.
    stop();
    for (auto& t : more) {
        t.join();
    }
}

void EventLoop::stop() {
    game_io_.stop();
    for (auto& io : connection_io_) {
        io->stop();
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
