#pragma once
// Routes the default logger into memory for the lifetime of the object, so a test can count the
// lines a fault produces (and keeps expected warnings out of the test output).
//
// The default logger itself is replaced once, before main, by one whose only sink is a router;
// a capture swaps the router's sinks under the router's own lock. A network thread that is
// still winding down from an earlier case may therefore log while a capture begins or ends:
// its line lands on one side or the other, never in a half-replaced logger.

#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string>
#include <vector>

namespace bac::test {

namespace detail {

struct LogRouter {
    std::shared_ptr<spdlog::sinks::dist_sink_mt> router =
        std::make_shared<spdlog::sinks::dist_sink_mt>();

    LogRouter() {
        auto previous = spdlog::default_logger();
        router->set_sinks(previous->sinks());
        auto logger = std::make_shared<spdlog::logger>(previous->name(), router);
        logger->set_level(previous->level());
        spdlog::set_default_logger(logger);
    }
    static LogRouter& get() {
        static LogRouter r;
        return r;
    }
};

// Installed during static initialisation, before any test starts a thread.
inline const bool kLogRouterInstalled = (LogRouter::get(), true);

}  // namespace detail

class LogCapture {
  public:
    // A level above trace keeps debug chatter out of tests that count every line.
    explicit LogCapture(spdlog::level::level_enum level = spdlog::level::trace)
        : m_previous_level(spdlog::default_logger_raw()->level()),
          m_previous_sinks(detail::LogRouter::get().router->sinks()),
          m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096)) {
        m_sink->set_pattern("%v");
        detail::LogRouter::get().router->set_sinks({m_sink});
        spdlog::default_logger_raw()->set_level(level);
    }
    ~LogCapture() {
        spdlog::default_logger_raw()->set_level(m_previous_level);
        detail::LogRouter::get().router->set_sinks(m_previous_sinks);
    }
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
    spdlog::level::level_enum m_previous_level;
    std::vector<spdlog::sink_ptr> m_previous_sinks;  // an enclosing capture's, or the plain ones
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
};

}  // namespace bac::test
