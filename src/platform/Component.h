#pragma once
// Components live on nodes: the widgets of the toolkit and the behaviours of the game. A
// component is owned by its node and dies with it.

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Fields.h"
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
    Component(const Component& other) : Tracked(other), paths_(other.paths_) {}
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
    // The fields a scene entry may set (Fields.h); Cloneable gives a type's field_table().
    virtual const FieldTable& fields() const;
    // Called on each copy after a subtree was instantiated: references into the copied subtree
    // then point into the copy. Covers the reference fields; an override adds other references.
    virtual void remap(const CloneMap& map);
    // Reports the fields a renderer or the control channel reads (keys such as text, sprite,
    // enabled, on, value, width, height): the shown fields of the table, and what an override
    // adds.
    virtual void describe(nlohmann::json& out) const;
    // Takes the fields of a scene entry in table order; false with a reason on bad input (a
    // field outside the table, a value of the wrong type).
    bool configure(const nlohmann::json& entry, std::string& error);
    // Every field of the table as JSON: values as they are, references as their paths.
    nlohmann::json field_values() const;
    // The path of a reference field: as the scene entry set it, else the table's default.
    std::string_view field_path(std::string_view field) const;
    // The node that a reference field's path names now; nullptr for none or an empty path.
    Node* field_target(std::string_view field) const;
    // Binds each reference field that is still empty to what its path names. Runs just before
    // awake(); a component may run it early on another whose references it needs first.
    void resolve_references();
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

  protected:
    // After configure() read the entry: checks across fields and keeps values in range.
    virtual bool on_configured(std::string& /*error*/) { return true; }

  private:
    friend class Node;
    friend class Scene;
    void mark_destroyed_by_node() { mark_destroyed(); }
    void wake();
    void set_path(int index, std::string path);
    Node* node_ = nullptr;
    bool awoken_ = false;
    // Paths that a scene entry set for reference fields, by field index; most entries set none.
    std::vector<std::pair<int, std::string>> paths_;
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

// Gives a component its clone() and type_name() from its copy constructor and kType, and its
// fields() from a static field_table() when the type (or a base) declares one.
template <class Derived, class Base>
class Cloneable : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    std::string_view type_name() const override { return Derived::kType; }
    const FieldTable& fields() const override {
        if constexpr (requires { Derived::field_table(); })
            return Derived::field_table();
        else
            return Base::fields();
    }
};

}  // namespace bac::platform
