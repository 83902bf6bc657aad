/*
 * Lets a script drive the scene with one JSON command per line, each answered by one JSON line. A
 * reader thread only queues the lines; poll() takes them out and runs them in order on the
 * caller's thread, so the reader never touches the scene. handle() sends a command to the node
 * table, to dump or wait, or to run_hook() for what the surrounding program supplies. A failed
 * command is answered with ok false and a reason, and the next line is then read as usual. Blank
 * lines get no answer.
 */
#include "app/ControlChannel.h"

#include <cmath>

#include "app/PngWriter.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Node.h"
#include "platform/Pointer.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/TextInput.h"
#include "platform/Toggle.h"

namespace bac::app {

using nlohmann::json;
using platform::Node;

namespace {

json fail(const std::string& message) {
    return json{{"ok", false}, {"error", message}};
}

// What stops a player's tap on this node, or empty when nothing does.
std::string refusal(const Node& n) {
    // active_in_hierarchy() also counts the parents, so a button in a hidden panel is refused.
    if (!n.active_in_hierarchy())
        return "inactive";
    if (auto* b = n.get<platform::Button>(); b && !b->is_enabled())
        return "disabled";
    if (auto* t = n.get<platform::Toggle>(); t && !t->is_enabled())
        return "disabled";
    return {};
}

}  // namespace

ControlChannel::ControlChannel(platform::Scene& scene, Hooks hooks, std::ostream& out)
    : scene_(scene), hooks_(std::move(hooks)), out_(out) {}

ControlChannel::~ControlChannel() = default;

// The thread is detached and may still sit in getline() when the channel is gone, so it captures
// its own copy of the inbox handle and not this. The stream is captured by reference and has to
// outlive the reading. The lock is taken after getline() returns, so a quiet input does not hold
// up poll().
void ControlChannel::start_reading(std::istream& in) {
    std::thread([inbox = inbox_, &in] {
        std::string line;
        while (std::getline(in, line)) {
            std::lock_guard g(inbox->mutex);
            inbox->lines.push_back(line);
        }
        std::lock_guard g(inbox->mutex);
        inbox->eof = true;
    }).detach();
}

void ControlChannel::write_ready(const std::string& version) {
    reply(json{{"ready", true}, {"version", version}});
}

void ControlChannel::reply(const json& j) {
    // By default dump() throws on text that is not valid UTF-8; with replace, the bad bytes become
    // U+FFFD. The indent of -1 keeps the answer on one line, since line breaks inside strings are
    // escaped.
    out_ << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    // A driver at the other end of a pipe could wait forever for an answer left in the buffer.
    out_.flush();
}

// A negative wait_until_ means that no wait is running. While one runs, nothing is taken from the
// queue: a wait of 2 at time 10 sets it to 12, a call at 11.9 returns at once, and a call at 12
// sends the answer still owed and goes on with the queued lines.
void ControlChannel::poll(double now) {
    if (wait_until_ >= 0) {
        if (now < wait_until_)
            return;
        wait_until_ = -1;
        reply(json{{"ok", true}});
    }
    for (;;) {
        std::string line;
        {
            // Held just long enough to take one line, so the reader can add more while the command
            // runs.
            std::lock_guard g(inbox_->mutex);
            if (inbox_->lines.empty()) {
                if (inbox_->eof && hooks_.quit) {
                    // Cleared so that quit is asked for once and not at each later poll. This is
                    // reached only with an empty queue, so lines sent before the input ended are
                    // run first.
                    inbox_->eof = false;
                    hooks_.quit();  // the driver went away
                }
                return;
            }
            line = std::move(inbox_->lines.front());
            inbox_->lines.pop_front();
        }
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        auto answer = handle(line, now);
        if (!answer)
            return;  // waiting
        reply(*answer);
    }
}

// Takes the text up to the first slash as a root's name and leaves the rest to that root:
// "LobbyList/Top/Exit" asks LobbyList for "Top/Exit". Destroyed roots are skipped, so a live one
// of the same name can be found. An empty path, or one that begins with a slash, gives nullptr.
Node* ControlChannel::resolve(const platform::Scene& scene, std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    if (first.empty())
        return nullptr;
    for (const auto& root : scene.roots()) {
        if (root->is_destroyed() || root->name() != first)
            continue;
        if (slash == std::string_view::npos)
            return root.get();
        return root->find(path.substr(slash + 1));
    }
    return nullptr;
}

json ControlChannel::fields_of(const Node& node) {
    json d = node.describe();
    json out = json::object();
    for (const char* k : {"active", "text", "sprite", "enabled", "on", "value"})
        if (d.contains(k))
            out[k] = d[k];
    // Overwrites what describe() gave, so that active takes the node's parents into account.
    out["active"] = node.active_in_hierarchy();
    // A picture made at run time (the QR code) is known by its size.
    if (auto* image = node.get<platform::Image>()) {
        out["width"] = image->width();
        out["height"] = image->height();
    }
    return out;
}

// Goes down the whole subtree, with inactive nodes included and destroyed ones left out. children
// is present even when empty.
json ControlChannel::dump(const Node& node) {
    json j = json{{"name", node.name()}};
    j.update(fields_of(node));
    json children = json::array();
    for (const auto& c : node.children())
        if (!c->is_destroyed())
            children.push_back(dump(*c));
    j["children"] = std::move(children);
    return j;
}

namespace {

json ok() {
    return json{{"ok", true}};
}

// The arguments of one command.
class Args {
  public:
    // Keeps a reference, so the command has to outlive this object. The typed getters give nullopt
    // for a missing key and for a value of the wrong type alike.
    explicit Args(const json& cmd) : cmd_(cmd) {}
    std::optional<std::string> text(const char* key) const {
        auto it = cmd_.find(key);
        if (it == cmd_.end() || !it->is_string())
            return std::nullopt;
        return it->get<std::string>();
    }
    // The number under key when it is a finite one.
    std::optional<double> number(const char* key) const {
        auto it = cmd_.find(key);
        if (it == cmd_.end() || !it->is_number() || !std::isfinite(it->get<double>()))
            return std::nullopt;
        return it->get<double>();
    }
    std::optional<bool> flag(const char* key) const {
        auto it = cmd_.find(key);
        if (it == cmd_.end() || !it->is_boolean())
            return std::nullopt;
        return it->get<bool>();
    }
    bool has(const char* key) const { return cmd_.contains(key); }

