#pragma once
// One Asio event loop on a thread of its own. A factory makes one and every client it creates
// shares it, so a process with many connections still has one network thread. Each user holds a
// shared_ptr: the loop stops when the last one lets go.

#include <memory>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace bac::net {

class IoThread {
  public:
    IoThread();
    ~IoThread();
    IoThread(const IoThread&) = delete;
    IoThread& operator=(const IoThread&) = delete;

    boost::asio::io_context& context() { return *m_io; }
    bool on_this_thread() const { return std::this_thread::get_id() == m_thread.get_id(); }

  private:
    void start();

    // Shared with the thread, so that a last owner letting go from inside a handler can leave
    // the loop to finish on its own instead of joining itself.
    std::shared_ptr<boost::asio::io_context> m_io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work;
    std::thread m_thread;
};

}  // namespace bac::net
