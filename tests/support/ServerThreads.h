#pragma once
// How many threads the tests give the built server's event loop.

#include <cstdlib>
#include <string>

namespace bac::test {

// "session.io_threads=N": four (the game's and three that the connections' sockets are dealt
// to, as on a server with the cores for it), or what BAC_TEST_IO_THREADS says, with which ctest
// runs the end-to-end suites once more on the one loop of a server given one core.
inline std::string server_threads_setting() {
    const char* n = std::getenv("BAC_TEST_IO_THREADS");
    return std::string("session.io_threads=") + (n && *n ? n : "4");
}

}  // namespace bac::test
