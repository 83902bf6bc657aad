// Every use of Boost.Beast in the server is in this file: it compiles slowly.
#include "server/NetServer.h"

#include <spdlog/spdlog.h>
#include <sys/resource.h>

#include <algorithm>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <span>

#include "server/FeedService.h"
#include "server/GameSession.h"
#include "server/Handoff.h"
#include "server/Marquee.h"
#include "server/OutgoingQueue.h"
#include "server/PeerLimits.h"
#include "transport/FrameFormat.h"

namespace bac::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

constexpr size_t kMaxWsMessage = 64 * 1024;
constexpr size_t kMaxHttpBody = 16 * 1024;
constexpr auto kHttpTimeout = std::chrono::seconds(30);
constexpr auto kWalletTick = std::chrono::milliseconds(100);
constexpr auto kCloseGrace = std::chrono::seconds(1);
// The client drops a WebSocket message longer than its receive ring whole.
constexpr std::size_t kMaxMessageToClient = RECV_RING_LIMIT - 1;
// Events that may repeat thousands of times a second are logged at most once per this.
constexpr auto kLogInterval = std::chrono::seconds(10);
constexpr auto kAcceptBackoffFirst = std::chrono::milliseconds(10);
constexpr auto kAcceptBackoffMost = std::chrono::milliseconds(1000);
// Descriptors the server needs besides its connections: the database and its WAL and index
// (twice, with the checkpointer's connection), the listeners, the event loop's own, the logs.
constexpr rlim_t kReservedDescriptors = 32;

// A connection the server can ask to wind down when it stops.
class Live {
  public:
    virtual ~Live() = default;
    virtual void shutdown() = 0;
};

template <class Stream>
constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

std::string endpoint_text(const tcp::endpoint& ep) {
    auto a = ep.address();
    return a.is_v6() ? fmt::format("[{}]:{}", a.to_string(), ep.port())
                     : fmt::format("{}:{}", a.to_string(), ep.port());
}

}  // namespace

enum class Kind { Game, Feeds, Wallet };

// One listening socket, and what its accept loop keeps between two accepts.
struct Listener {
    Listener(const net::any_io_executor& game, Kind k, const char* n)
        : acceptor(game), retry(game), kind(k), name(n) {}

    tcp::acceptor acceptor;
    // An accept that fails (no descriptor, no memory) fails again at once while the cause lasts:
    // the loop waits before it tries again, longer each time, and says so once per interval.
    net::steady_timer retry;
    std::chrono::milliseconds backoff{0};
    EveryInterval errors{kLogInterval};
    Kind kind;
    const char* name;
};

struct NetServer::Impl : std::enable_shared_from_this<NetServer::Impl> {
    struct Held {
        std::weak_ptr<Live> connection;
        std::string address;  // counted by limits until the connection goes
    };

    EventLoop& loop;
    net::io_context& io;
    // Everything here but the game connections' sockets runs on it.
    net::any_io_executor game;
    // Whether the game connections' sockets live on threads of their own (a loop of several
    // threads), rather than on the game executor.
    bool own_threads;
    // One per connection thread (or the one game executor): where each game connection's socket
    // lives and how its writes are handed over. Outlives every connection.
    std::vector<std::unique_ptr<Handoff>> handoffs;
    std::size_t next_handoff = 0;
    ServerContext& ctx;
    std::optional<ssl::context> tls;
    std::vector<std::unique_ptr<Listener>> listeners;
    std::vector<std::string> lines;
    std::map<uint64_t, Held> live;
    ConnectionLimits limits;
    EveryInterval refusals{kLogInterval};
    uint64_t next_id = 1;
    bool stopping = false;
    std::function<void()> on_done;
    net::steady_timer wallet_timer;

    Impl(EventLoop& l, ServerContext& c)
        : loop(l),
          io(l.io()),
          game(l.game()),
          own_threads(l.threaded()),
          ctx(c),
          limits(static_cast<std::size_t>(c.settings.max_connections),
                 static_cast<std::size_t>(c.settings.connections_per_address)),
          wallet_timer(game) {
        if (own_threads) {
            for (std::size_t i = 0; i < l.connection_threads(); ++i) {
                handoffs.push_back(std::make_unique<Handoff>(l.connection_executor(i)));
            }
        } else {
            handoffs.push_back(std::make_unique<Handoff>(game));
        }
    }

