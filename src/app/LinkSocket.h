#pragma once
// Links into a running client on the desktop. The desktop opens "baccarat:" links by starting
// `baccarat-client --link URL`; when a client already runs, that second process hands the link
// over a Unix domain socket and exits, so the player's session gets the link instead of a new
// client.
//
// The socket is private to the user: mode 0600, the user id in its name, and both ends check
// that the other end belongs to the same user (SO_PEERCRED), so a socket planted under that name
// by someone else neither receives links nor passes them on. One exchange is one line each way:
// the link, then "ok" or "refused".

#include <sys/types.h>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bac::app {

// Longer links are refused: no link of the wallet app comes near it, and a sender must not make
// the client buffer without bound.
constexpr std::size_t kMaxLinkBytes = 2048;

// A link the client takes from outside: "baccarat:" first, at most kMaxLinkBytes, and no control
// characters (the hand-off is line by line, and the link handler writes unknown links to the
// log).
bool is_client_link(std::string_view url);

// $XDG_RUNTIME_DIR/baccarat-client-UID.sock, or /tmp/… when that variable is unset or not an
// absolute path.
std::string link_socket_path();

class LinkSocket {
  public:
    enum class Handover {
        Delivered,   // the running client took it
        NoReceiver,  // no client listens: start with the link
        Refused,     // the running client refused it
        Failed,      // the socket is not a client of this user's, or the exchange broke
    };
    // Blocks for at most `timeout_ms` waiting for the answer.
    static Handover hand_over(const std::string& path, const std::string& url, std::string& why,
                              int timeout_ms = 2000);

    // Listens at `path`; nullptr with the reason when another client of this user listens there
    // already or the path cannot be taken. A socket left behind by a client that died is
    // replaced.
    static std::unique_ptr<LinkSocket> listen(const std::string& path, std::string& why);
    ~LinkSocket();
    LinkSocket(const LinkSocket&) = delete;
    LinkSocket& operator=(const LinkSocket&) = delete;

    // Main loop, once per frame; never blocks. Accepts waiting senders, reads what they sent
    // and answers them; returns the links taken, in the order they completed. A sender that has
    // not sent a whole line within `kSenderSeconds` of the frame clock `now` is dropped.
    std::vector<std::string> poll(double now);

    static constexpr double kSenderSeconds = 2.0;
    static constexpr std::size_t kMaxSenders = 4;
    const std::string& path() const { return path_; }

  private:
    struct Sender {
        int fd;
        double deadline;
        std::string line;
    };
    LinkSocket(int fd, std::string path, ino_t inode)
        : fd_(fd), path_(std::move(path)), inode_(inode) {}
    void finish(Sender& s, bool accepted);

    int fd_;
    std::string path_;
    ino_t inode_;
    std::vector<Sender> senders_;
};

}  // namespace bac::app
