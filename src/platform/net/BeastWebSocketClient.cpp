#include "platform/net/BeastWebSocketClient.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <openssl/ssl.h>
#include <spdlog/spdlog.h>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "platform/net/IoThread.h"
#include "platform/net/WsUrl.h"

namespace bac::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using State = platform::WebSocketClient::State;
using Handlers = platform::WebSocketClient::Handlers;

namespace {

constexpr int kAbnormalClose = 1006;  // dropped without a close frame
constexpr int kNoStatus = 1005;       // a close frame that carried no code
constexpr auto kConnectTimeout = std::chrono::seconds(30);
// A client that is gone should not keep the network thread busy with a peer that never answers
// its close frame.
constexpr auto kAbandonedCloseTimeout = std::chrono::seconds(2);

bool is_ip_literal(const std::string& host) {
    boost::system::error_code ec;
    asio::ip::make_address(host, ec);
    return !ec;
}

}  // namespace

// The trust settings shared by every wss connection of one factory.
class TlsContext {
  public:
    explicit TlsContext(const TlsSettings& settings)
        : m_ctx(ssl::context::tls_client), m_verify(settings.verify) {
        SSL_CTX_set_min_proto_version(m_ctx.native_handle(), TLS1_2_VERSION);
        if (!m_verify) {
            m_ctx.set_verify_mode(ssl::verify_none);
            return;
        }
        boost::system::error_code ec;
        if (settings.ca_file.empty()) {
            m_ctx.set_default_verify_paths(ec);
        } else {
            m_ctx.load_verify_file(settings.ca_file, ec);
        }
        if (ec) {
            m_error = fmt::format("cannot load trusted certificates from {}: {}",
                                  settings.ca_file.empty() ? "the system store" : settings.ca_file,
                                  ec.message());
            spdlog::error("{}", m_error);
        }
        m_ctx.set_verify_mode(ssl::verify_peer);
    }

    ssl::context& context() const { return m_ctx; }
    bool verify() const { return m_verify; }
    const std::string& error() const { return m_error; }

  private:
    mutable ssl::context m_ctx;  // configured once here, then only read by the streams
    bool m_verify;
    std::string m_error;
};

// Lets the socket thread call the owner's handlers until the owner goes away, and makes the
// owner's destructor wait for a call in progress. Recursive so that a handler may destroy the
// client that called it.
class HandlerGate {
  public:
    void set(Handlers handlers) {
        std::lock_guard lock(m_mutex);
        m_handlers = std::move(handlers);
    }

    template <class F>
    void call(F&& f) {
        std::lock_guard lock(m_mutex);
        if (!m_open) {
            return;
        }
        ++m_depth;
        try {
            f(m_handlers);
        } catch (const std::exception& e) {
            spdlog::error("WebSocket handler threw: {}", e.what());
        }
        --m_depth;
    }

    void shut() {
        std::lock_guard lock(m_mutex);
        m_open = false;
        if (m_depth == 0) {
            m_handlers = {};  // never destroy a handler that is running further up this stack
        }
    }

  private:
    std::recursive_mutex m_mutex;
    Handlers m_handlers;
    bool m_open = true;
    int m_depth = 0;
};

class WsSession {
  public:
    virtual ~WsSession() = default;
    virtual void start() = 0;
    virtual void post_send(std::vector<uint8_t> bytes) = 0;
    virtual void post_close() = 0;
    virtual void post_abandon() = 0;

    HandlerGate gate;
    std::atomic<int> state{static_cast<int>(State::Closed)};
    std::atomic<bool> started{false};
};

namespace {

template <bool Secure>
class Session final : public WsSession, public std::enable_shared_from_this<Session<Secure>> {
    using Next =
        std::conditional_t<Secure, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;
    using Stream = websocket::stream<Next>;
    enum class Phase { Idle, Connecting, Open, Done };

  public:
    Session(std::optional<WsUrl> url, std::shared_ptr<IoThread> io,
            std::shared_ptr<const TlsContext> tls, std::size_t max_message_bytes)
        : m_io(std::move(io)),
          m_tls(std::move(tls)),
          m_url(std::move(url)),
          m_max_message_bytes(max_message_bytes),
          m_strand(asio::make_strand(m_io->context())),
          m_resolver(m_strand),
          m_ws(make_stream()) {}

    void start() override {
        asio::post(m_strand, [self = this->shared_from_this()] { self->do_resolve(); });
    }

    void post_send(std::vector<uint8_t> bytes) override {
        asio::post(m_strand, [self = this->shared_from_this(), bytes = std::move(bytes)]() mutable {
            self->queue_write(std::move(bytes));
        });
    }

    void post_close() override {
        asio::post(m_strand, [self = this->shared_from_this()] {
            self->request_close(websocket::close_code::normal);
        });
    }

    void post_abandon() override {
        asio::post(m_strand, [self = this->shared_from_this()] {
            self->m_abandoned = true;
            self->request_close(websocket::close_code::going_away);
        });
    }

  private:
    Stream make_stream() {
        if constexpr (Secure) {
            return Stream(m_strand, m_tls->context());
        } else {
            return Stream(m_strand);
        }
    }