    void add_live(uint64_t id, std::weak_ptr<Live> l, std::string address) {
        live[id] = {std::move(l), std::move(address)};
    }
    void remove_live(uint64_t id) {
        auto it = live.find(id);
        if (it == live.end()) {
            return;
        }
        limits.release(it->second.address);
        live.erase(it);
        if (stopping && live.empty() && on_done) {
            auto done = std::move(on_done);
            on_done = nullptr;
            net::post(game, done);
        }
    }
    bool blocked(const std::string& address) const {
        const auto& b = ctx.settings.blocked;
        return std::find(b.begin(), b.end(), address) != b.end();
    }
    void tick_wallet() {
        wallet_timer.expires_after(kWalletTick);
        wallet_timer.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec || self->stopping) {
                return;
            }
            self->ctx.wallet.tick(WalletSimulator::Clock::now());
            self->tick_wallet();
        });
    }
};

namespace {

// ---- game connections -------------------------------------------------------------------

// The socket, its WebSocket and its timer live on the connection's executor (one of the
// connection threads' loops when the loop has several threads); the session, like every other part
// of the game, lives on the game executor. What both sides touch (the outgoing queue and the flags
// that say whether it may still take bytes) is guarded by mutex_; complete messages go to the game
// side, and the game side's sends post the write back to the connection's executor.
template <class Stream>
class WsConnection : public std::enable_shared_from_this<WsConnection<Stream>>,
                     public ConnectionOutput,
                     public Live,
                     public Handed {
  public:
    template <class... Args>
    WsConnection(std::shared_ptr<NetServer::Impl> server, Handoff& handoff, uint64_t id,
                 std::string peer, bool blocked, Args&&... args)
        : server_(std::move(server)),
          handoff_(handoff),
          ws_(std::forward<Args>(args)...),
          timer_(ws_.get_executor()),
          id_(id),
          peer_(std::move(peer)),
          blocked_(blocked),
          session_(server_->ctx, *this, id, peer_) {}

    // Called on the game executor, from the accept.
    void run() {
        net::dispatch(ws_.get_executor(), [self = this->shared_from_this()] { self->open(); });
    }

    // ---- the game side's (ConnectionOutput, Live) ----

    void send_message(std::span<const uint8_t> bytes) override {
        queue(bytes, bytes.size(), HandLane::Bulk);
    }

    void send_message_ahead(std::span<const uint8_t> bytes) override {
        queue(bytes, bytes.size(), HandLane::Ahead);
    }

    void send_shared(const SharedBytes& frames) override {
        queue(frames, frames->size(), HandLane::Bulk);
    }

    void close(int code) override {
        {
            std::lock_guard lock(mutex_);
            if (close_code_ || done_) {
                return;
            }
            close_code_ = code;
            if (!accepted_) {
                return;
            }
        }
        net::dispatch(ws_.get_executor(), [self = this->shared_from_this()] { self->closing(); });
    }

    void shutdown() override {
        bool accepted = false;
        {
            std::lock_guard lock(mutex_);
            accepted = accepted_;
        }
        if (!accepted) {
            net::dispatch(ws_.get_executor(), [self = this->shared_from_this()] {
                beast::get_lowest_layer(self->ws_).cancel();
            });
            return;
        }
        session_.close(static_cast<int>(websocket::close_code::going_away), "server stopping");
    }

  private:
    // ---- the connection's executor ----

    void open() {
        spdlog::info("game connection {} from {} opened", id_, peer_);
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(30));
        if constexpr (kTls<Stream>) {
            ws_.next_layer().async_handshake(
                ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
                    if (ec) {
                        return self->finish("TLS handshake: " + ec.message());
                    }
                    self->accept();
                });
        } else {
            accept();
        }
    }

    void accept() {
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(kMaxWsMessage);
        ws_.binary(true);
        ws_.async_accept([self = this->shared_from_this()](beast::error_code ec) {
            if (ec) {
                return self->finish("WebSocket handshake: " + ec.message());
            }
            {
                std::lock_guard lock(self->mutex_);
                self->accepted_ = true;
            }
            if (self->blocked_) {
                spdlog::warn("game connection {}: {} is blocked, refused with 4403", self->id_,
                             self->peer_);
                self->close(4403);
                self->read();
                return;
            }
            self->on_game([self] { self->session_.start(GameSession::Clock::now()); });
            self->read();
            self->tick();
        });
    }

    // Runs f on the game executor: at once when this is it (a loop of one thread), else after
    // what the game side has queued.
    template <class F>
    void on_game(F&& f) {
        net::dispatch(server_->game, std::forward<F>(f));
    }

    void read() {
        ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                return self->finish(ec == websocket::error::closed ? "closed by the client"
                                                                   : ec.message());
            }
            bool take = !self->blocked_;
            {
                std::lock_guard lock(self->mutex_);
                take = take && !self->close_code_;
            }
            if (!take) {
                self->buffer_.consume(self->buffer_.size());
                return self->read();
            }
            if (!self->server_->own_threads) {
                self->handle_message();
                self->read();
                // The answers leave in this turn, ahead of the broadcasts the hand-off is
                // still working through.
                return self->take_handed();
            }
            // The next read waits until the game side has taken this message: a peer that
            // sends faster than the game handles its requests is held back by its own socket
            // (as on one thread), not queued without bound, and the message is not copied.
            net::post(self->server_->game, [self] {
                self->handle_message();
                std::lock_guard lock(self->mutex_);
                self->read_wanted_ = true;
                self->hand_over(HandLane::Urgent);
            });
        });
    }

    // On the game executor, while no read is in progress: buffer_ is the game side's until the
    // next read is started.
    void handle_message() {
        auto data = buffer_.cdata();
        session_.on_message({static_cast<const uint8_t*>(data.data()), data.size()},
                            GameSession::Clock::now());
        buffer_.consume(buffer_.size());
    }

    void tick() {
        timer_.expires_after(std::chrono::seconds(server_->ctx.settings.keepalive_seconds));
        timer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (ec || self->done_ || self->close_sent_) {
                return;
            }
            self->on_game([self] { self->session_.on_tick(GameSession::Clock::now()); });
            self->tick();
        });
    }

    // The close asked for by close(): what was sent before goes first; the last write's
    // completion closes then.
    void closing() {
        bool idle = false;
        {
            std::lock_guard lock(mutex_);
            if (done_) {
                return;
            }
            idle = !writing_ && !handed_ && outgoing_.empty();
        }
        if (idle) {
            do_close();
            return;
        }
        // The close frame waits for the write in progress; a peer that reads nothing never
        // lets that write end, so the socket is cut after the grace.
        timer_.expires_after(kCloseGrace);
        timer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (!ec && !self->done_ && !self->close_sent_) {
                beast::get_lowest_layer(self->ws_).socket().close(ec);
            }
        });
    }

    std::size_t max_queued() const {
        return static_cast<std::size_t>(server_->ctx.settings.max_outgoing_kib) * 1024;
    }

    // Whether bytes more may wait to go out (lock held); past what a connection may hold, the
    // connection closes (overflow), and the lock is given up for the session's close.
    bool takes(std::size_t adding, std::unique_lock<std::mutex>& lock) {
        if (close_code_ || done_ || overflowed_ || adding == 0) {
            return false;
        }
        if (outgoing_.bytes() + adding <= max_queued()) {
            return true;
        }
        // The peer reads nothing, or far too slowly: what waits would never be read. Only the
        // message on the wire stays, since the write in progress still refers to it.
        const std::size_t waiting = outgoing_.bytes() + adding;
        overflowed_ = true;
        outgoing_.drop_waiting();
        lock.unlock();
        spdlog::warn(
            "game connection {} from {}: {} KiB wait to go out, more than the {} KiB a "
            "connection may hold",
            id_, peer_, waiting / 1024, max_queued() / 1024);
        session_.close(GameSession::kCloseNotReading, "the peer does not read what is sent to it");
        return false;
    }

    // Own bytes (copied) or shared frames (kept), size bytes of them.
    template <class Frames>
    void queue(const Frames& frames, std::size_t size, HandLane lane) {
        std::unique_lock lock(mutex_);
        if (!takes(size, lock)) {
            return;
        }
        outgoing_.add(frames);
        post_write(lane);
    }

    // Everything sent before the connection's executor takes the hand-off leaves in one write:
    // the first send hands the connection over, behind what its executor has queued already
    // (lock held).
    void post_write(HandLane lane) {
        if (writing_ || !accepted_ || outgoing_.empty()) {
            return;
        }
        hand_over(lane);
    }

    // Lock held. A lane before the broadcasts' takes the connection even when it waits among
    // them already: taking a connection twice does nothing the second time.
    void hand_over(HandLane lane) {
        if (handed_ && lane == HandLane::Bulk) {
            return;
        }
        handed_ = true;
        handoff_.add(this->shared_from_this(), lane);
    }

    void take_handed() override {
        bool writing = false;
        bool read_next = false;
        {
            std::lock_guard lock(mutex_);
            handed_ = false;
            writing = writing_;
            read_next = std::exchange(read_wanted_, false);
        }
        if (read_next && !done_) {
            read();
        }
        if (!writing) {
            write_next();
        }
    }

    void write_next() {
        std::unique_lock lock(mutex_);
        if (done_) {
            return;
        }
        if (outgoing_.empty()) {
            const bool closing = close_code_.has_value();
            lock.unlock();
            if (closing) {
                do_close();
            }
            return;
        }
        gather_.clear();
        for (auto piece : outgoing_.start()) {
            gather_.push_back(net::buffer(piece.data(), piece.size()));
        }
        writing_ = true;
        lock.unlock();
        ws_.async_write(std::span<const net::const_buffer>(gather_),
                        [self = this->shared_from_this()](beast::error_code ec, size_t) {
                            {
                                std::lock_guard lock(self->mutex_);
                                self->writing_ = false;
                                if (!ec) {
                                    self->outgoing_.written();
                                }
                            }
                            if (ec) {
                                return self->finish("write: " + ec.message());
                            }
                            self->write_next();
                        });
    }

    void do_close() {
        if (close_sent_) {
            return;
        }
        close_sent_ = true;
        int code = 0;
        {
            std::lock_guard lock(mutex_);
            code = *close_code_;
        }
        // A peer that never answers the close frame must not hold the connection (or a
        // stopping server) for the whole handshake timeout.
        timer_.expires_after(kCloseGrace);
        timer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (!ec && !self->done_) {
                beast::get_lowest_layer(self->ws_).socket().close(ec);
            }
        });
        websocket::close_reason reason(static_cast<websocket::close_code>(code));
        ws_.async_close(reason, [self = this->shared_from_this(), code](beast::error_code ec) {
            self->finish(ec ? "close: " + ec.message() : fmt::format("closed with code {}", code));
        });
    }

    void finish(std::string why) {
        {
            std::lock_guard lock(mutex_);
            if (done_) {
                return;
            }
            done_ = true;
        }
        timer_.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        on_game([self = this->shared_from_this(), why = std::move(why)] {
            self->session_.on_closed();
            const auto& st = self->session_.stats();
            spdlog::info(
                "game connection {} from {} closed: {} (frames accepted {}, dropped {}, bad "
                "bodies {})",
                self->id_, self->peer_, why, st.frames_ok, st.frames_dropped, st.bodies_bad);
            self->server_->remove_live(self->id_);
        });
    }

    std::shared_ptr<NetServer::Impl> server_;
    Handoff& handoff_;
    // The connection's executor's alone.
    websocket::stream<Stream> ws_;
    net::steady_timer timer_;
    beast::flat_buffer buffer_;
    std::vector<net::const_buffer> gather_;
    bool close_sent_ = false;
    uint64_t id_;
    std::string peer_;
    bool blocked_;
    // Both sides'; written under mutex_ (done_ only by the connection's executor, which may
    // read it without).
    std::mutex mutex_;
    OutgoingQueue outgoing_{kMaxMessageToClient};
    // Whether the connection waits in its hand-off, and whether the game has taken the last
    // message read, so that the next read may start.
    bool handed_ = false;
    bool read_wanted_ = false;
    bool writing_ = false;
    bool overflowed_ = false;
    bool accepted_ = false;
    bool done_ = false;
    std::optional<int> close_code_;
    // The game executor's alone.
    GameSession session_;
};

