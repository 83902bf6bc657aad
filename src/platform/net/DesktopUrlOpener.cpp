#include "platform/net/DesktopUrlOpener.h"

#include <spawn.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace bac::net {

namespace {

// The address comes from the server or a link: it must never reach a shell, and a leading "-"
// must not read as an option of the opener.
bool safe_to_hand_over(const std::string& url) {
    if (url.empty() || url.front() == '-')
        return false;
    for (const unsigned char c : url)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

}  // namespace

DesktopUrlOpener::DesktopUrlOpener(bool launch, std::string program)
    : launch_(launch), program_(std::move(program)) {}

void DesktopUrlOpener::open_url(const std::string& url) {
    spdlog::info("Open URL: {}", url);
    if (!launch_)
        return;
    if (!safe_to_hand_over(url)) {
        spdlog::warn("URL not opened: it holds control characters or starts with '-'");
        return;
    }
    // The URL is one argument of the program, never a command line.
    std::string prog = program_;
    std::string arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        spdlog::info("{} not available ({}); the address is in the log", prog, std::strerror(rc));
        return;
    }
    // Reap the opener without holding up the frame loop.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace bac::net
