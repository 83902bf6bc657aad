/*
 * Exercises the Unix socket through which a second start of the client passes a link to the one
 * already running. A link is checked by is_client_link, sent by hand_over and picked up when the
 * listener is polled; the sender learns whether it was delivered or refused. The listener does its
 * work inside poll, which takes the current time as an argument, so the tests move time forward
 * without waiting. Other tests cover who may own the socket file and when it is replaced or
 * removed.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "app/LinkSocket.h"
#include "support/TempDir.h"

using bac::app::LinkSocket;
using Handover = LinkSocket::Handover;
namespace fs = std::filesystem;

namespace {

// Under /tmp whatever TMPDIR says: a Unix socket's path has room for about a hundred bytes.
struct TempDir : bac::test::TempDir {
    TempDir() : bac::test::TempDir("bac-link", "/tmp") {}
    std::string sock() const { return file("s.sock"); }
};

// Hands `url` over on a thread while the main thread polls the listener, as the running client's
// frame loop does.
Handover hand_over_polling(LinkSocket& listener, const std::string& url,
                           std::vector<std::string>& taken) {
    // hand_over needs the listener's answer to tell Delivered from Refused, and that answer comes
    // only from polling. Calling it on the polling thread would leave it waiting for itself.
    auto sent = std::async(std::launch::async, [&] {
        std::string why;
        return LinkSocket::hand_over(listener.path(), url, why);
    });
    // At most 500 rounds of up to 5 ms, about 2.5 seconds of polling. The clock handed to poll
    // stays at 0, so the sender's time limit cannot run out here.
    for (int i = 0; i < 500; ++i) {
        for (auto& l : listener.poll(0))
            taken.push_back(l);
        if (sent.wait_for(std::chrono::milliseconds(5)) == std::future_status::ready)
            break;
    }
    return sent.get();
}

// Connects without hand_over, so that a test can send incomplete or oversized data that the
// regular sender would not produce. Returns -1 if the connection fails; otherwise the caller
// closes the descriptor.
int raw_connect(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copying one byte less than the array holds keeps the final zero from the initialiser, so the
    // path stays terminated.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads until the peer closes or an error occurs. It would block on a connection left open, so its
// return also shows that the listener has dropped the sender.
std::string read_all(int fd) {
    std::string s;
    char buf[64];
    ssize_t n;
    while ((n = recv(fd, buf, sizeof buf, 0)) > 0)
        s.append(buf, static_cast<size_t>(n));
    return s;
}

}  // namespace

TEST(ClientLink, AcceptsOnlyBoundedPrintableBaccaratLinks) {
    // "baccarat:" is 9 bytes long, so kMaxLinkBytes - 9 letters make a link of exactly the
    // maximum, which passes, and one letter more is refused. The scheme is case-sensitive, and
    // control characters such as a newline or 0x7f are not allowed.
    struct Case {
        std::string url;
        bool ok;
    } cases[] = {
        {"baccarat://gameClient/useToken?tradeId=T1", true},
        {"baccarat:" + std::string(bac::app::kMaxLinkBytes - 9, 'a'), true},
        {"baccarat:" + std::string(bac::app::kMaxLinkBytes - 8, 'a'), false},
        {"https://gameClient", false},
        {"Baccarat://gameClient", false},
        {"baccarat://gameClient\nforged log line", false},
        {"baccarat://x\x7f", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bac::app::is_client_link(c.url), c.ok) << c.url.substr(0, 40);
}

TEST(ClientLink, SocketPathCarriesTheUserAndFollowsTheRuntimeDirectory) {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once, because the setenv calls below may invalidate the pointer that getenv
    // returned.
    const std::string saved = old ? old : "";
    const std::string uid = std::to_string(getuid());
    setenv("XDG_RUNTIME_DIR", "/run/user/77", 1);
    EXPECT_EQ(bac::app::link_socket_path(), "/run/user/77/baccarat-client-" + uid + ".sock");
    // A relative directory would make the path depend on where each client was started, and two
    // clients would miss each other; it is treated as if unset.
    setenv("XDG_RUNTIME_DIR", "relative", 1);
    EXPECT_EQ(bac::app::link_socket_path(), "/tmp/baccarat-client-" + uid + ".sock");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(bac::app::link_socket_path(), "/tmp/baccarat-client-" + uid + ".sock");
    // Puts the variable back for the tests that follow in the same process; if it was not set
    // before, the unsetenv above has already restored that state.
    if (old)
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

// Follows a listener through its life: nobody there, links delivered and refused, a rival listener
// turned down, and the socket file gone at the end.
TEST(LinkSocket, HandsLinksToTheRunningClientAndRefusesOthers) {
    TempDir dir;
    std::string why;
    EXPECT_EQ(LinkSocket::hand_over(dir.sock(), "baccarat://gameClient", why),
              Handover::NoReceiver);
    auto listener = LinkSocket::listen(dir.sock(), why);
    ASSERT_TRUE(listener) << why;
    struct stat st {};
    ASSERT_EQ(lstat(dir.sock().c_str(), &st), 0);
    // Only the owner may read or write the socket, whatever umask the test was started with.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::vector<std::string> taken;
    EXPECT_EQ(hand_over_polling(*listener, "baccarat://gameClient/useToken?tradeId=T1", taken),
              Handover::Delivered);
    EXPECT_EQ(hand_over_polling(*listener, "other://x", taken), Handover::Refused);
    // A good link after the refused one shows that a refusal ends that sender's connection and not
    // the listener.
    EXPECT_EQ(hand_over_polling(*listener, "baccarat://gameClient?cmd=walletCreated", taken),
              Handover::Delivered);
    EXPECT_EQ(taken, (std::vector<std::string>{"baccarat://gameClient/useToken?tradeId=T1",
                                               "baccarat://gameClient?cmd=walletCreated"}));

    // While it runs, a second client cannot take the socket; after it, the file is gone.
    EXPECT_EQ(LinkSocket::listen(dir.sock(), why), nullptr);
    EXPECT_NE(why.find("another baccarat-client"), std::string::npos) << why;
    // Destroying the listener removes its file, so the next sender finds no path instead of a dead
    // socket.
    listener.reset();
    EXPECT_FALSE(fs::exists(dir.sock()));
}

TEST(LinkSocket, SendersThatStallOrFloodAreDroppedWithoutALink) {
    TempDir dir;
    std::string why;
    auto listener = LinkSocket::listen(dir.sock(), why);
    ASSERT_TRUE(listener) << why;

    // This sender delivers the start of a link without the newline that ends it, then goes quiet.
    // The listener must hold it for a while without taking the half link.
    const int stalled = raw_connect(dir.sock());
    ASSERT_GE(stalled, 0);
    ASSERT_EQ(send(stalled, "baccarat://half", 15, 0), 15);
    const int flood = raw_connect(dir.sock());
    ASSERT_GE(flood, 0);
    // More than a whole link may have and still no newline: the listener has to give up on size
    // alone, without waiting for an end of line.
    const std::string big(bac::app::kMaxLinkBytes + 100, 'b');
    ASSERT_EQ(send(flood, big.data(), big.size(), 0), static_cast<ssize_t>(big.size()));

    EXPECT_TRUE(listener->poll(10.0).empty());
    EXPECT_EQ(read_all(flood), "refused\n");  // too long: refused at once
    EXPECT_TRUE(listener->poll(10.0 + LinkSocket::kSenderSeconds - 0.1).empty());
    // The stalled sender was first seen at 10.0, so its time is up at exactly 10.0 +
    // kSenderSeconds. Without the drop in this poll, the read below would block.
    EXPECT_TRUE(listener->poll(10.0 + LinkSocket::kSenderSeconds).empty());
    EXPECT_EQ(read_all(stalled), "refused\n");  // out of time
    close(stalled);
    close(flood);

    // More senders at once than it keeps: the extra ones are closed, the others still served.
    std::vector<int> many;
    for (size_t i = 0; i < LinkSocket::kMaxSenders + 2; ++i)
        many.push_back(raw_connect(dir.sock()));
    // The first poll takes in the connections before they have sent anything. The second uses the
    // same time, so no sender can be lost to the time limit.
    listener->poll(20.0);
    for (int fd : many) {
        // Two of these sockets are already closed at the other end. MSG_NOSIGNAL turns the SIGPIPE
        // that would end the test program into an ordinary error, which is ignored.
        send(fd, "baccarat://k\n", 13, MSG_NOSIGNAL);
    }
    const auto links = listener->poll(20.0);
    EXPECT_EQ(links.size(), LinkSocket::kMaxSenders);
    for (int fd : many)
        close(fd);
}

TEST(LinkSocket, ReplacesASocketLeftBehindAndLeavesForeignFilesAlone) {
    TempDir dir;
    std::string why;
    {
        // A client that died: its socket file remains, nobody listens.
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, dir.sock().c_str(), sizeof addr.sun_path - 1);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        // Closing a bound Unix socket does not remove its file, which leaves the same trace as a
        // client that was killed.
        close(fd);
    }
    EXPECT_EQ(LinkSocket::hand_over(dir.sock(), "baccarat://x", why), Handover::NoReceiver);
    auto listener = LinkSocket::listen(dir.sock(), why);
    EXPECT_TRUE(listener) << why;
    // Has to come before the next step: it removes the socket file, whose name is then free for
    // the ordinary file created below.
    listener.reset();

    std::ofstream(dir.sock()) << "not a socket";
    EXPECT_EQ(LinkSocket::listen(dir.sock(), why), nullptr);
    // Only a leftover socket is replaced. A file of another kind makes listen fail and stays in
    // place, since it may be somebody's data.
    EXPECT_TRUE(fs::exists(dir.sock()));
}

TEST(LinkSocket, ASocketOfAnotherUserNeitherReceivesNorIsReplaced) {
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to play another user";
    TempDir dir;
    // The child gives up root before it binds, so the directory must let a different user create
    // files in it.
    fs::permissions(dir.path(), fs::perms::all);
    // Two pipes order the processes: the child writes to ready once it is listening, and the
    // parent writes to done when the child may leave.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    // The group is changed before the user, because after setuid the child would no longer have
    // the right to change its group.
    if (child == 0) {
        // Another user plants a socket under the name, wide open, and accepts whatever comes.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, dir.sock().c_str(), sizeof addr.sun_path - 1);
        // With no umask the socket file is open to everybody, so only its owner can be the ground
        // for refusing it.
        umask(0);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0)
            _exit(4);
        (void)!write(ready[1], "r", 1);
        char c;
        (void)!read(done[0], &c, 1);
        // _exit leaves without returning into the test framework or running the exit handlers the
        // child inherited from its parent.
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    std::string why;
    // The expected outcome is Failed and not NoReceiver: somebody does listen there, but the link,
    // which carries a trade id, must not go to them.
    EXPECT_EQ(LinkSocket::hand_over(dir.sock(), "baccarat://gameClient/useToken?tradeId=T1", why),
              Handover::Failed);
    EXPECT_NE(why.find("another user"), std::string::npos) << why;
    EXPECT_EQ(LinkSocket::listen(dir.sock(), why), nullptr);
    (void)!write(done[1], "d", 1);
    int status = 0;
    waitpid(child, &status, 0);
    // Confirms that the child really played its part; 3 or 4 would mean that it could not change
    // user or could not listen.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);
}
