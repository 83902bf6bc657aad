#include "platform/net/IoThread.h"

#include <exception>

#include <spdlog/spdlog.h>

namespace bac::net {

IoThread::IoThread()
    : m_io(std::make_shared<boost::asio::io_context>(1)), m_work(m_io->get_executor()) {
    m_thread = std::thread([io = m_io] {
        for (;;) {
            try {
                io->run();
                return;
            } catch (const std::exception& e) {
                // A throwing handler must not take the network thread down with it.
                spdlog::error("network thread: {}", e.what());
            }
        }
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

}  // namespace bac::net
