#pragma once
// A client started with its control channel (baccarat-client --control), seen from a test: one
// JSON command a line on its standard input, one JSON answer a line on its standard output.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace bac::test {

class ControlClient {
  public:
    using json = nlohmann::json;

    // As ChildProcess: the program and its arguments, the log file, environment entries.
    explicit ControlClient(const std::vector<std::string>& argv, std::string log = {},
                           const std::vector<std::string>& env = {})
        : m_client(argv, std::move(log), env) {}

    ChildProcess& process() { return m_client; }

    // The next answer. {"eof": true} when the output ended or nothing came in time, and
    // {"bad_line": text} for a line that is not JSON, so that a test's checks fail on it
    // instead of throwing.
    json line(Duration timeout = kChildGuard) {
        const auto text = m_client.read_line(timeout);
        if (!text) {
            return json{{"eof", true}};
        }
        json j = json::parse(*text, nullptr, false);
        if (j.is_discarded()) {
            return json{{"bad_line", *text}};
        }
        return j;
    }

    json ask(const json& cmd) {
        if (!m_client.write_line(cmd.dump())) {
            return json{{"eof", true}};
        }
        return line();
    }

    json get(const std::string& path) { return ask({{"cmd", "get"}, {"path", path}}); }
    bool tap(const std::string& path) {
        return ask({{"cmd", "tap"}, {"path", path}}).value("ok", false);
    }
    // Lets the client run `seconds` of its frames.
    void wait(double seconds) { ask({{"cmd", "wait"}, {"seconds", seconds}}); }

    bool active(const std::string& path) { return get(path).value("active", false); }
    bool enabled(const std::string& path) { return get(path).value("enabled", false); }
    std::string text(const std::string& path) { return get(path).value("text", ""); }

    // Asks `get` of `path` until `done` holds for the answer, at most `tries` times with
    // `seconds` of the client's frames between tries: bounded by polls, not by a clock. The
    // last answer.
    json wait_for(const std::string& path, const std::function<bool(const json&)>& done,
                  int tries = 300, double seconds = 0.1) {
        json got;
        for (int i = 0; i < tries; ++i) {
            got = get(path);
            if (done(got)) {
                return got;
            }
            wait(seconds);
        }
        return got;
    }

    // As wait_for, for any condition; whether it came to hold.
    template <class Pred>
    bool until(Pred pred, int polls = 400, double seconds = 0.05) {
        for (int i = 0; i < polls; ++i) {
            if (pred()) {
                return true;
            }
            wait(seconds);
        }
        return pred();
    }

  private:
    ChildProcess m_client;
};

}  // namespace bac::test
