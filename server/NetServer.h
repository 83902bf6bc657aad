#pragma once
// The three listeners (game WebSocket, feeds HTTP, wallet HTTP) on the server's event loop. All
// of the network library lives behind this header, in NetServer.cpp. The listeners, the HTTP
// connections and the game sessions run on the loop's game executor; the game connections'
// sockets on the loop's connection threads when it has several.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/EventLoop.h"
#include "server/ServerContext.h"

namespace bac::server {

class NetServer {
  public:
    NetServer(EventLoop& loop, ServerContext& context);
    ~NetServer();

    // Binds and starts every listener; the real ports go back into context.settings. Returns
    // an error line, or the empty text when all listen.
    std::string start();
    // The "listening KIND URL" lines, one per listener, for scripts to wait for.
    std::vector<std::string> listening_lines() const;
    // Stops accepting, closes the game connections (going away) and idle HTTP connections,
    // lets requests in flight finish; done() runs on the game executor once nothing is left.
    // start() and stop() are called on the game executor.
    void stop(std::function<void()> done);

    // Defined in NetServer.cpp; public only so that the connection classes there can name it.
    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace bac::server
