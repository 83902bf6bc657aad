// baccarat-swarm: many simulated players against a game server, spread over threads that each
// own their connections and their network thread, so that the load generator is not what a
// measurement measures.

#include <fmt/format.h>
#include <pthread.h>
#include <sched.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/net/BeastWebSocketClient.h"
#include "tools/swarm/SwarmFigures.h"
#include "tools/swarm/SwarmPlayer.h"

namespace {

using bac::swarm::Clock;
using bac::swarm::SwarmPlayer;

// An idle shard thread wakes at least this often, so connects, login polls and due bets run at
// most about 1 ms late when no message arrives.
constexpr auto kSweep = std::chrono::milliseconds(1);
// With the default ramp of 100, each tick lets 100 more players connect: the last of 1000 players
// starts in the tenth tick, 0.9 s after the start.
constexpr auto kRampTick = std::chrono::milliseconds(100);
// After the window, the answers to the bets sent in it may still come; the results of its last
// coups too.
constexpr auto kGraceMin = std::chrono::seconds(2);
// Upper bound of the wait for answers; the grace period ends earlier, but not before kGraceMin,
// once no counted bet is open.
constexpr auto kGraceMax = std::chrono::seconds(30);
// Descriptors a process needs beside its connections (standard streams, event loops, files).
constexpr rlim_t kSpareDescriptors = 100;

// Moves forward only, and only main() writes it. The shard threads read it once per turn of their
// loop; to them Grace is the same as Seating, playing on without counting.
enum class Phase { Seating, Window, Grace, Stop };

// Where the network thread of a group of players leaves word of what came in: the WebSocket
// messages it counted each way, and which players have bodies to handle.
struct Inbox {
    // Set by the shard thread, read by whichever thread moves a message. Relaxed order is enough,
    // since the flag protects no other data and the totals are read after the shard has stopped.
    std::atomic<bool> counting{false};
    std::atomic<uint64_t> in{0};
    std::atomic<uint64_t> out{0};
    // Guards ready only; the counters are atomics.
    std::mutex mutex;
    std::condition_variable wake;
    // One entry per message, so a player can be listed several times. Its first update() handles
    // every queued body, and the repeats find nothing left.
    std::vector<uint32_t> ready;
};

// One player's connection, counted and reported to its group's inbox.
class CountedSocket final : public bac::platform::WebSocketClient {
  public:
    // Keeps a reference to the inbox, which must outlive the socket; Shard declares its inbox
    // before its players for this.
    CountedSocket(std::unique_ptr<WebSocketClient> inner, Inbox& inbox, uint32_t player)
        : inner_(std::move(inner)), inbox_(inbox), player_(player) {}

    // Only on_message is wrapped; the other handlers go to the inner socket as they came.
    void set_handlers(Handlers handlers) override {
        auto on_message = std::move(handlers.on_message);
        handlers.on_message = [this,
                               on_message = std::move(on_message)](std::span<const uint8_t> bytes) {
            if (inbox_.counting.load(std::memory_order_relaxed)) {
                inbox_.in.fetch_add(1, std::memory_order_relaxed);
            }
            // The player's own handler has to queue the body before the id is listed. In the other
            // order the shard could wake, find nothing to handle and leave the body lying until
            // the next sweep.
            if (on_message) {
                on_message(bytes);
            }
            {
                std::lock_guard lock(inbox_.mutex);
                inbox_.ready.push_back(player_);
            }
            // Done after the lock is released, so that the woken shard thread does not run
            // straight into a held mutex.
            inbox_.wake.notify_one();
        };
        inner_->set_handlers(std::move(handlers));
    }
    void connect() override { inner_->connect(); }
    State state() const override { return inner_->state(); }
    void send(std::span<const uint8_t> bytes) override {
        if (inbox_.counting.load(std::memory_order_relaxed)) {
            inbox_.out.fetch_add(1, std::memory_order_relaxed);
        }
        inner_->send(bytes);
    }
    void close() override { inner_->close(); }

  private:
    std::unique_ptr<WebSocketClient> inner_;
    Inbox& inbox_;
    uint32_t player_;
};

// The players of one thread, with their own network thread. Everything but the inbox and the
// atomics is touched by that thread alone until it has been joined.
struct Shard {
    Shard() : network(bac::net::make_websocket_factory()) {}

