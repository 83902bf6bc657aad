// The server's loops at their end: whatever a loop still has queued is dropped with every loop
// still standing, however the objects those handlers hold are spread over the loops.
#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>

#include "server/EventLoop.h"

namespace bac::server {
namespace {

TEST(EventLoop, HandlersLeftQueuedMayHoldObjectsOfAnotherLoop) {
    auto loop = std::make_unique<EventLoop>(3);
    // Never run: the loops are not started, as when a stop leaves handlers behind.
    auto on_game = std::make_shared<boost::asio::steady_timer>(loop->game());
    auto on_connection = std::make_shared<boost::asio::steady_timer>(loop->connection_executor(1));
    boost::asio::post(loop->connection_executor(0), [on_game] {});
    boost::asio::post(loop->game(), [on_connection] {});
    on_game->expires_after(std::chrono::hours(1));
    on_game->async_wait([on_connection](const boost::system::error_code&) {});
    on_game.reset();
    on_connection.reset();
    loop.reset();  // AddressSanitizer finds any timer destroyed after its loop
    SUCCEED();
}

}  // namespace
}  // namespace bac::server
