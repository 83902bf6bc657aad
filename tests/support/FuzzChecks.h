#pragma once
// What the fuzz targets share: a property check that stops the run, and logging switched off.

#include <spdlog/spdlog.h>
#include <cstdlib>

namespace bac::test {

// Aborts, so that libFuzzer keeps the input that broke the property.
inline void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Warnings about bad input are the point of a fuzz run; writing them would cost most of its time.
inline void quiet_logs() {
    static const bool done = [] {
        spdlog::set_level(spdlog::level::off);
        return true;
    }();
    (void)done;
}

}  // namespace bac::test