    // Call this only before the shard's thread starts, since run_shard reads these containers
    // without a lock. The id is the player's position in players, taken before the push, and is
    // what the inbox lists.
    void add(const std::string& url, uint8_t table_no, uint64_t seed, size_t number) {
        const auto id = static_cast<uint32_t>(players.size());
        // The factory captures the shard's address, so a shard must stay where it was built;
        // main() holds each one through a unique_ptr.
        factories.push_back([this, id](const std::string& u) {
            return std::make_unique<CountedSocket>(network(u), inbox, id);
        });
        players.push_back(
            std::make_unique<SwarmPlayer>(factories.back(), url, table_no, seed, stats));
        index.push_back(number);
    }

    bac::platform::WebSocketFactory network;
    Inbox inbox;
    // A deque, because the players hold references to these elements: push_back on a deque leaves
    // the existing ones in place, while a growing vector would move them.
    std::deque<bac::platform::WebSocketFactory> factories;  // one per player, which it keeps
    // Declared before players, which refer to it, so that it is destroyed after them. main() reads
    // it only once the thread is joined.
    bac::swarm::SwarmStats stats;
    std::vector<std::unique_ptr<SwarmPlayer>> players;
    // In ascending order, because main() deals the players out in turn: with 4 threads shard 1
    // holds 1, 5, 9 and so on. The ramp in run_shard relies on this and stops at the first player
    // not yet due.
    std::vector<size_t> index;  // each player's number in the whole swarm
    std::vector<double> turn_ms;
    // This and the next two are copies the sweep publishes so that main() can poll them while the
    // thread runs; they lag by up to a sweep.
    std::atomic<size_t> seated{0};
    std::atomic<size_t> closed{0};
    std::atomic<uint64_t> unanswered{0};
    std::thread thread;
};

// start and ramp are set before the first thread is created and only read from then on, so phase
// alone has to be atomic.
struct Control {
    std::atomic<Phase> phase{Phase::Seating};
    Clock::time_point start;
    int ramp = 100;
};

// Handles each player's messages as soon as its network thread has queued them, and visits
// every player once per kSweep for what is due by the clock (login polls, bets).
void run_shard(Shard& shard, const Control& control, int number) {
    // Linux takes at most 15 characters for a thread name; the longest here, swarm-255, has nine.
    pthread_setname_np(pthread_self(), fmt::format("swarm-{}", number).c_str());
    size_t connected = 0;
    auto next_sweep = Clock::now();
    std::vector<uint32_t> batch;
    while (true) {
        // Read once, so that the whole turn works under one phase. The wait below is bounded by
        // next_sweep, so an idle thread sees a change, Stop included, within about a sweep.
        const Phase phase = control.phase.load();
        if (phase == Phase::Stop) {
            return;
        }
        const bool counting = phase == Phase::Window;
        // A plain bool is enough for the players, which run on this thread; the network thread
        // needs the atomic copy in the inbox.
        shard.stats.counting = counting;
        shard.inbox.counting.store(counting, std::memory_order_relaxed);
        {
            std::unique_lock lock(shard.inbox.mutex);
            // The predicate is tested under the mutex before sleeping, so an id listed earlier is
            // not missed. When next_sweep has already passed, the call returns without sleeping,
            // with whatever is ready.
            shard.inbox.wake.wait_until(lock, next_sweep,
                                        [&] { return !shard.inbox.ready.empty(); });
            // Swapping holds the lock for a moment only and lets the two vectors trade their
            // storage back and forth instead of allocating anew.
            batch.swap(shard.inbox.ready);
        }
        // Taken after the wait, so that turn_ms below measures work and not sleep.
        const auto now = Clock::now();
        for (uint32_t id : batch) {
            shard.players[id]->update(now);
        }
        // Needed before the next swap, which would otherwise hand the old ids back to the inbox as
        // new ones.
        batch.clear();
        if (now >= next_sweep) {
            // Player k connects in the ramp tick k / ramp, whichever thread owns it.
            const auto ticks = static_cast<size_t>((now - control.start) / kRampTick) + 1;
            // Exclusive bound on the swarm-wide number: 250 ms after the start ticks is 3, and
            // with a ramp of 100 players 0 to 299 may connect.
            const size_t due = ticks * static_cast<size_t>(control.ramp);
            // Comparing the swarm-wide number keeps --ramp a rate for the whole swarm rather than
            // for each thread. connected only grows, so connect() is called once per player.
            while (connected < shard.players.size() && shard.index[connected] < due) {
                shard.players[connected++]->connect();
            }
            size_t seated = 0;
            size_t closed = 0;
            // Players whose turn to connect has not come are left out of the visits and of both
            // counts. The counts are taken afresh in each sweep.
            for (size_t i = 0; i < connected; ++i) {
                SwarmPlayer& p = *shard.players[i];
                p.update(now);
                seated += p.seated() ? 1 : 0;
                closed += p.closed() ? 1 : 0;
            }
            shard.seated.store(seated);
            shard.closed.store(closed);
            // A counted bet adds to bets when sent and to delays_ms when answered, so 500 bets
            // with 497 delays leave 3 open.
            shard.unanswered.store(shard.stats.bets - shard.stats.delays_ms.size());
            // Reckoned from now and not from the missed deadline, so that a long turn is not
            // followed by a burst of sweeps to catch up.
            next_sweep = now + kSweep;
        }
        if (counting) {
            shard.turn_ms.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - now).count());
        }
    }
}

