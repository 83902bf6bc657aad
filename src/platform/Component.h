#pragma once
// Components live on nodes: the widgets of the toolkit and the behaviours of the game. A
// component is owned by its node and dies with it.

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/Math.h"
#include "platform/Tracked.h"

namespace bac::platform {

class Node;
class Scene;
struct Context;

// Maps the objects of a copied template subtree to their copies, so that a copy's references
// into its own subtree point into the copy, as they do in a game engine.
class CloneMap {
  public:
    void add(const Tracked* from, Tracked* to) { map_[from] = to; }
    template <class T>
    void remap(Ref<T>& ref) const {
        T* p = ref.raw();
        if (!p)
            return;
        auto it = map_.find(static_cast<const Tracked*>(p));
        if (it != map_.end())
            ref = Ref<T>(dynamic_cast<T*>(it->second));
    }

  private:
    std::unordered_map<const Tracked*, Tracked*> map_;
};

class Component : public Tracked {
  public:
    Component() = default;
    Component(const Component& other) : Tracked(other) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    Node& node() const { return *node_; }
    Scene& scene() const;
    // The services of the run; set on the scene by whoever built it.
    Context& context() const;

    // A node named by a field of a scene file: "." is this node, "/A/B" a scene path, anything
    // else a path below this node. nullptr when there is none.
    Node* resolve(std::string_view path) const;

    virtual std::string_view type_name() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;
    // Called on each copy after a subtree was instantiated.
    virtual void remap(const CloneMap&) {}
    // Reports the fields a renderer or the control channel reads (keys such as text, sprite,
    // enabled, on, value, width, height).
    virtual void describe(nlohmann::json&) const {}
    // Takes the fields of a scene file entry; returns false with a reason on bad input.
    virtual bool configure(const nlohmann::json& fields, std::string& error);
    // Once, right after the component joined a live node (not on templates).
    virtual void awake() {}
    // When its node is removed at the end of the frame.
    virtual void on_destroy() {}
    virtual void on_application_quit() {}
    // A named message sent by Node::broadcast_message; receivers are optional.
    virtual void receive_message(std::string_view /*name*/, const std::any* /*param*/) {}

    virtual bool is_behaviour() const { return false; }
    // True once awake() ran; only awake components take part in the frame.
    bool awoken() const { return awoken_; }

  private:
    friend class Node;
    friend class Scene;
    void mark_destroyed_by_node() { mark_destroyed(); }
    Node* node_ = nullptr;
    bool awoken_ = false;
};

// A component with per-frame callbacks. start() runs before the first update of a behaviour
// whose node is active; on_enable() runs before start() and again whenever the behaviour
// becomes active after having been inactive; on_disable() is its counterpart.
class Behaviour : public Component {
  public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled, on a node active in the hierarchy, and not destroyed.
    bool is_active_and_enabled() const;

    virtual void start() {}
    virtual void update(float /*dt*/) {}
    virtual void late_update() {}
    virtual void on_enable() {}
    virtual void on_disable() {}

    bool is_behaviour() const final { return true; }
    bool started() const { return started_; }

    // Driven by the node tree and the frame loop.
    void sync_enabled_state();
    void run_start();

  private:
    bool enabled_ = true;
    bool started_ = false;
    bool enabled_delivered_ = false;
};

// Input of pointer events; a component that wants them also derives from this.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void on_press(bool /*pressed*/) {}
    virtual void on_click() {}
    virtual void on_double_click() {}
    virtual void on_hover(bool /*over*/) {}
};

// Gives a component its clone() and type_name() from its copy constructor and kType.
template <class Derived, class Base>
class Cloneable : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    std::string_view type_name() const override { return Derived::kType; }
};

// Reads an optional field of a scene entry with a type check; returns false with a reason.
template <class T>
bool read_field(const nlohmann::json& fields, const char* key, T& out, std::string& error) {
    auto it = fields.find(key);
    if (it == fields.end())
        return true;
    try {
        out = it->template get<T>();
        return true;
    } catch (const nlohmann::json::exception&) {
        error = std::string("field '") + key + "' has the wrong type";
        return false;
    }
}

// [x, y] or [x, y, z]; [r, g, b] or [r, g, b, a].
bool read_vec3(const nlohmann::json& fields, const char* key, Vec3& out, std::string& error);
bool read_color(const nlohmann::json& fields, const char* key, Color& out, std::string& error);
nlohmann::json to_json_color(const Color& c);

// Fails when the entry names a field outside the list, so a typo in a scene file is reported.
bool check_known_fields(const nlohmann::json& fields, std::initializer_list<std::string_view> known,
                        std::string& error);

}  // namespace bac::platform
