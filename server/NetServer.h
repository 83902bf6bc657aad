#pragma once
// The three listeners (game WebSocket, feeds HTTP, wallet HTTP) on one io_context. All of the
// network library lives behind this header, in NetServer.cpp.

#include <boost/asio/io_context.hpp>
#include <functional>
#include <memory>
#include <string>

#include "server/ServerContext.h"

namespace bac::server {

class NetServer {
  public:
    NetServer(boost::asio::io_context& io, ServerContext& context);
    ~NetServer();

    // Binds and starts every listener; the real ports go back into context.settings. Returns
    // an error line, or the empty text when all listen.
    std::string start();
    // The "listening KIND URL" lines, one per listener, for scripts to wait for.
    std::vector<std::string> listening_lines() const;
    // Stops accepting, closes the game connections (going away) and idle HTTP connections,
    // lets requests in flight finish; done() runs once nothing is left.
    void stop(std::function<void()> done);

    // Defined in NetServer.cpp; public only so that the connection classes there can name it.
    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace bac::server
