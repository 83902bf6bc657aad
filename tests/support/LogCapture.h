#pragma once
// Routes the default logger into memory for the lifetime of the object, so a test can count the
// lines a fault produces (and keeps expected warnings out of the test output). Make it before any
// thread that logs starts and let it outlive them: the default logger is swapped unguarded.

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <memory>
#include <string>
#include <vector>

namespace bac::test {

class LogCapture {
  public:
    // A level above trace keeps debug chatter out of tests that count every line.
    explicit LogCapture(spdlog::level::level_enum level = spdlog::level::trace)
        : m_previous(spdlog::default_logger()),
          m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096)) {
        auto logger = std::make_shared<spdlog::logger>("capture", m_sink);
        logger->set_pattern("%v");
        logger->set_level(level);
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() { spdlog::set_default_logger(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const { return m_sink->last_formatted(); }
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& line : lines()) {
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

  private:
    std::shared_ptr<spdlog::logger> m_previous;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
};

}  // namespace bac::test