// ---- HTTP connections (feeds, wallet) ----------------------------------------------------

using HttpHandler = std::function<HttpReply(const HttpRequest&)>;

template <class Stream>
class HttpConnection : public std::enable_shared_from_this<HttpConnection<Stream>>, public Live {
  public:
    template <class... Args>
    HttpConnection(std::shared_ptr<NetServer::Impl> server, uint64_t id, std::string kind,
                   std::string peer, HttpHandler handler, Args&&... args)
        : server_(std::move(server)),
          stream_(std::forward<Args>(args)...),
          id_(id),
          kind_(std::move(kind)),
          peer_(std::move(peer)),
          handler_(std::move(handler)) {}

    void run() {
        spdlog::debug("{} connection {} from {} opened", kind_, id_, peer_);
        beast::get_lowest_layer(stream_).expires_after(kHttpTimeout);
        if constexpr (kTls<Stream>) {
            stream_.async_handshake(ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (ec) {
                                            return self->finish();
                                        }
                                        self->read();
                                    });
        } else {
            read();
        }
    }

    void shutdown() override {
        stop_after_reply_ = true;
        if (!busy_) {
            beast::get_lowest_layer(stream_).cancel();
        }
    }

  private:
    void read() {
        parser_.emplace();
        parser_->body_limit(kMaxHttpBody);
        busy_ = false;
        beast::get_lowest_layer(stream_).expires_after(kHttpTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code ec, size_t) {
                             if (ec) {
                                 return self->finish();
                             }
                             self->respond();
                         });
    }

    void respond() {
        busy_ = true;
        const auto& req = parser_->get();
        HttpRequest r{std::string(req.method_string()),
                      std::string(req.target()),
                      std::string(req[http::field::content_type]),
                      req.body(),
                      std::string(req[http::field::authorization]),
                      peer_is_loopback()};
        HttpReply reply;
        try {
            reply = handler_(r);
        } catch (const std::exception& e) {
            spdlog::error("{} request {} failed: {}", kind_, r.target, e.what());
            reply = {500, "text/plain; charset=utf-8", "internal error\n"};
        }
        spdlog::info("{} {} {} {} -> {}", kind_, peer_, r.method, r.target, reply.status);
        auto res = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(reply.status), req.version());
        res->set(http::field::server, "baccarat-server");
        res->set(http::field::content_type, reply.content_type);
        res->set(http::field::cache_control, "no-store");
        res->keep_alive(req.keep_alive() && !stop_after_reply_);
        if (req.method() != http::verb::head) {
            res->body() = std::move(reply.body);
        }
        res->prepare_payload();
        http::async_write(stream_, *res,
                          [self = this->shared_from_this(), res](beast::error_code ec, size_t) {
                              if (ec || !res->keep_alive() || self->stop_after_reply_) {
                                  return self->finish();
                              }
                              self->read();
                          });
    }

    bool peer_is_loopback() {
        beast::error_code ec;
        auto address = beast::get_lowest_layer(stream_).socket().remote_endpoint(ec).address();
        if (ec) {
            return false;
        }
        if (address.is_v6() && address.to_v6().is_v4_mapped()) {
            return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).is_loopback();
        }
        return address.is_loopback();
    }

    void finish() {
        if (done_) {
            return;
        }
        done_ = true;
        beast::error_code ignored;
        beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(stream_).close();
        spdlog::debug("{} connection {} from {} closed", kind_, id_, peer_);
        server_->remove_live(id_);
    }

    std::shared_ptr<NetServer::Impl> server_;
    Stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    uint64_t id_;
    std::string kind_;
    std::string peer_;
    HttpHandler handler_;
    bool busy_ = false;
    bool stop_after_reply_ = false;
    bool done_ = false;
};

