/*
 * Runs WebSocket and HTTP servers inside the test process, each with its own io_context on one
 * background thread. A constructor binds the acceptor, queues the accept coroutine and only then
 * starts the thread. An accepted socket normally goes to its own serve coroutine, which adds TLS
 * when there is a context and hands the stream to session. What the coroutines see is stored under
 * a mutex, where the test thread reads it through the accessors. The destructors stop the loop and
 * join the thread before the state goes away.
 */
#include "LoopbackServers.h"

#include <chrono>
#include <exception>
#include <thread>
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace bac::net::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using asio::awaitable;
using asio::use_awaitable;

// m must be the mutex under which the state behind pred changes. pred runs with m held, so it must
// not lock m itself. After ten seconds the result is whatever pred says at that moment.
bool wait_until(std::mutex& m, std::condition_variable& cv, const std::function<bool()>& pred) {
    std::unique_lock lock(m);
    return cv.wait_for(lock, std::chrono::seconds(10), pred);
}

namespace {

// A null certificate gives a null context, and that null is what serve and url later test to
// choose plain over TLS.
std::unique_ptr<ssl::context> server_tls(const TestCertificate* cert) {
    if (!cert) {
        return nullptr;
    }
    auto ctx = std::make_unique<ssl::context>(ssl::context::tls_server);
    ctx->use_certificate_chain(asio::buffer(cert->cert_pem));
    ctx->use_private_key(asio::buffer(cert->key_pem), ssl::context::pem);
    return ctx;
}

// The loop, the acceptor and the thread that every loopback server needs.
struct ServerBase {
    // Port 0 lets the system choose. This acceptor constructor opens, binds and listens, so port()
    // is valid and clients can connect before the thread runs.
    explicit ServerBase(const TestCertificate* cert)
        : tls(server_tls(cert)),
          acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {}

    // Call this last in the derived constructor: io.run() returns at once when nothing is queued,
    // so the accept coroutine must be spawned first, and the members it uses must already exist.
    void run() {
        thread = std::thread([this] { io.run(); });
    }

    // Stopping makes io.run() return even though the accept loop never finishes. The join then
    // guarantees that no coroutine is still running on the members when they are destroyed.
    void stop() {
        io.stop();
        if (thread.joinable()) {
            thread.join();
        }
    }

    unsigned short port() const { return acceptor.local_endpoint().port(); }

    // Declared before the acceptor, which is built on it; members go in reverse order, so the loop
    // also outlives the acceptor.
    asio::io_context io;
    std::unique_ptr<ssl::context> tls;
    tcp::acceptor acceptor;
    std::thread thread;
};

}  // namespace

struct LoopbackWsServer::Impl : ServerBase {
    explicit Impl(Options o) : ServerBase(o.tls), options(o) {
        asio::co_spawn(io, accept_loop(), asio::detached);
        run();
    }

    awaitable<void> accept_loop() {
        for (;;) {
            tcp::socket socket = co_await acceptor.async_accept(use_awaitable);
            // Counted before the mode is looked at and before any handshake, so wait_accepted also
            // works for Silent and for clients whose TLS handshake fails.
            note([this] { ++accepted_count; });
            if (options.mode == Mode::Silent) {
                // Destroying the socket would close the connection, and the client would see an
                // end instead of silence.
                held.push_back(std::move(socket));
                continue;
            }
            asio::co_spawn(io, serve(std::move(socket)), asio::detached);
        }
    }

    // The socket is taken by value so that the coroutine's frame owns it. The stream built from it
    // lives in the same frame, which outlasts the session that borrows it by reference.
    awaitable<void> serve(tcp::socket socket) {
        try {
            if (tls) {
                websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws(std::move(socket), *tls);
                // The TLS layer must be up before session starts the WebSocket handshake, which
                // already travels encrypted.
                co_await ws.next_layer().async_handshake(ssl::stream_base::server, use_awaitable);
                co_await session(ws);
            } else {
                websocket::stream<beast::tcp_stream> ws(std::move(socket));
                co_await session(ws);
            }
        } catch (const std::exception&) {
            // A client that gives up (a failed certificate check, say) ends here.
        }
    }

    // A template because the TLS and plain streams are different types. Silent connections never
    // get here; CloseOnOpen and Drop end right after the handshake, and Echo stays in the read
    // loop.
    template <class Ws>
    awaitable<void> session(Ws& ws) {
        co_await ws.async_accept(use_awaitable);
        if (options.mode == Mode::CloseOnOpen) {
            co_await ws.async_close(
                websocket::close_reason(static_cast<websocket::close_code>(options.close_code)),
                use_awaitable);
            co_return;
        }
        if (options.mode == Mode::Drop) {
            // Closes the TCP socket beneath the WebSocket and any TLS layer, so neither gets to
            // say goodbye.
            beast::get_lowest_layer(ws).close();
            co_return;
        }
        beast::flat_buffer buffer;
        for (;;) {
            beast::error_code ec;
            // The end of the connection arrives as a value here. As an exception it would go to
            // serve, which records nothing.
            co_await ws.async_read(buffer, asio::redirect_error(use_awaitable, ec));
            if (ec) {
                // error::closed means that a close frame came in, so a client closing with 1001 is
                // recorded as 1001; every other read error, such as a cut connection, becomes -1.
                int code = ec == websocket::error::closed ? static_cast<int>(ws.reason().code) : -1;
                note([this, code] { client_code = code; });
                co_return;
            }
            std::string text = beast::buffers_to_string(buffer.data());
            // "close:1001" leaves "1001" after the six characters of the prefix. Text that is no
            // number makes stoi throw, which ends the connection in serve. This path returns
            // without setting client_code.
            if (text.starts_with("close:")) {
                co_await ws.async_close(websocket::close_reason(static_cast<websocket::close_code>(
                                            std::stoi(text.substr(6)))),
                                        use_awaitable);
                co_return;
            }
            // Text is answered as text and binary as binary.
            ws.binary(ws.got_binary());
            co_await ws.async_write(buffer.data(), use_awaitable);
            // async_read appends to the buffer, so without this the next echo would repeat the
            // earlier messages too.
            buffer.clear();
        }
    }