// Opens as many descriptors as the hard limit allows; false when the connections will not fit.
bool raise_descriptor_limit(int players, std::string& why) {
    rlimit lim{};
    // An unreadable limit does not stop the run; the connections then show for themselves whether
    // they fit.
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) {
        return true;
    }
    // 1000 players want 1100 descriptors.
    const rlim_t want = static_cast<rlim_t>(players) + kSpareDescriptors;
    // Only the soft limit is raised, up to the hard one, which a process may do without
    // privileges.
    if (lim.rlim_cur < want && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
        // Read back instead of checking setrlimit, so that the test below works on the limit
        // actually in force.
        getrlimit(RLIMIT_NOFILE, &lim);
    }
    if (lim.rlim_cur == RLIM_INFINITY || lim.rlim_cur >= want) {
        return true;
    }
    why = fmt::format(
        "{} players need about {} open files; this process may open {} (ulimit -Hn {}): fewer "
        "players, or a higher hard limit",
        players, want, lim.rlim_cur, lim.rlim_max);
    return false;
}

// Counts the cores in the affinity mask, so that a run pinned to some cores does not reckon with
// the whole machine. hardware_concurrency may return 0, hence the lower bound of 1 in the
// fallback.
int cores_given() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    return std::max(1, CPU_COUNT(&set));
}

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

nlohmann::json to_json(const bac::swarm::Percentiles& p) {
    return {{"count", p.count}, {"p50", p.p50}, {"p99", p.p99}, {"p999", p.p999}, {"max", p.max}};
}

std::string figures(const bac::swarm::Percentiles& p) {
    return fmt::format("p50 {:.2f} p99 {:.2f} p99.9 {:.2f} max {:.2f}", p.p50, p.p99, p.p999,
                       p.max);
}

}  // namespace