// ---- listeners ---------------------------------------------------------------------------

void accept_loop(std::shared_ptr<NetServer::Impl> server, Listener& l);

void accept_failed(std::shared_ptr<NetServer::Impl> server, Listener& l, beast::error_code ec) {
    l.backoff = std::clamp(l.backoff * 2, std::chrono::milliseconds(kAcceptBackoffFirst),
                           std::chrono::milliseconds(kAcceptBackoffMost));
    if (auto n = l.errors.note(EveryInterval::Clock::now())) {
        spdlog::warn(
            "accept on the {} listener: {} ({} times since the last line; {} of {} "
            "connections open); trying again in {} ms",
            l.name, ec.message(), n, server->limits.open(), server->limits.max_total(),
            l.backoff.count());
    }
    l.retry.expires_after(l.backoff);
    l.retry.async_wait([server, &l](beast::error_code e) {
        if (!e && !server->stopping && l.acceptor.is_open()) {
            accept_loop(server, l);
        }
    });
}

void accept_loop(std::shared_ptr<NetServer::Impl> server, Listener& l) {
    // A game connection's socket goes to the connection threads in turn and stays there; the
    // rest run on the game executor.
    Handoff* handoff = nullptr;
    net::any_io_executor executor = server->game;
    if (l.kind == Kind::Game) {
        handoff = server->handoffs[server->next_handoff++ % server->handoffs.size()].get();
        executor = handoff->executor();
    }
    l.acceptor.async_accept(executor, [server, &l, handoff](beast::error_code ec,
                                                            tcp::socket socket) {
        if (ec) {
            if (ec != net::error::operation_aborted && !server->stopping && l.acceptor.is_open()) {
                accept_failed(server, l, ec);
            }
            return;
        }
        if (server->stopping) {
            return;
        }
        l.backoff = std::chrono::milliseconds(0);
        const Kind kind = l.kind;
        beast::error_code rec;
        auto remote = socket.remote_endpoint(rec);
        std::string peer = rec ? "?" : endpoint_text(remote);
        std::string address = rec ? "" : remote.address().to_string();
        if (auto why = server->limits.admit(address)) {
            // Closed at once: a client over a cap holds no descriptor and no memory of ours.
            socket.close(rec);
            if (auto n = server->refusals.note(EveryInterval::Clock::now())) {
                spdlog::warn("{} connection from {} refused: {} ({} refused since the last line)",
                             l.name, peer, *why, n);
            }
            return accept_loop(server, l);
        }
        uint64_t id = server->next_id++;
        std::shared_ptr<Live> live;
        auto& ctx = server->ctx;
        if (kind == Kind::Game) {
            // Answers are a few small frames each: without this they wait for the
            // acknowledgement of the previous segment, which the client delays by up to 40 ms.
            socket.set_option(tcp::no_delay(true), rec);
            if (rec) {
                spdlog::warn("game connection {} from {}: TCP_NODELAY: {}", id, peer,
                             rec.message());
            }
            bool blocked = server->blocked(address);
            if (server->tls) {
                using S = beast::ssl_stream<beast::tcp_stream>;
                auto c = std::make_shared<WsConnection<S>>(server, *handoff, id, peer, blocked,
                                                           std::move(socket), *server->tls);
                c->run();
                live = c;
            } else {
                auto c = std::make_shared<WsConnection<beast::tcp_stream>>(
                    server, *handoff, id, peer, blocked, std::move(socket));
                c->run();
                live = c;
            }
        } else {
            HttpHandler handler;
            std::string name = kind == Kind::Feeds ? "feeds" : "wallet";
            if (kind == Kind::Feeds) {
                handler = [&ctx](const HttpRequest& r) {
                    return handle_feed_request(ctx.settings, r);
                };
            } else {
                handler = [&ctx](const HttpRequest& r) {
                    if (ctx.marquee && target_path(r.target) == "/api/marquee") {
                        return ctx.marquee->handle_operator(r);
                    }
                    return ctx.wallet.handle(r);
                };
            }
            if (server->tls) {
                using S = beast::ssl_stream<beast::tcp_stream>;
                auto c = std::make_shared<HttpConnection<S>>(server, id, name, peer, handler,
                                                             std::move(socket), *server->tls);
                c->run();
                live = c;
            } else {
                auto c = std::make_shared<HttpConnection<beast::tcp_stream>>(
                    server, id, name, peer, handler, std::move(socket));
                c->run();
                live = c;
            }
        }
        server->add_live(id, live, address);
        accept_loop(server, l);
    });
}

}  // namespace

