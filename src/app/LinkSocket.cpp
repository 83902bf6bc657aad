/*
 * Passes links from a second process to the running client over a Unix stream socket. The running
 * client opens the socket with listen() and then calls poll() once per frame, which accepts
 * senders, gathers their bytes until a newline and answers through finish(). The second process
 * calls hand_over(), which sends one line and waits for the answer. Both ends check the peer's
 * user id before any link is sent or read. The client's descriptors are non-blocking, so a slow
 * sender is carried over from frame to frame until its deadline.
 */
#include "app/LinkSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace bac::app {

namespace {

constexpr std::string_view kScheme = "baccarat:";

std::string errno_text() {
    return std::strerror(errno);
}

bool make_address(const std::string& path, sockaddr_un& addr, std::string& why) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // The path must leave room for the terminating zero that the memset provides: with the 108
    // bytes Linux has here, 107 characters still fit.
    if (path.empty() || path.size() >= sizeof addr.sun_path) {
        why = fmt::format("link socket path too long: {}", path);
        return false;
    }
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

bool peer_is_us(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    // The kernel supplies these credentials, not the peer. A failed query counts as a foreign
    // user.
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
           cred.uid == getuid();
}

// Connects to `path`; -1 with errno set when nobody listens.
int connect_to(const std::string& path) {
    sockaddr_un addr;
    std::string why;
    if (!make_address(path, addr, why)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // close() may overwrite errno, and both callers choose their next step by the value
        // connect() left.
        const int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

}  // namespace

bool is_client_link(std::string_view url) {
    if (url.size() > kMaxLinkBytes || url.substr(0, kScheme.size()) != kScheme)
        return false;
    // As unsigned values, bytes from 0x80 up pass; as signed chars they would be negative and
    // count as control characters.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

std::string link_socket_path() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    // For user 1000 with /run/user/1000 this gives /run/user/1000/baccarat-client-1000.sock; an
    // empty value also falls back to /tmp.
    std::string base = dir && dir[0] == '/' ? dir : "/tmp";
    return fmt::format("{}/baccarat-client-{}.sock", base, getuid());
}

LinkSocket::Handover LinkSocket::hand_over(const std::string& path, const std::string& url,
                                           std::string& why, int timeout_ms) {
    const int fd = connect_to(path);
    if (fd < 0) {
        // No file, or a file nobody listens on: the caller may start as the client itself. Other
        // errors are failures, with the reason in `why`.
        if (errno == ENOENT || errno == ECONNREFUSED)
            return Handover::NoReceiver;
        why = fmt::format("link socket {}: {}", path, errno_text());
        return Handover::Failed;
    }
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    if (!peer_is_us(fd)) {
        why = fmt::format("link socket {} belongs to another user; link not handed over", path);
        return Handover::Failed;
    }
    const std::string line = url + "\n";
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000.
    timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
        why = fmt::format("link socket {}: {}", path, errno_text());
        return Handover::Failed;
    }
    std::string answer;
    char buf[32];
    // A stream may deliver the answer in pieces, so reading goes on until the newline, 32 bytes,
    // an error or the end.
    while (answer.size() < sizeof buf && answer.find('\n') == std::string::npos) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        answer.append(buf, static_cast<std::size_t>(n));
    }
    if (answer == "ok\n")
        return Handover::Delivered;
    if (answer == "refused\n") {
        why = "the running client refused the link";
        return Handover::Refused;
    }
    why = "the running client did not answer";
    return Handover::Failed;
}

