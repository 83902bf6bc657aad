/*
 * Swaps spdlog's process-wide default logger for one that keeps its lines in memory, and puts the
 * previous one back on destruction. Nested captures must therefore end in reverse order. The ring
 * holds 256 entries, so in a longer run the oldest lines are lost.
 */
#pragma once
// Collects the lines written to spdlog's default logger while it lives.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

namespace bac::test {

class LogCapture {
  public:
    LogCapture()
        : previous_(spdlog::default_logger()),
          sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
        // Only the message text is kept, without time or level, so tests can search for plain
        // wording.
        sink_->set_pattern("%v");
        auto logger = std::make_shared<spdlog::logger>("capture", sink_);
        // Trace is the lowest level, so this logger drops no message for its severity.
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() { spdlog::set_default_logger(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const { return sink_->last_formatted(); }
    bool contains(const std::string& part) const {
        const auto all = lines();
        return std::any_of(all.begin(), all.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    bool empty() const { return lines().empty(); }

  private:
    std::shared_ptr<spdlog::logger> previous_;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

}  // namespace bac::test
