#pragma once
// What the network tests share: a log capture and a per-test scratch folder.

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

namespace bac::net::test {

// Collects what the default logger writes while it lives. Install it before any client exists:
// the logger's sink list is not guarded.
class LogCapture {
  public:
    LogCapture() : m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
        spdlog::default_logger()->sinks().push_back(m_sink);
    }
    ~LogCapture() {
        auto& sinks = spdlog::default_logger()->sinks();
        std::erase(sinks, m_sink);
    }
    int count(const std::string& part) const {
        int n = 0;
        for (const auto& line : m_sink->last_formatted()) {
            n += line.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }

  private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
};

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