    template <class... Args>
    auto bind(void (Session::*fn)(Args...)) {
        return beast::bind_front_handler(fn, this->shared_from_this());
    }

    beast::tcp_stream& tcp() { return beast::get_lowest_layer(m_ws); }

    void do_resolve() {
        if (m_phase != Phase::Idle) {
            return;
        }
        m_phase = Phase::Connecting;
        if (!m_url) {
            return fail("invalid WebSocket address");
        }
        if constexpr (Secure) {
            if (!m_tls->error().empty()) {
                return fail(m_tls->error());
            }
            if (!m_tls->verify()) {
                spdlog::warn("TLS certificate verification is off: {} is not authenticated",
                             m_url->host_header);
            }
        }
        m_resolver.async_resolve(m_url->host, m_url->port, bind(&Session::on_resolve));
    }

    void on_resolve(beast::error_code ec, tcp::resolver::results_type results) {
        if (m_phase != Phase::Connecting) {
            return;
        }
        if (ec) {
            return fail(fmt::format("cannot resolve {}: {}", m_url->host, ec.message()));
        }
        tcp().expires_after(kConnectTimeout);
        tcp().async_connect(results, bind(&Session::on_connect));
    }

    void on_connect(beast::error_code ec, tcp::endpoint) {
        if (m_phase != Phase::Connecting) {
            return;
        }
        if (ec) {
            return fail(fmt::format("cannot connect to {}: {}", m_url->host_header, ec.message()));
        }
        // A bet is one small frame: without this it can wait for the acknowledgement of the
        // previous one, which the server delays by up to 40 ms.
        beast::error_code nodelay;
        tcp().socket().set_option(tcp::no_delay(true), nodelay);
        if (nodelay) {
            spdlog::warn("WebSocket: TCP_NODELAY on the connection to {}: {}", m_url->host_header,
                         nodelay.message());
        }
        if constexpr (Secure) {
            auto& tls = m_ws.next_layer();
            // Names go out as SNI; an address literal must not (RFC 6066).
            if (!is_ip_literal(m_url->host) &&
                !SSL_set_tlsext_host_name(tls.native_handle(), m_url->host.c_str())) {
                return fail("cannot set the TLS server name");
            }
            if (m_tls->verify()) {
                tls.set_verify_mode(ssl::verify_peer);
                tls.set_verify_callback(ssl::host_name_verification(m_url->host));
            }
            tcp().expires_after(kConnectTimeout);
            tls.async_handshake(ssl::stream_base::client, bind(&Session::on_tls_handshake));
        } else {
            start_handshake();
        }
    }

    void on_tls_handshake(beast::error_code ec) {
        if (m_phase != Phase::Connecting) {
            return;
        }
        if (ec) {
            return fail(
                fmt::format("TLS handshake with {} failed: {}", m_url->host_header, ec.message()));
        }
        start_handshake();
    }

    void start_handshake() {
        // From here the WebSocket layer keeps its own time limits.
        tcp().expires_never();
        m_ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        m_ws.read_message_max(m_max_message_bytes);
        m_ws.binary(true);
        m_ws.async_handshake(m_url->host_header, m_url->target, bind(&Session::on_handshake));
    }

    void on_handshake(beast::error_code ec) {
        if (m_phase != Phase::Connecting) {
            return;
        }
        if (ec) {
            return fail(fmt::format("WebSocket handshake with {} failed: {}", m_url->host_header,
                                    ec.message()));
        }
        int expected = static_cast<int>(State::Connecting);
        if (!state.compare_exchange_strong(expected, static_cast<int>(State::Open))) {
            // close() raced the handshake; it asked for a connection that never opened.
            return fail("closed before the connection opened");
        }
        m_phase = Phase::Open;
        gate.call([](Handlers& h) {
            if (h.on_open) {
                h.on_open();
            }
        });
        do_read();
    }

    void do_read() { m_ws.async_read(m_buffer, bind(&Session::on_read)); }

    void on_read(beast::error_code ec, std::size_t) {
        if (m_phase != Phase::Open) {
            return;
        }
        if (ec == websocket::error::closed) {
            return finish(m_ws.reason());
        }
        if (ec) {
            return fail(fmt::format("read from {} failed: {}", m_url->host_header, ec.message()));
        }
        auto data = m_buffer.cdata();
        std::span<const uint8_t> bytes(static_cast<const uint8_t*>(data.data()), data.size());
        gate.call([bytes](Handlers& h) {
            if (h.on_message) {
                h.on_message(bytes);
            }
        });
        m_buffer.clear();
        do_read();
    }

    void queue_write(std::vector<uint8_t> bytes) {
        if (m_phase != Phase::Open || m_close_wanted) {
            return;
        }
        m_queue.push_back(std::move(bytes));
        if (!m_writing) {
            do_write();
        }
    }

    void do_write() {
        m_writing = true;
        m_ws.async_write(asio::buffer(m_queue.front()), bind(&Session::on_write));
    }

