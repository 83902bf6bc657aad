/*
 * Drives real `/bin/sh` children through ChildProcess and checks what comes back over their pipes.
 * Each script orders its own steps: it echoes a marker or blocks on `read`, so the test acts only
 * once the child has reached a known point. An empty `read_line` can mean a timeout or the end of
 * output, and `eof()` tells the two apart. Exit codes come back as they are, while a child ended
 * by a signal or never started gives -1.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

using bac::test::ChildProcess;
using namespace std::chrono_literals;

namespace {

ChildProcess shell(const std::string& script, const std::string& log = {},
                   const std::vector<std::string>& env = {}) {
    return ChildProcess({"/bin/sh", "-c", script}, log, env);
}

}  // namespace

TEST(ChildProcess, LinesEnvironmentLogAndExitCode) {
    bac::test::TempDir dir;
    // The script blocks in `read x` until the test writes a line, so "got ping" proves that input
    // arrived.
    auto p = shell(
        "echo \"$BAC_PROBE\"; echo to-log >&2; read x; echo \"got $x\"; printf tail; "
        "exit 3",
        dir.file("log"), {"BAC_PROBE=over", "HOME=/nowhere"});
    ASSERT_TRUE(p.started()) << p.error();
    EXPECT_EQ(p.read_line(), "over");
    EXPECT_TRUE(p.write_line("ping"));
    EXPECT_EQ(p.read_line(), "got ping");
    EXPECT_EQ(p.read_line(), "tail");  // the last line needs no newline
    EXPECT_EQ(p.read_line(), std::nullopt);
    EXPECT_TRUE(p.eof());
    EXPECT_EQ(p.wait_exit(), 3);
    EXPECT_EQ(p.log(), "to-log\n");
    // `seen()` holds standard output only, and ends "tail" with a newline the child never printed.
    EXPECT_EQ(p.seen(), "over\ngot ping\ntail\n");
}

TEST(ChildProcess, ASilentChildTimesOutAndOneThatIgnoresTermIsKilled) {
    bac::test::TempDir dir;
    // Says it is ready only once the trap is set, so the TERM below cannot come before it.
    auto p = shell("trap '' TERM; echo ready; while :; do sleep 1; done", dir.file("log"));
    ASSERT_EQ(p.read_line(), "ready");
    EXPECT_EQ(p.read_line(50ms), std::nullopt);
    EXPECT_FALSE(p.eof());
    EXPECT_TRUE(p.running());
    // The ignored TERM uses up the 200ms, then SIGKILL ends the loop.
    EXPECT_EQ(p.stop(SIGTERM, 200ms), -1);
    EXPECT_FALSE(p.running());
    EXPECT_TRUE(WIFSIGNALED(p.status()) && WTERMSIG(p.status()) == SIGKILL) << p.status();
}

TEST(ChildProcess, OutputIsDrainedWhileWaitingAndAGoneChildMakesWritesFail) {
    // Far more than a pipe holds: without draining, the child would never end.
    auto p = shell("i=0; while [ $i -lt 20000 ]; do echo line-$i; i=$((i+1)); done");
    // The lines total 208,890 bytes, against a usual 64 KiB pipe on Linux.
    EXPECT_EQ(p.wait_exit(), 0);
    int lines = 0;
    std::optional<std::string> last;
    // The child has already exited, so a zero timeout is enough to take the buffered lines.
    while (auto l = p.read_line(0ms)) {
        ++lines;
        last = l;
    }
    EXPECT_EQ(lines, 20000);
    EXPECT_EQ(last, "line-19999");

    // A child that is gone: the write fails instead of SIGPIPE ending the test program.
    auto q = shell("exec 0<&-; echo closed; exec sleep 30");
    ASSERT_EQ(q.read_line(), "closed");
    // The shell closes its input before echoing, so no reader is left by now, though the process
    // still runs as `sleep`.
    EXPECT_FALSE(q.write_line(std::string(1 << 17, 'x')));
    EXPECT_EQ(q.stop(SIGTERM), -1);
    EXPECT_TRUE(WIFSIGNALED(q.status()) && WTERMSIG(q.status()) == SIGTERM);
}

TEST(ChildProcess, AProgramThatCannotStartSaysWhy) {
    ChildProcess p({"/nonexistent/program"});
    EXPECT_FALSE(p.started());
    EXPECT_NE(p.error().find("/nonexistent/program"), std::string::npos) << p.error();
    EXPECT_EQ(p.read_line(), std::nullopt);
    EXPECT_FALSE(p.write_line("x"));
    EXPECT_EQ(p.wait_exit(), -1);
}

TEST(ChildProcess, ListenersAndPatternedLines) {
    auto p = shell(
        "echo 'listening game ws://127.0.0.1:4100'; echo 'hello'; "
        "echo 'listening wallet http://127.0.0.1:4102'; echo 'noise'; echo 'coup 17 won by B'");
    const auto l = bac::test::read_listeners(p);
    EXPECT_EQ(l.size(), 2u);
    EXPECT_EQ(l.url("game"), "ws://127.0.0.1:4100");
    EXPECT_EQ(l.port("wallet"), 4102);
    EXPECT_EQ(l.port("feeds"), 0);
    // "noise" is absent here: it is left for `wait_for_line`, which skips it.
    EXPECT_EQ(l.other, std::vector<std::string>{"hello"});
    const auto m = p.wait_for_line(std::regex(R"(coup (\d+) won by (\w))"));
    ASSERT_TRUE(m);
    // Element 0 is the whole match, followed by the capture groups.
    EXPECT_EQ(*m, (std::vector<std::string>{"coup 17 won by B", "17", "B"}));
    EXPECT_EQ(p.wait_for_line(std::regex("never")), std::nullopt);
    EXPECT_EQ(p.wait_exit(), 0);
    EXPECT_GT(bac::test::unused_port(), 0);
}
