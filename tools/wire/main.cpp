#include <spdlog/spdlog.h>
#include <iostream>

#include "tools/wire/WireTool.h"

int main(int argc, char** argv) {
    // The tool reports bad input itself, in one line; the transport's own log lines would
    // only repeat it.
    spdlog::set_level(spdlog::level::off);
    std::vector<std::string> args(argv + 1, argv + argc);
    return bac::wire::run(args, std::cin, std::cout, std::cerr);
}
