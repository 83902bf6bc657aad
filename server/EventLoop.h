#pragma once
// The server's event loop. On one thread everything runs on one io_context, as it always did.
// On several, the game (the sessions' requests, the tables, the store, the wallet, the feeds)
// runs on an io_context of its own with one thread, and the game connections' sockets are
// dealt round the other threads, each running an io_context of its own: a connection's socket
// work stays on one thread, so nothing in it needs a strand, and what the game hands to a busy
// thread joins its queue without waking anyone.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <memory>
#include <vector>

namespace bac::server {

class EventLoop {
  public:
    // threads 0: one per core the process may run on.
    explicit EventLoop(int threads);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // The game's io_context.
    boost::asio::io_context& io() { return game_io_; }
    const boost::asio::any_io_executor& game() const { return game_; }
    int threads() const { return threads_; }
    bool threaded() const { return threads_ > 1; }

    // The threads that run the game connections' sockets: none on one thread, where they run
    // on the game's loop.
    std::size_t connection_threads() const { return connection_io_.size(); }
    boost::asio::any_io_executor connection_executor(std::size_t thread) {
        return connection_io_.at(thread)->get_executor();
    }

    // Runs the loop on the calling thread (the game's) and threads() - 1 more until stop().
    void run();
    // Safe from any thread.
    void stop();

    // The cores the process may run on (its affinity), at least 1.
    static int usable_cores();

  private:
    using Guard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;
    // An io_context whose queued handlers can be dropped while every other loop still stands.
    class Context : public boost::asio::io_context {
      public:
        using io_context::io_context;
        using io_context::shutdown;
    };

    int threads_;
    // A handler still queued on one loop may hold the last reference to an object whose socket
    // or timer lives on another (a connection closing on its thread holds the server, whose
    // timers are the game's): the destructor drops every loop's handlers before any loop goes.
    std::vector<std::unique_ptr<Context>> connection_io_;
    std::vector<Guard> keep_running_;
    Context game_io_;
    boost::asio::any_io_executor game_;
};

}  // namespace bac::server