std::unique_ptr<LinkSocket> LinkSocket::listen(const std::string& path, std::string& why) {
    sockaddr_un addr;
    if (!make_address(path, addr, why))
        return nullptr;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode) || st.st_uid != getuid()) {
            why = fmt::format(
                "{} exists and is not a socket of this user's; links from other "
                "processes are not received",
                path);
            return nullptr;
        }
        // A connection that succeeds proves a live listener; only a refused one marks the file as
        // abandoned and lets it be removed.
        if (int other = connect_to(path); other >= 0) {
            close(other);
            why = fmt::format("another baccarat-client receives links at {}", path);
            return nullptr;
        }
        if (errno != ECONNREFUSED) {
            why = fmt::format("link socket {}: {}", path, errno_text());
            return nullptr;
        }
        unlink(path.c_str());  // left behind by a client that ended without removing it
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        why = fmt::format("link socket: {}", errno_text());
        return nullptr;
    }
    // The socket file is born 0600: a chmod after bind would leave a moment in which it is not.
    const mode_t old_mask = umask(0177);
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    const int bind_errno = errno;
    umask(old_mask);
    // The lstat() comes after bind() has created the file, because the destructor needs that
    // file's inode number.
    if (bound != 0 || ::listen(fd, 8) != 0 || lstat(path.c_str(), &st) != 0) {
        why =
            fmt::format("link socket {}: {}", path, std::strerror(bound != 0 ? bind_errno : errno));
        // After a failed bind() a file at this path is not ours and stays.
        if (bound == 0)
            unlink(path.c_str());
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<LinkSocket>(new LinkSocket(fd, path, st.st_ino));
}

LinkSocket::~LinkSocket() {
    // Senders still waiting get no answer, so hand_over() at their end reports Failed.
    for (Sender& s : senders_)
        close(s.fd);
    close(fd_);
    // Only our own file: a later client may have replaced it.
    struct stat st {};
    if (lstat(path_.c_str(), &st) == 0 && st.st_ino == inode_)
        unlink(path_.c_str());
}

void LinkSocket::finish(Sender& s, bool accepted) {
    const char* answer = accepted ? "ok\n" : "refused\n";
    // A fresh socket's buffer holds a few bytes; if not, the sender learns nothing and moves on.
    (void)send(s.fd, answer, std::strlen(answer), MSG_NOSIGNAL | MSG_DONTWAIT);
    close(s.fd);
    // Marks the entry for removal once poll() has finished its loop.
    s.fd = -1;
}

std::vector<std::string> LinkSocket::poll(double now) {
    for (;;) {
        // The listening socket is non-blocking, so this fails as soon as no connection is waiting,
        // which ends the loop.
        const int fd = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            break;
        if (!peer_is_us(fd)) {
            spdlog::warn("link socket: a process of another user connected; closed");
            close(fd);
            continue;
        }
        if (senders_.size() >= kMaxSenders) {
            spdlog::warn("link socket: too many senders at once; one closed");
            close(fd);
            continue;
        }
        senders_.push_back({fd, now + kSenderSeconds, {}});
    }
    std::vector<std::string> links;
    for (Sender& s : senders_) {
        char buf[512];
        bool ended = false;
        for (;;) {
            const ssize_t n = recv(s.fd, buf, sizeof buf, 0);
            if (n > 0) {
                s.line.append(buf, static_cast<std::size_t>(n));
                // The extra byte is for the newline: a link of 2048 bytes arrives as 2049. Beyond
                // that, reading stops, so a sender cannot hold the frame or grow the buffer
                // without end.
                if (s.line.find('\n') != std::string::npos || s.line.size() > kMaxLinkBytes + 1)
                    break;
                continue;
            }
            // Having nothing to read yet, or being interrupted, is not an end; the sender is tried
            // again next frame.
            ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
            break;
        }
        const auto nl = s.line.find('\n');
        // The newline is tested before end and deadline, so a link completed just before its
        // sender closed, or in the frame of its deadline, is still taken. Bytes after the newline
        // are ignored.
        if (nl != std::string::npos) {
            std::string link = s.line.substr(0, nl);
            const bool ok = is_client_link(link);
            if (ok)
                links.push_back(std::move(link));
            else
                spdlog::warn(
                    "link socket: refused a link that is not a baccarat: link of at most "
                    "{} bytes",
                    kMaxLinkBytes);
            finish(s, ok);
        } else if (s.line.size() > kMaxLinkBytes || ended || now >= s.deadline) {
            // A peer that closes without a line, as the probe in listen() does, is dropped without
            // a warning.
            if (!ended)
                spdlog::warn("link socket: a sender sent no whole link; closed");
            finish(s, false);
        }
    }
    // Erasing inside the loop would invalidate the references it walks over.
    std::erase_if(senders_, [](const Sender& s) { return s.fd < 0; });
    return links;
}

}  // namespace bac::app