    // Changes shared state under the mutex and wakes the waiters after releasing it, so that a
    // woken wait_until can take the lock at once. State changed without the notification could
    // leave a waiter asleep until its timeout.
    template <class F>
    void note(F&& f) const {
        {
            std::lock_guard lock(mutex);
            f();
        }
        cv.notify_all();
    }

    Options options;
    // Touched by the loop's thread alone while it runs, so it needs no lock, unlike the two
    // results below.
    std::vector<tcp::socket> held;
    mutable std::mutex mutex;
    mutable std::condition_variable cv;
    int accepted_count = 0;
    // Empty until a read in the echo loop fails; with several clients the latest one to end
    // overwrites it.
    std::optional<int> client_code;
};

LoopbackWsServer::LoopbackWsServer(Options options) : m_impl(std::make_unique<Impl>(options)) {}

LoopbackWsServer::~LoopbackWsServer() {
    m_impl->stop();
}

// The path is appended as it is, so it should begin with '/'.
std::string LoopbackWsServer::url(const std::string& path) const {
    return (m_impl->tls ? "wss://127.0.0.1:" : "ws://127.0.0.1:") + std::to_string(m_impl->port()) +
           path;
}

int LoopbackWsServer::accepted() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->accepted_count;
}

std::optional<int> LoopbackWsServer::client_close_code() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->client_code;
}

// n counts connections since the server was made, not since this call.
bool LoopbackWsServer::wait_accepted(int n) const {
    return wait_until(m_impl->mutex, m_impl->cv, [&] { return m_impl->accepted_count >= n; });
}

bool LoopbackWsServer::wait_client_gone() const {
    return wait_until(m_impl->mutex, m_impl->cv, [&] { return m_impl->client_code.has_value(); });
}

struct LoopbackHttpServer::Impl : ServerBase {
    Impl(std::map<std::string, Route> r, const TestCertificate* cert)
        : ServerBase(cert), routes(std::move(r)) {
        asio::co_spawn(io, accept_loop(), asio::detached);
        run();
    }

    awaitable<void> accept_loop() {
        for (;;) {
            tcp::socket socket = co_await acceptor.async_accept(use_awaitable);
            asio::co_spawn(io, serve(std::move(socket)), asio::detached);
        }
    }

    // An exception ends this connection only, while the accept loop goes on. That covers failed
    // handshakes, clients hanging up and a route that throws, whose client gets no reply.
    awaitable<void> serve(tcp::socket socket) {
        try {
            if (tls) {
                beast::ssl_stream<beast::tcp_stream> stream(std::move(socket), *tls);
                co_await stream.async_handshake(ssl::stream_base::server, use_awaitable);
                co_await session(stream);
            } else {
                beast::tcp_stream stream(std::move(socket));
                co_await session(stream);
            }
        } catch (const std::exception&) {
        }
    }

    template <class Stream>
    awaitable<void> session(Stream& stream) {
        // Lives across requests because a read may take in bytes of the next request on the same
        // connection.
        beast::flat_buffer buffer;
        for (;;) {
            http::request<http::string_body> req;
            co_await http::async_read(stream, buffer, req, use_awaitable);
            Request seen{std::string(req.method_string()), std::string(req.target()),
                         std::string(req[http::field::content_type]), req.body()};
            {
                // Logged before the route runs, so a test that has its reply also finds the
                // request in requests(). The lock is released before the route is called, which
                // lets a route call requests() itself.
                std::lock_guard lock(mutex);
                log.push_back(seen);
            }
            Reply reply;
            // The whole target must match, query included: "/a?x=1" does not find a route for
            // "/a". Routes run on the server's thread.
            if (auto it = routes.find(seen.target); it != routes.end()) {
                reply = it->second(seen);
            } else {
                reply.status = 404;
                reply.body = "not here";
            }
            if (reply.never) {
                // Hold the connection until the client hangs up.
                co_await http::async_read(stream, buffer, req, use_awaitable);
                // Reached only if the client sends a further request; a hang-up makes the read
                // throw into serve.
                co_return;
            }
            http::response<http::string_body> res{static_cast<http::status>(reply.status),
                                                  req.version()};
            res.set(http::field::content_type, reply.content_type);
            res.body() = reply.body;
            res.keep_alive(req.keep_alive());
            // Derives the Content-Length from the body, so it has to follow the assignment of the
            // body.
            res.prepare_payload();
            co_await http::async_write(stream, res, use_awaitable);
            if (!res.keep_alive()) {
                co_return;
            }
        }
    }

    // Not changed once the thread runs, so it is read without the mutex.
    std::map<std::string, Route> routes;
    mutable std::mutex mutex;
    std::vector<Request> log;
};

LoopbackHttpServer::LoopbackHttpServer(std::map<std::string, Route> routes,
                                       const TestCertificate* tls)
    : m_impl(std::make_unique<Impl>(std::move(routes), tls)) {}

LoopbackHttpServer::~LoopbackHttpServer() {
    m_impl->stop();
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return (m_impl->tls ? "https://127.0.0.1:" : "http://127.0.0.1:") +
           std::to_string(m_impl->port()) + path;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->log;
}

unsigned short unused_port() {
    asio::io_context io;
    tcp::acceptor a(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return a.local_endpoint().port();  // closed again when `a` goes; nothing listens there
}

}  // namespace bac::net::test