    void on_write(beast::error_code ec, std::size_t) {
        m_writing = false;
        if (m_phase != Phase::Open) {
            return;
        }
        if (ec) {
            return fail(fmt::format("write to {} failed: {}", m_url->host_header, ec.message()));
        }
        m_queue.pop_front();
        if (!m_queue.empty()) {
            do_write();
        } else if (m_close_wanted) {
            do_close();
        }
    }

    void request_close(websocket::close_code code) {
        switch (m_phase) {
            case Phase::Idle:
                return;  // never connected: nothing to close
            case Phase::Connecting:
                return fail("closed before the connection opened");
            case Phase::Open:
                if (!m_close_wanted) {
                    m_close_wanted = true;
                    m_close_code = code;
                    if (!m_writing) {
                        do_close();
                    }
                }
                return;
            case Phase::Done:
                return;
        }
    }

    void do_close() {
        if (m_abandoned) {
            auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
            timeouts.handshake_timeout = kAbandonedCloseTimeout;
            m_ws.set_option(timeouts);
        }
        m_ws.async_close(websocket::close_reason(m_close_code), bind(&Session::on_closed));
    }

    void on_closed(beast::error_code ec) {
        if (m_phase != Phase::Open) {
            return;
        }
        if (ec) {
            return fail(fmt::format("closing {} failed: {}", m_url->host_header, ec.message()));
        }
        finish(m_ws.reason());
    }

    // A clean end: the peer's close frame arrived (as answer to ours or on its own).
    void finish(const websocket::close_reason& reason) {
        m_phase = Phase::Done;
        state.store(static_cast<int>(State::Closed));
        int code =
            reason.code == websocket::close_code::none ? kNoStatus : static_cast<int>(reason.code);
        gate.call([code](Handlers& h) {
            if (h.on_close) {
                h.on_close(code);
            }
        });
    }

    void fail(const std::string& why) {
        if (m_phase == Phase::Done) {
            return;
        }
        m_phase = Phase::Done;
        state.store(static_cast<int>(State::Closed));
        m_resolver.cancel();
        tcp().close();
        spdlog::debug("WebSocket: {}", why);
        gate.call([&why](Handlers& h) {
            if (h.on_error) {
                h.on_error(why);
            }
            if (h.on_close) {
                h.on_close(kAbnormalClose);
            }
        });
    }

    // Declared first: the loop must outlive the strand, the resolver and the stream.
    std::shared_ptr<IoThread> m_io;
    std::shared_ptr<const TlsContext> m_tls;
    std::optional<WsUrl> m_url;
    std::size_t m_max_message_bytes;
    asio::strand<asio::io_context::executor_type> m_strand;
    tcp::resolver m_resolver;
    Stream m_ws;
    beast::flat_buffer m_buffer;

    // Touched only on the strand.
    Phase m_phase = Phase::Idle;
    std::deque<std::vector<uint8_t>> m_queue;
    bool m_writing = false;
    bool m_close_wanted = false;
    bool m_abandoned = false;
    websocket::close_code m_close_code = websocket::close_code::normal;
};

}  // namespace

BeastWebSocketClient::BeastWebSocketClient(std::string url, std::shared_ptr<IoThread> io,
                                           std::shared_ptr<const TlsContext> tls,
                                           std::size_t max_message_bytes) {
    auto parsed = parse_ws_url(url);
    if (parsed && parsed->secure) {
        m_session = std::make_shared<Session<true>>(std::move(parsed), std::move(io),
                                                    std::move(tls), max_message_bytes);
    } else {
        m_session = std::make_shared<Session<false>>(std::move(parsed), std::move(io),
                                                     std::move(tls), max_message_bytes);
    }
}

BeastWebSocketClient::~BeastWebSocketClient() {
    m_session->gate.shut();
    m_session->post_abandon();
}

void BeastWebSocketClient::set_handlers(Handlers handlers) {
    m_session->gate.set(std::move(handlers));
}

void BeastWebSocketClient::connect() {
    if (m_session->started.exchange(true)) {
        spdlog::warn("WebSocket: connect() called twice on one client; ignored");
        return;
    }
    m_session->state.store(static_cast<int>(State::Connecting));
    m_session->start();
}

BeastWebSocketClient::State BeastWebSocketClient::state() const {
    return static_cast<State>(m_session->state.load());
}

void BeastWebSocketClient::send(std::span<const uint8_t> bytes) {
    if (state() != State::Open) {
        spdlog::debug("WebSocket: send of {} bytes while not open dropped", bytes.size());
        return;
    }
    m_session->post_send(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void BeastWebSocketClient::close() {
    for (int s : {static_cast<int>(State::Connecting), static_cast<int>(State::Open)}) {
        int expected = s;
        if (m_session->state.compare_exchange_strong(expected, static_cast<int>(State::Closing))) {
            break;
        }
    }
    m_session->post_close();
}

platform::WebSocketFactory make_websocket_factory(WebSocketSettings settings) {
    auto io = std::make_shared<IoThread>();
    auto tls = std::make_shared<const TlsContext>(settings.tls);
    std::size_t max_message_bytes = settings.max_message_bytes;
    return [io, tls, max_message_bytes](const std::string& url) {
        return std::make_unique<BeastWebSocketClient>(url, io, tls, max_message_bytes);
    };
}

}  // namespace bac::net