  private:
    const json& cmd_;
};

// The commands on the node named by "path".
json get_fields(Node& n, const Args&) {
    json j = ControlChannel::fields_of(n);
    j["ok"] = true;
    return j;
}

json save_image(Node& n, const Args& args) {
    auto file = args.text("file");
    if (!file || file->empty())
        return fail("missing \"file\"");
    auto* image = n.get<platform::Image>();
    if (!image)
        return fail(n.path() + " has no image");
    if (auto err = write_png(image->image(), *file))
        return fail(*err);
    return json{
        {"ok", true}, {"file", *file}, {"width", image->width()}, {"height", image->height()}};
}

json tap(Node& n, const Args&) {
    if (auto why = refusal(n); !why.empty())
        return fail(n.path() + " is " + why);
    // An "ok" for a tap that reached nothing would hide a wrong path from the script.
    if (!platform::Pointer::has_handler(n))
        return fail(n.path() + " has nothing to click");
    if (!platform::Pointer::tap(n))
        return fail(n.path() + " takes no taps");
    return ok();
}

json type_text(Node& n, const Args& args) {
    auto text = args.text("text");
    if (!text)
        return fail("missing \"text\"");
    auto* input = n.get<platform::TextInput>();
    if (!input)
        return fail(n.path() + " has no text input");
    if (auto why = refusal(n); !why.empty())
        return fail(n.path() + " is " + why);
    input->set_text(*text);
    // The text is read back from the input, so the answer tells what the field now holds, not what
    // was sent.
    return json{{"ok", true}, {"text", input->text()}};
}

json slide(Node& n, const Args& args) {
    auto value = args.number("value");
    if (!value)
        return fail("\"value\" must be a number");
    auto* slider = n.get<platform::Slider>();
    if (!slider)
        return fail(n.path() + " has no slider");
    if (auto why = refusal(n); !why.empty())
        return fail(n.path() + " is " + why);
    slider->set_value(static_cast<float>(*value));
    return json{{"ok", true}, {"value", slider->value()}};
}

// A command on one node. handle() resolves the path first, so run is called only with a node that
// was found.
struct NodeCommand {
    std::string_view name;
    json (*run)(Node&, const Args&);
};
constexpr NodeCommand kNodeCommands[] = {
    {"get", get_fields}, {"save_image", save_image}, {"tap", tap},
    {"type", type_text}, {"slide", slide},
};

}  // namespace

// nullopt means that the answer is still owed; only wait returns it, and poll() replies when the
// time is up.
std::optional<json> ControlChannel::handle(const std::string& line, double now) {
    json cmd;
    try {
        cmd = json::parse(line);
    } catch (const json::exception&) {
        return fail("not a JSON object");
    }
    if (!cmd.is_object() || !cmd.contains("cmd") || !cmd["cmd"].is_string())
        return fail("expected {\"cmd\": ...}");
    const std::string name = cmd["cmd"].get<std::string>();
    const Args args(cmd);
    for (const NodeCommand& c : kNodeCommands) {
        if (c.name != name)
            continue;
        std::string error;
        Node* n = node_arg(args.text("path"), error);
        if (!n)
            return fail(error);
        return c.run(*n, args);
    }
    if (name == "dump") {
        // This asks has() and not text(), so a path of the wrong type, such as 5, is an error
        // instead of a dump of the whole scene.
        if (!args.has("path"))
            return json{{"ok", true}, {"nodes", dump_roots()}};
        std::string error;
        Node* n = node_arg(args.text("path"), error);
        if (!n)
            return fail(error);
        return json{{"ok", true}, {"node", dump(*n)}};
    }
    if (name == "wait") {
        auto seconds = args.number("seconds");
        if (!seconds || *seconds < 0 || *seconds > 3600)
            return fail("\"seconds\" must be a number from 0 to 3600");
        wait_until_ = now + *seconds;
        return std::nullopt;
    }
    return run_hook(name, cmd);
}

Node* ControlChannel::node_arg(const std::optional<std::string>& path, std::string& error) const {
    if (!path) {
        error = "missing \"path\"";
        return nullptr;
    }
    Node* n = resolve(scene_, *path);
    if (!n)
        error = "no node " + *path;
    return n;
}

json ControlChannel::dump_roots() const {
    json roots = json::array();
    for (const auto& root : scene_.roots())
        if (!root->is_destroyed())
            roots.push_back(dump(*root));
    return roots;
}

// Apart from the back key, these commands are carried out by optional hooks. A hook that was not
// supplied gives an error, except for quit, which answers ok either way.
json ControlChannel::run_hook(const std::string& name, const json& cmd) {
    const Args args(cmd);
    if (name == "quit") {
        if (hooks_.quit)
            hooks_.quit();
        return ok();
    }
    if (name == "connect") {
        if (!hooks_.connect)
            return fail("this client has no game connection");
        hooks_.connect();
        return ok();
    }
    if (name == "screenshot") {
        auto file = args.text("file");
        if (!file || file->empty())
            return fail("missing \"file\"");
        if (!hooks_.screenshot)
            return fail("screenshots need the window; this client runs headless");
        std::string error;
        if (!hooks_.screenshot(*file, error))
            return fail(error);
        return json{{"ok", true}, {"file", *file}};
    }
    if (name == "link") {
        auto url = args.text("url");
        if (!url)
            return fail("missing \"url\"");
        if (!hooks_.link)
            return fail("this client takes no links");
        hooks_.link(*url);
        return ok();
    }
    if (name == "replay") {
        if (!hooks_.replay)
            return fail("this client plays live, not a recording");
        json answer = hooks_.replay();
        answer["ok"] = true;
        return answer;
    }
    if (name == "focus") {
        auto on = args.flag("on");
        if (!on)
            return fail("\"on\" must be true or false");
        if (!hooks_.focus)
            return fail("this client has no focus events");
        hooks_.focus(*on);
        return ok();
    }
    if (name == "key") {
        // A missing key also compares unequal to "back", so it gets the same error.
        if (args.text("key") != "back")
            return fail("the only key is \"back\"");
        platform::Pointer::back_key(scene_);
        return ok();
    }
    return fail("unknown command " + name);
}

}  // namespace bac::app
