#pragma once
// A program the test starts: standard input and output on pipes, standard error in a file (or
// the test's own). Every read and wait has a deadline, so a child that hangs fails the test
// instead of holding it until the test runner's timeout, and the destructor always reaps, so no
// test leaves a process behind.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "support/SourcePath.h"

extern char** environ;

namespace bac::test {

using Clock = std::chrono::steady_clock;
using Duration = std::chrono::milliseconds;

// How long one line or one exit may take before the test gives up on it: a guard against a
// hang under a sanitizer on a loaded machine, not a measurement.
inline constexpr Duration kChildGuard = std::chrono::seconds(60);
// How long a stopped child may take to go before it is killed.
inline constexpr Duration kStopGuard = std::chrono::seconds(30);

// What is left of `deadline`, never below zero.
inline Duration time_left(Clock::time_point deadline) {
    return std::max(Duration(0), std::chrono::duration_cast<Duration>(deadline - Clock::now()));
}

class ChildProcess {
  public:
    // `argv[0]` is the program's path. `log`: the file standard error goes to (empty: the
    // test's own). `env`: NAME=VALUE entries laid over the test's environment.
    explicit ChildProcess(const std::vector<std::string>& argv, std::string log = {},
                          const std::vector<std::string>& env = {})
        : m_log(std::move(log)) {
        if (argv.empty()) {
            m_error = "no program";
            m_eof = true;
            return;
        }
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0) {
            m_error = std::strerror(errno);
            m_eof = true;
            return;
        }
        if (pipe2(out, O_CLOEXEC) != 0) {
            m_error = std::strerror(errno);
            ::close(in[0]);
            ::close(in[1]);
            m_eof = true;
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (!m_log.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_log.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
        // A mask the test happens to hold must not reach the child: it would not see SIGTERM.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);

        std::vector<std::string> args = argv;
        std::vector<char*> arg_ptrs;
        for (auto& a : args) {
            arg_ptrs.push_back(a.data());
        }
        arg_ptrs.push_back(nullptr);
        std::vector<std::string> envs = merged_environment(env);
        std::vector<char*> env_ptrs;
        for (auto& e : envs) {
            env_ptrs.push_back(e.data());
        }
        env_ptrs.push_back(nullptr);

        const int rc =
            posix_spawn(&m_pid, args[0].c_str(), &actions, &attr, arg_ptrs.data(), env_ptrs.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        ::close(in[0]);
        ::close(out[1]);
        if (rc != 0) {
            m_error = args[0] + ": " + std::strerror(rc);
            m_pid = -1;
            ::close(in[1]);
            ::close(out[0]);
            m_eof = true;
            return;
        }
        m_in = in[1];
        m_out = out[0];
        // Writes wait in poll with a deadline instead of in write.
        fcntl(m_in, F_SETFL, fcntl(m_in, F_GETFL) | O_NONBLOCK);
        // Through syscall: this C library's header for it lacks C linkage under C++.
        m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    ~ChildProcess() {
        if (m_pid > 0) {
            stop(SIGTERM, kStopGuard);
        }
        close_input();
        close_fd(m_out);
        close_fd(m_pidfd);
    }

    bool started() const { return m_error.empty(); }
    // Why it did not start.
    const std::string& error() const { return m_error; }
    pid_t pid() const { return m_pid; }
    const std::string& log_path() const { return m_log; }

    // The next line of standard output without its newline; nothing at the end of the output
    // or when none came in time (eof() tells which). A last line without a newline counts.
    std::optional<std::string> read_line(Duration timeout = kChildGuard) {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            if (auto nl = m_buffer.find('\n'); nl != std::string::npos) {
                std::string line = m_buffer.substr(0, nl);
                m_buffer.erase(0, nl + 1);
                m_seen.push_back(line);
                return line;
            }
            if (m_eof) {
                if (m_buffer.empty()) {
                    return std::nullopt;
                }
                std::string line;
                line.swap(m_buffer);
                m_seen.push_back(line);
                return line;
            }
            if (!fill(deadline)) {
                return std::nullopt;
            }
        }
    }

    // Reads lines until one contains a match of `pattern`; the match and its groups ([0] the
    // whole match). The lines before it are passed over (seen() still has them).
    std::optional<std::vector<std::string>> wait_for_line(const std::regex& pattern,
                                                          Duration timeout = kChildGuard) {
        const auto deadline = Clock::now() + timeout;
        while (auto line = read_line(time_left(deadline))) {
            std::smatch m;
            if (std::regex_search(*line, m, pattern)) {
                return std::vector<std::string>(m.begin(), m.end());
            }
        }
        return std::nullopt;
    }

    bool eof() const { return m_eof && m_buffer.empty(); }
    // Every line read so far, for failure messages.
    std::string seen() const {
        std::string all;
        for (const auto& l : m_seen) {
            all += l + "\n";
        }
        return all;
    }

    // Writes `line` and a newline to standard input; false when the child stopped reading or
    // took longer than `timeout` to take it.
    bool write_line(const std::string& line, Duration timeout = kChildGuard) {
        const std::string data = line + "\n";
        const auto deadline = Clock::now() + timeout;
        size_t done = 0;
        while (m_in >= 0 && done < data.size()) {
            const ssize_t n = write_quietly(data.data() + done, data.size() - done);
            if (n > 0) {
                done += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                return false;
            }
            pollfd p{m_in, POLLOUT, 0};
            const int ms = remaining_ms(deadline);
            if (ms <= 0 || (::poll(&p, 1, ms) < 0 && errno != EINTR)) {
                return false;
            }
        }
        return done == data.size();
    }

    // The child sees the end of its input.
    void close_input() { close_fd(m_in); }

    bool signal(int sig) const { return m_pid > 0 && ::kill(m_pid, sig) == 0; }

    // Closes standard input and waits for the end. The exit code; -1 when a signal ended it, or
    // when it outlived `timeout` (then it is killed). Output that comes meanwhile is kept for
    // read_line, so a child that writes a lot cannot stall on a full pipe.
    int wait_exit(Duration timeout = kChildGuard) {
        close_input();
        if (m_pid > 0 && !reap_until(Clock::now() + timeout)) {
            kill_and_reap();
        }
        return exit_code();
    }

    // Sends `sig`, then as wait_exit.
    int stop(int sig = SIGTERM, Duration timeout = kStopGuard) {
        signal(sig);
        return wait_exit(timeout);
    }

    // The wait status of the ended child (for WIFSIGNALED and the like); 0 while it runs.
    int status() const { return m_status; }
    bool running() const { return m_pid > 0; }

    // What the child wrote to its log so far.
    std::string log() const {
        std::ifstream f(m_log);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

  private:
    static std::vector<std::string> merged_environment(const std::vector<std::string>& extra) {
        std::vector<std::string> all;
        auto name_of = [](const std::string& e) { return e.substr(0, e.find('=')); };
        for (char** e = environ; e && *e; ++e) {
            const std::string entry = *e;
            const bool replaced = std::any_of(extra.begin(), extra.end(), [&](const auto& x) {
                return name_of(x) == name_of(entry);
            });
            if (!replaced) {
                all.push_back(entry);
            }
        }
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    }

    static int remaining_ms(Clock::time_point deadline) {
        return static_cast<int>(time_left(deadline).count());
    }

    static void close_fd(int& fd) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }

    // A write to a child that has gone must fail with EPIPE, not end the test with SIGPIPE; the
    // signal is held back for this thread only and a pending one taken away.
    ssize_t write_quietly(const char* data, size_t size) {
        sigset_t pipe_set, old;
        sigemptyset(&pipe_set);
        sigaddset(&pipe_set, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_set, &old);
        const ssize_t n = ::write(m_in, data, size);
        const int err = errno;
        if (n < 0 && err == EPIPE) {
            const timespec zero{};
            sigtimedwait(&pipe_set, nullptr, &zero);
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        errno = err;
        return n;
    }

    // Takes what standard output has within the deadline; false when nothing came in time.
    bool fill(Clock::time_point deadline) {
        for (;;) {
            pollfd p{m_out, POLLIN, 0};
            const int ready = ::poll(&p, 1, remaining_ms(deadline));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                return false;
            }
            take_output();
            return true;
        }
    }

    // One read of a readable (or closed) standard output.
    void take_output() {
        char buf[4096];
        const ssize_t n = ::read(m_out, buf, sizeof buf);
        if (n > 0) {
            m_buffer.append(buf, static_cast<size_t>(n));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            m_eof = true;
        }
    }

    bool try_reap() {
        int st = 0;
        const pid_t r = ::waitpid(m_pid, &st, WNOHANG);
        if (r == m_pid) {
            m_status = st;
            m_pid = -1;
            return true;
        }
        if (r < 0 && errno == ECHILD) {  // reaped elsewhere: its exit code is lost
            m_pid = -1;
            m_killed = true;
            return true;
        }
        return false;
    }

    // Waits on the process descriptor (and keeps draining standard output) until the child has
    // ended or the deadline has passed.
    bool reap_until(Clock::time_point deadline) {
        for (;;) {
            if (try_reap()) {
                return true;
            }
            const int ms = remaining_ms(deadline);
            if (ms <= 0) {
                return false;
            }
            pollfd p[2];
            nfds_t n = 0;
            // Without a process descriptor the wait falls back to short polls of waitpid.
            const int wait_ms = m_pidfd >= 0 ? ms : std::min(ms, 20);
            if (m_pidfd >= 0) {
                p[n++] = {m_pidfd, POLLIN, 0};
            }
            const bool output = m_out >= 0 && !m_eof;
            if (output) {
                p[n++] = {m_out, POLLIN, 0};
            }
            if (n == 0) {
                ::poll(nullptr, 0, wait_ms);
                continue;
            }
            if (::poll(p, n, wait_ms) > 0 && output && p[n - 1].revents != 0) {
                take_output();
            }
        }
    }

    void kill_and_reap() {
        ::kill(m_pid, SIGKILL);
        int st = 0;
        while (::waitpid(m_pid, &st, 0) < 0 && errno == EINTR) {
        }
        m_status = st;
        m_pid = -1;
        m_killed = true;
    }

    int exit_code() const {
        // A program that never ran must not read as one that ended well.
        if (!started() || m_killed || m_pid > 0 || !WIFEXITED(m_status)) {
            return -1;
        }
        return WEXITSTATUS(m_status);
    }

    std::string m_log;
    std::string m_error;
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_pidfd = -1;
    int m_status = 0;
    bool m_killed = false;
    bool m_eof = false;
    std::string m_buffer;
    std::vector<std::string> m_seen;
};

// What the server announces on its first lines: "listening KIND SCHEME://HOST:PORT".
struct Listeners {
    std::map<std::string, std::string> urls;  // kind -> URL
    std::vector<std::string> other;           // lines among them that announce nothing

    size_t size() const { return urls.size(); }
    std::string url(const std::string& kind) const {
        auto it = urls.find(kind);
        return it == urls.end() ? std::string() : it->second;
    }
    // 0 when the kind was not announced.
    int port(const std::string& kind) const {
        const std::string u = url(kind);
        const auto colon = u.rfind(':');
        return colon == std::string::npos ? 0 : std::atoi(u.c_str() + colon + 1);
    }
};

// Reads the first `count` lines of the server's output, which must be its listening lines.
inline Listeners read_listeners(ChildProcess& server, size_t count = 3,
                                Duration timeout = kChildGuard) {
    static const std::regex re(R"(listening (\w+) (\w+://[0-9.]+:\d+))");
    Listeners found;
    const auto deadline = Clock::now() + timeout;
    for (size_t i = 0; i < count; ++i) {
        const auto line = server.read_line(time_left(deadline));
        if (!line) {
            break;
        }
        std::smatch m;
        if (std::regex_match(*line, m, re)) {
            found.urls[m[1]] = m[2];
        } else {
            found.other.push_back(*line);
        }
    }
    return found;
}

// Runs `args` to its end; its exit code, and its standard output in `out`.
inline int run_program(const std::vector<std::string>& args, std::string* out = nullptr) {
    ChildProcess p(args);
    std::string all;
    while (auto l = p.read_line()) {
        all += *l + "\n";
    }
    if (out) {
        *out = all;
    }
    return p.wait_exit();
}

// A loopback port nobody listens on at the moment of asking.
inline int unused_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return 0;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
        port = ntohs(a.sin_port);
    }
    ::close(fd);
    return port;
}

}  // namespace bac::test