namespace {

// The connections the process's descriptors allow, at most `wanted`: the soft limit is raised
// towards the hard one as far as the connections need, and what is left after the server's own
// descriptors is the cap. Said in the log when it is below what the settings ask.
std::size_t descriptor_budget(int wanted) {
    const rlim_t want = static_cast<rlim_t>(wanted) + kReservedDescriptors;
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0) {
        return static_cast<std::size_t>(wanted);
    }
    if (rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < want) {
        rlimit raised = rl;
        raised.rlim_cur = rl.rlim_max == RLIM_INFINITY ? want : std::min(want, rl.rlim_max);
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            rl = raised;
        }
    }
    if (rl.rlim_cur == RLIM_INFINITY || rl.rlim_cur >= want) {
        return static_cast<std::size_t>(wanted);
    }
    const rlim_t usable = rl.rlim_cur > 2 * kReservedDescriptors
                              ? rl.rlim_cur - kReservedDescriptors
                              : rl.rlim_cur / 2;
    spdlog::warn(
        "limits.max_connections is {}, but the process may open {} descriptors: "
        "taking at most {} connections",
        wanted, rl.rlim_cur, usable);
    return static_cast<std::size_t>(usable);
}

}  // namespace

NetServer::NetServer(EventLoop& loop, ServerContext& context)
    : impl_(std::make_shared<Impl>(loop, context)) {}

