#pragma once
// Small WebSocket and HTTP servers on 127.0.0.1 and a port the system picks, each on a thread
// of its own, for the network client tests.

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TestCertificate.h"

namespace bac::net::test {

// Waits (bounded) until pred holds; false when it never did.
bool wait_until(std::mutex& m, std::condition_variable& cv, const std::function<bool()>& pred);

class LoopbackWsServer {
  public:
    enum class Mode {
        Echo,         // answers every message with the same bytes; "close:N" closes with code N
        CloseOnOpen,  // closes with `close_code` right after the handshake
        Drop,         // drops the TCP connection right after the handshake, without a close frame
        Silent,       // accepts the TCP connection and never answers
    };
    struct Options {
        Mode mode = Mode::Echo;
        int close_code = 1000;  // 0: a close frame without a code
        const TestCertificate* tls = nullptr;
    };

    explicit LoopbackWsServer(Options options);
    ~LoopbackWsServer();

    std::string url(const std::string& path = "/") const;
    int accepted() const;
    // The close code the client sent, once its connection has ended; -1 for a drop.
    std::optional<int> client_close_code() const;
    bool wait_accepted(int n) const;
    bool wait_client_gone() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> m_impl;
};

class LoopbackHttpServer {
  public:
    struct Request {
        std::string method{};
        std::string target{};
        std::string content_type{};
        std::string body{};
    };
    struct Reply {
        int status = 200;
        std::string content_type = "text/plain; charset=utf-8";
        std::string body{};
        bool never = false;  // keep the connection open and never answer
    };
    using Route = std::function<Reply(const Request&)>;

    explicit LoopbackHttpServer(std::map<std::string, Route> routes,
                                const TestCertificate* tls = nullptr);
    ~LoopbackHttpServer();

    std::string url(const std::string& path) const;
    std::vector<Request> requests() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> m_impl;
};

// A loopback port on which nothing listens.
unsigned short unused_port();

}  // namespace bac::net::test
