#include "platform/net/IoThread.h"

#include "platform/net/BeastWebSocketClient.h"

#include <condition_variable>
#include <exception>
#include <mutex>

#include <spdlog/spdlog.h>

namespace bac::net {

namespace {

struct Running {
    std::mutex mutex;
    std::condition_variable ended;
    int threads = 0;
};

// Never destroyed: a thread that ends while the program exits still finds it.
Running& running() {
    static auto* r = new Running;
    return *r;
}

}  // namespace

IoThread::IoThread()
    : m_io(std::make_shared<boost::asio::io_context>(1)), m_work(m_io->get_executor()) {
    {
        std::lock_guard lock(running().mutex);
        ++running().threads;
    }
    try {
        start();
    } catch (...) {
        std::lock_guard lock(running().mutex);
        --running().threads;
        throw;
    }
}

void IoThread::start() {
    m_thread = std::thread([io = m_io]() mutable {
        for (;;) {
            try {
                io->run();
                break;
            } catch (const std::exception& e) {
                // A throwing handler must not take the network thread down with it.
                spdlog::error("network thread: {}", e.what());
            }
        }
        // Left by its last owner from inside a handler, the loop is this thread's alone now:
        // its remaining handlers, and the sockets they hold, go here, before the thread counts
        // as ended.
        io.reset();
        std::lock_guard lock(running().mutex);
        --running().threads;
        running().ended.notify_all();
    });
}

IoThread::~IoThread() {
    m_work.reset();
    m_io->stop();
    if (on_this_thread()) {
        m_thread.detach();
    } else {
        m_thread.join();
    }
}

bool wait_for_network_threads(std::chrono::milliseconds limit) {
    std::unique_lock lock(running().mutex);
    return running().ended.wait_for(lock, limit, [] { return running().threads == 0; });
}

}  // namespace bac::net