// Runs the phases in order: deal out the players, seat them, measure, wait for late answers, join
// the threads, then add up and report. Too few descriptors end it with status 2 before any
// connection is made.
int main(int argc, char** argv) {
    CLI::App app{
        "baccarat-swarm: simulated players that log in, sit and bet every round. Once every "
        "player is seated it measures for --seconds: bet to result and settlement spread "
        "(p50/p99/p99.9/max), messages per second each way, its own CPU, and with --server-pid "
        "the server's CPU and memory."};
    int players = 100;
    double seconds = 60;
    std::string url = "ws://127.0.0.1:14103";
    int tables = 10;
    uint64_t seed = 1;
    int ramp = 100;
    int threads = 0;
    int server_pid = 0;
    double seat_timeout = 120;
    std::string json_path;
    app.add_option("--players", players, "Simulated players")->check(CLI::Range(1, 100000));
    app.add_option("--seconds", seconds, "How long to measure once every player is seated")
        ->check(CLI::Range(0.1, 86400.0));
    app.add_option("--server", url, "The game server's WebSocket address");
    // The limit of 255 keeps the table number, 1 + i % tables, within its uint8_t.
    app.add_option("--tables", tables, "Players are spread over tables 1 to this")
        ->check(CLI::Range(1, 255));
    app.add_option("--seed", seed, "Seed of the stakes");
    app.add_option("--ramp", ramp, "Connects per 100 ms")->check(CLI::Range(1, 100000));
    app.add_option("--threads", threads,
                   "Threads the players are spread over, each with its own network thread "
                   "(default: the cores this process may run on, at most 16)")
        ->check(CLI::Range(1, 256));
    app.add_option("--server-pid", server_pid,
                   "The server's process id, to report its CPU and memory from /proc")
        ->check(CLI::PositiveNumber);
    app.add_option("--seat-timeout", seat_timeout,
                   "Seconds to wait for every player to be seated before measuring anyway")
        ->check(CLI::Range(1.0, 3600.0));
    app.add_option("--json", json_path, "Also write the figures to this file, as JSON");
    CLI11_PARSE(app, argc, argv);

    // The log goes to standard error, so that standard output holds the report alone.
    spdlog::set_default_logger(spdlog::stderr_color_mt("swarm"));
    spdlog::set_level(spdlog::level::warn);

    std::string why;
    if (!raise_descriptor_limit(players, why)) {
        std::fprintf(stderr, "baccarat-swarm: %s\n", why.c_str());
        return 2;
    }
    const int cores = cores_given();
    if (threads == 0) {
        threads = std::min(cores, 16);
    }
    // Leaves no shard without players: 3 players on 8 threads use 3.
    threads = std::min(threads, players);

    std::vector<std::unique_ptr<Shard>> shards;
    for (int t = 0; t < threads; ++t) {
        shards.push_back(std::make_unique<Shard>());
    }
    for (int i = 0; i < players; ++i) {
        // With 4 threads, 10 tables and seed 1, player 13 goes to shard 1 and table 4 with seed
        // 1000016. The factor is larger than the highest player count, so neighbouring --seed
        // values do not share player seeds.
        shards[static_cast<size_t>(i % threads)]->add(url, static_cast<uint8_t>(1 + i % tables),
                                                      seed * 1'000'003 + static_cast<uint64_t>(i),
                                                      static_cast<size_t>(i));
    }

    Control control;
    control.ramp = ramp;
    control.start = Clock::now();
    for (size_t t = 0; t < shards.size(); ++t) {
        shards[t]->thread =
            std::thread(run_shard, std::ref(*shards[t]), std::cref(control), static_cast<int>(t));
    }
    // Takes a pointer to one of the shard's atomic members and adds it up over the shards. The
    // loads happen one after another, so the sum is close to, not exactly, one moment.
    auto total = [&](auto field) {
        size_t n = 0;
        for (const auto& s : shards) {
            n += ((*s).*field).load();
        }
        return n;
    };

    // Seating: the window starts once every player sits (or could not).
    const auto seat_deadline = control.start + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(seat_timeout));
    size_t seated = 0;
    auto next_progress = control.start + std::chrono::seconds(10);
    while (Clock::now() < seat_deadline) {
        seated = total(&Shard::seated);
        // Closed players count as settled here, or a single failed connection would hold the start
        // back until the deadline.
        if (seated + total(&Shard::closed) >= static_cast<size_t>(players)) {
            break;
        }
        if (Clock::now() >= next_progress) {
            std::fprintf(stderr, "baccarat-swarm: %zu of %d players seated\n", seated, players);
            next_progress += std::chrono::seconds(10);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Read again because the loop may have ended on the deadline, after a sleep, with an older
    // count.
    seated = total(&Shard::seated);
    const double seating_s = ms_between(control.start, Clock::now()) / 1000;
    if (seated < static_cast<size_t>(players)) {
        std::fprintf(stderr, "baccarat-swarm: only %zu of %d players seated after %.1f s\n", seated,
                     players, seating_s);
    }

    // CPU is divided by the time between the samples, not by the window: a loaded machine may
    // hold this thread up between the two.
    const auto sampled_from = Clock::now();
    // These samples are taken before the window opens and their counterparts after it closes, so
    // their span, sampled_s, is a little longer than window_s.
    const auto self_before = bac::swarm::sample_process(static_cast<int>(getpid()));
    const auto threads_before = bac::swarm::sample_own_threads();
    const auto server_before = server_pid ? bac::swarm::sample_process(server_pid) : std::nullopt;
    const auto window_start = Clock::now();
    control.phase.store(Phase::Window);
    // For a script that profiles the server over the same window.
    std::printf("measuring %zu seated players for %.1f s\n", seated, seconds);
    // Piped output is buffered in full; without the flush a waiting script would see the line only
    // when the program ends.
    std::fflush(stdout);
    // Sleeps to a point reckoned from window_start, so the time spent printing does not lengthen
    // the window.
    std::this_thread::sleep_until(window_start + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(seconds)));
    control.phase.store(Phase::Grace);
    const auto window_end = Clock::now();
    const auto self_after = bac::swarm::sample_process(static_cast<int>(getpid()));
    const auto threads_after = bac::swarm::sample_own_threads();
    const auto server_after = server_pid ? bac::swarm::sample_process(server_pid) : std::nullopt;
    // The length that really passed, not --seconds, is what the rates are divided by.
    const double window_s = ms_between(window_start, window_end) / 1000;
    const double sampled_s = ms_between(sampled_from, Clock::now()) / 1000;

    // Waits 2 s in any case, which also lets the shards publish their last counts, then on while a
    // bet is open, up to 30 s. If the last answer comes after 5 s, the wait ends there.
    while (Clock::now() < window_end + kGraceMax &&
           (Clock::now() < window_end + kGraceMin || total(&Shard::unanswered) > 0)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    control.phase.store(Phase::Stop);
    // Joining orders the shards' writes before the reads below, which is what allows their plain
    // fields to be read without a lock.
    for (auto& s : shards) {
        s->thread.join();
    }

    bac::swarm::SwarmStats sum;
    std::vector<bac::swarm::CoupSpan> spans;
    std::vector<double> turns;
    uint64_t ws_in = 0;
    uint64_t ws_out = 0;
    for (auto& s : shards) {
        const auto& st = s->stats;
        sum.received += st.received;
        sum.sent += st.sent;
        sum.logins += st.logins;
        sum.bets += st.bets;
        sum.accepted += st.accepted;
        sum.refused += st.refused;
        sum.settlements += st.settlements;
        sum.disconnects += st.disconnects;
        sum.delays_ms.insert(sum.delays_ms.end(), st.delays_ms.begin(), st.delays_ms.end());
        const auto& sp = st.settlements_seen.spans();
        // One table's players can sit in several shards, so one coup can have spans from more than
        // one. They are gathered in one list before the spreads are worked out.
        spans.insert(spans.end(), sp.begin(), sp.end());
        turns.insert(turns.end(), s->turn_ms.begin(), s->turn_ms.end());
        ws_in += s->inbox.in.load();
        ws_out += s->inbox.out.load();
    }
    const uint64_t unanswered = sum.bets - sum.delays_ms.size();
    auto spreads = bac::swarm::settlement_spreads_ms(std::move(spans), window_start, window_end);
    const auto bet_p = bac::swarm::percentiles_of(sum.delays_ms);
    const auto spread_p = bac::swarm::percentiles_of(spreads);
    const auto turn_p = bac::swarm::percentiles_of(turns);

    double self_cpu = 0;
    // With either sample missing the figure stays 0. 90 CPU seconds over a 60 s span give 1.5
    // cores.
    if (self_before && self_after) {
        self_cpu = (self_after->cpu_seconds - self_before->cpu_seconds) / sampled_s;
    }
    double busiest = 0;
    std::string busiest_name;
    for (const auto& a : threads_after) {
        // Threads are matched by id; one found in only one of the samples has no difference to
        // take and is passed over.
        for (const auto& b : threads_before) {
            if (a.tid == b.tid && (a.cpu_seconds - b.cpu_seconds) / sampled_s > busiest) {
                busiest = (a.cpu_seconds - b.cpu_seconds) / sampled_s;
                busiest_name = a.name;
            }
        }
    }

    const auto per_s = [&](uint64_t n) { return static_cast<double>(n) / window_s; };
    std::printf("players %d logged in %llu seated %zu after %.1f s; measured %.1f s from then\n",
                players, static_cast<unsigned long long>(sum.logins), seated, seating_s, window_s);
    std::printf(
        "server to players: %.0f frames/s in %.0f WebSocket messages/s; players to server: %.0f "
        "frames/s in %.0f messages/s\n",
        per_s(sum.received), per_s(ws_in), per_s(sum.sent), per_s(ws_out));
    std::printf("bets %llu accepted %llu settled %llu\n", static_cast<unsigned long long>(sum.bets),
                static_cast<unsigned long long>(sum.accepted),
                static_cast<unsigned long long>(sum.settlements));
    std::printf("bet to result ms: %s (%zu bets)\n", figures(bet_p).c_str(), bet_p.count);
    std::printf("settlement spread ms: %s (%zu coups)\n", figures(spread_p).c_str(),
                spread_p.count);
    // Stays null, and is written as null to the JSON, unless both samples of the server were read.
    nlohmann::json server_json = nullptr;
    if (server_before && server_after) {
        const double cpu = (server_after->cpu_seconds - server_before->cpu_seconds) / sampled_s;
        std::printf("server: CPU %.1f %% of a core, RSS %.1f MB (peak %.1f MB)\n", cpu * 100,
                    static_cast<double>(server_after->rss_kb) / 1024,
                    static_cast<double>(server_after->peak_rss_kb) / 1024);
        server_json = {{"cpu_cores", cpu},
                       {"rss_kb", server_after->rss_kb},
                       {"peak_rss_kb", server_after->peak_rss_kb}};
    } else if (server_pid) {
        std::printf("server: process %d could not be read from /proc\n", server_pid);
    }
    std::printf(
        "swarm: %d threads, CPU %.2f of the %d cores it may use, busiest thread (%s) %.0f %% of "
        "a core; a turn of its loops p99 %.2f ms max %.2f ms\n",
        threads, self_cpu, cores, busiest_name.c_str(), busiest * 100, turn_p.p99, turn_p.max);
    // A thread near a full core, or turns that take a good part of the delays they measure,
    // mean the figures above hold time of the swarm's own.
    const bool swarm_busy = busiest > 0.8 || self_cpu > 0.8 * cores || turn_p.p99 > 2.0;
    // Being busy only prints this and sets the flag in the JSON; the exit status does not depend
    // on it.
    if (swarm_busy) {
        std::printf(
            "warning: the swarm was busy; its delays may be its own: give it more cores or "
            "threads\n");
    }
    std::printf("errors: refused %llu disconnects %llu unanswered %llu\n",
                static_cast<unsigned long long>(sum.refused),
                static_cast<unsigned long long>(sum.disconnects),
                static_cast<unsigned long long>(unanswered));

    // seated dates from just before the window, so a player lost later does not change it.
    const bool all_seated = seated == static_cast<size_t>(players);
    if (!json_path.empty()) {
        nlohmann::json j = {
            {"players", players},
            {"logged_in", sum.logins},
            {"seated", seated},
            {"seating_seconds", seating_s},
            {"window_seconds", window_s},
            {"frames_in_per_s", per_s(sum.received)},
            {"frames_out_per_s", per_s(sum.sent)},
            {"ws_messages_in_per_s", per_s(ws_in)},
            {"ws_messages_out_per_s", per_s(ws_out)},
            {"bets", sum.bets},
            {"accepted", sum.accepted},
            {"settled", sum.settlements},
            {"bet_to_result_ms", to_json(bet_p)},
            {"settlement_spread_ms", to_json(spread_p)},
            {"server", server_json},
            {"swarm",
             {{"threads", threads},
              {"cores", cores},
              {"cpu_cores", self_cpu},
              {"busiest_thread", busiest},
              {"turn_ms", to_json(turn_p)},
              {"busy", swarm_busy}}},
            {"errors",
             {{"refused", sum.refused},
              {"disconnects", sum.disconnects},
              {"unanswered", unanswered},
              {"not_seated", static_cast<size_t>(players) - seated}}},
        };
        std::ofstream out(json_path);
        out << j.dump(2) << "\n";
        // A file that could not be opened fails the write too, so one test serves both. It is
        // reported without changing the exit status.
        if (!out) {
            std::fprintf(stderr, "baccarat-swarm: cannot write %s\n", json_path.c_str());
        }
    }
    // Lets go of the sockets and factories before the wait for their network threads.
    shards.clear();
    if (!bac::net::wait_for_network_threads(std::chrono::seconds(5))) {
        std::fprintf(stderr, "baccarat-swarm: the network thread did not end within 5 s\n");
    }
    // The whole chain of conditions is the test of the ?: operator, so one refusal, disconnect or
    // unanswered bet is enough for status 1.
    return sum.logins == 0 || !all_seated || sum.refused + sum.disconnects + unanswered > 0 ? 1 : 0;
}
