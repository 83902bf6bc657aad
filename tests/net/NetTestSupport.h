#pragma once
// What the network tests share: the log capture and a per-test scratch folder.

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "support/LogCapture.h"

namespace bac::net::test {

using bac::test::LogCapture;

// A fresh folder under the system's temporary folder, removed again with the object.
struct ScratchDir {
    explicit ScratchDir(const std::string& name) {
        static std::atomic<int> counter{0};
        path =
            std::filesystem::temp_directory_path() / ("bac_net_" + std::to_string(::getpid()) +
                                                      "_" + name + "_" + std::to_string(counter++));
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

}  // namespace bac::net::test