NetServer::~NetServer() {
    for (auto& h : impl_->handoffs) {
        h->drop();
    }
}

std::string NetServer::start() {
    auto& s = impl_->ctx.settings;
    impl_->limits = ConnectionLimits(descriptor_budget(s.max_connections),
                                     static_cast<std::size_t>(s.connections_per_address));
    if (s.tls()) {
        try {
            impl_->tls.emplace(ssl::context::tls_server);
            impl_->tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                                    ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                                    ssl::context::no_tlsv1_1);
            impl_->tls->use_certificate_chain_file(s.tls_cert);
            impl_->tls->use_private_key_file(s.tls_key, ssl::context::pem);
        } catch (const std::exception& e) {
            return fmt::format("TLS certificate {} / key {}: {}", s.tls_cert, s.tls_key, e.what());
        }
    }
    struct Want {
        Kind kind;
        const char* name;
        Endpoint* ep;
        const char* scheme;
    };
    bool t = s.tls();
    Want wants[] = {{Kind::Game, "game", &s.listen_game, t ? "wss" : "ws"},
                    {Kind::Feeds, "feeds", &s.listen_feeds, t ? "https" : "http"},
                    {Kind::Wallet, "wallet", &s.listen_wallet, t ? "https" : "http"}};
    for (auto& w : wants) {
        beast::error_code ec;
        auto address = net::ip::make_address(w.ep->host, ec);
        if (ec) {
            tcp::resolver resolver(impl_->io);
            auto results = resolver.resolve(w.ep->host, "", ec);
            if (ec || results.empty()) {
                return fmt::format("listen.{}: cannot resolve {}", w.name, w.ep->host);
            }
            address = results.begin()->endpoint().address();
        }
        auto l = std::make_unique<Listener>(impl_->game, w.kind, w.name);
        tcp::acceptor* acc = &l->acceptor;
        tcp::endpoint ep(address, w.ep->port);
        acc->open(ep.protocol(), ec);
        if (!ec) {
            acc->set_option(net::socket_base::reuse_address(true), ec);
            acc->bind(ep, ec);
        }
        if (!ec) {
            acc->listen(net::socket_base::max_listen_connections, ec);
        }
        if (ec) {
            return fmt::format("listen.{}: cannot listen on {}: {}", w.name, endpoint_text(ep),
                               ec.message());
        }
        w.ep->port = acc->local_endpoint().port();
        impl_->lines.push_back(fmt::format("listening {} {}://{}", w.name, w.scheme,
                                           endpoint_text(acc->local_endpoint())));
        accept_loop(impl_, *l);
        impl_->listeners.push_back(std::move(l));
    }
    impl_->tick_wallet();
    return {};
}

std::vector<std::string> NetServer::listening_lines() const {
    return impl_->lines;
}

void NetServer::stop(std::function<void()> done) {
    auto& impl = *impl_;
    if (impl.stopping) {
        return;
    }
    impl.stopping = true;
    impl.on_done = std::move(done);
    impl.wallet_timer.cancel();
    for (auto& l : impl.listeners) {
        beast::error_code ignored;
        l->acceptor.close(ignored);
        l->retry.cancel();
    }
    std::vector<std::shared_ptr<Live>> all;
    for (auto& [id, held] : impl.live) {
        if (auto l = held.connection.lock()) {
            all.push_back(l);
        }
    }
    for (auto& l : all) {
        l->shutdown();
    }
    if (impl.live.empty() && impl.on_done) {
        auto d = std::move(impl.on_done);
        impl.on_done = nullptr;
        net::post(impl.game, d);
    }
}

}  // namespace bac::server
