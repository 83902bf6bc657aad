#pragma once
// The server's event loop: one io_context run by one thread or several. The game connections'
// sockets spread over the threads, each on a strand of its own; everything else (the sessions'
// requests, the tables, the store, the wallet, the feeds) runs on the game executor, one
// handler at a time. With one thread the game executor is the loop itself and nothing is
// handed from thread to thread.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/io_context.hpp>

namespace bac::server {

class EventLoop {
  public:
    // threads 0: one per core the process may run on.
    explicit EventLoop(int threads);

    boost::asio::io_context& io() { return io_; }
    const boost::asio::any_io_executor& game() const { return game_; }
    int threads() const { return threads_; }
    bool threaded() const { return threads_ > 1; }

    // Runs the loop on the calling thread and threads() - 1 more until it is stopped.
    void run();
    void stop() { io_.stop(); }

    // The cores the process may run on (its affinity), at least 1.
    static int usable_cores();

  private:
    int threads_;
    boost::asio::io_context io_;
    boost::asio::any_io_executor game_;
};

}  // namespace bac::server
