#pragma once
// The control channel: one JSON command per line on standard input, one JSON answer per line on
// standard output, handled between frames in the order they came, so that each command sees the
// effects of the ones before it. A thread only reads the lines; the commands run on the main
// loop.

#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace bac::platform {
class Node;
class Scene;
}  // namespace bac::platform

namespace bac::app {

class ControlChannel {
  public:
    struct Hooks {
        std::function<void()> quit;
        // {"cmd":"connect"}: the controller's connection routine.
        std::function<void()> connect;
        // {"cmd":"screenshot","file":F}: writes the current frame as a PNG; false with the
        // reason in the second argument. Empty when there is no window to draw.
        std::function<bool(const std::string&, std::string&)> screenshot;
        // {"cmd":"link","url":U}: a link activating the running client, as the desktop or a
        // second client hands it over.
        std::function<void(const std::string&)> link;
        // {"cmd":"focus","on":B}: the application gains or loses focus.
        std::function<void(bool)> focus;
        // {"cmd":"replay"}: how far the replay of a recorded session has come. Empty when the
        // client plays live.
        std::function<nlohmann::json()> replay;
    };

    ControlChannel(platform::Scene& scene, Hooks hooks, std::ostream& out);
    ~ControlChannel();

    // Starts reading lines from `in` on a thread of its own (standard input never closes on
    // request, so the thread is detached at the end rather than joined).
    void start_reading(std::istream& in);
    void write_ready(const std::string& version);

    // Main loop, before each frame: handles the queued commands until one has to wait for
    // later frames. `now` is the frame clock in seconds.
    void poll(double now);

    // One command; the answer, or nothing when it completes later (wait).
    std::optional<nlohmann::json> handle(const std::string& line, double now);

    // The node at "A/B/C" from the scene's roots.
    static platform::Node* resolve(const platform::Scene& scene, std::string_view path);
    static nlohmann::json fields_of(const platform::Node& node);
    static nlohmann::json dump(const platform::Node& node);

  private:
    void reply(const nlohmann::json& j);
    platform::Node* node_arg(const std::optional<std::string>& path, std::string& error) const;
    nlohmann::json dump_roots() const;
    // The commands that reach the program through its hooks (quit, connect, screenshot, link,
    // focus) or the back key.
    nlohmann::json run_hook(const std::string& name, const nlohmann::json& cmd);

    platform::Scene& scene_;
    Hooks hooks_;
    std::ostream& out_;
    // Shared with the reading thread, which may outlive the channel.
    struct Inbox {
        std::mutex mutex;
        std::deque<std::string> lines;
        bool eof = false;
    };
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    double wait_until_ = -1;
};

}  // namespace bac::app
