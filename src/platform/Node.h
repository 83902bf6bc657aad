#pragma once
// One object of the scene: a name, an active flag, a place in the tree, a local transform and
// its components. Nodes are made by their Scene (create_root, add_child, instantiate) and
// removed by Scene::destroy at the end of the frame.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Tracked.h"

namespace bac::platform {

class Scene;

class Node : public Tracked {
  public:
    Node(Scene& scene, std::string name);
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Scene& scene() const { return *scene_; }
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;
    void set_active(bool active);

    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    std::size_t child_count() const { return children_.size(); }
    Node* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    Node& add_child(std::string name);
    // Takes a node built apart from the tree (scene loading) as the last child.
    Node& adopt_child(std::unique_ptr<Node> child);
    // Moves this node under another parent (nullptr: a root of the scene), keeping its local
    // transform.
    void set_parent(Node* parent);
    // True while this node hangs in the scene's tree (not a template, not detached).
    bool in_tree() const;
    bool is_template() const { return template_; }

    // Local transform: position, Euler rotation in degrees, scale.
    Vec3 local_position() const { return position_; }
    Vec3 local_rotation() const { return rotation_; }
    Vec3 local_scale() const { return scale_; }
    void set_local_position(Vec3 p) { position_ = p; }
    void set_local_rotation(Vec3 r) { rotation_ = r; }
    void set_local_scale(Vec3 s) { scale_ = s; }
    Vec3 world_position() const;
    void set_world_position(Vec3 world);
    // Local point of this node's space to world space and back.
    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;

    // A child path "roomTop/labelNo": one name per level, through direct children. Destroyed
    // nodes are skipped. No allocation.
    Node* find(std::string_view path) const;
    // First node named so in this subtree below this node, depth first in creation order.
    Node* find_descendant(std::string_view name) const;
    // Path from the root, "PanelRoom/roomTop/labelNo".
    std::string path() const;

    // Components.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> component);
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->is_destroyed())
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_all() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->is_destroyed())
                out.push_back(t);
        return out;
    }
    // This node first, then its subtree depth first; inactive nodes only when asked.
    template <class T>
    T* get_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy())
            return nullptr;
        return get_in_subtree<T>(include_inactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // name, active and the fields of every component (the first component to report a key
    // wins, so a sprite widget's "sprite" is not hidden by a button's).
    nlohmann::json describe() const;

    // Sends a named message to every component of this node and its active subtree.
    void broadcast_message(std::string_view name, const std::any* param = nullptr);

    // Preorder walk of this subtree.
    void visit(const std::function<void(Node&)>& fn);

  private:
    friend class Scene;
    template <class T>
    T* get_in_subtree(bool include_inactive) const {
        if (auto* t = get<T>())
            return t;
        for (auto& ch : children_) {
            if (ch->is_destroyed() || (!include_inactive && !ch->active_self_))
                continue;
            if (auto* t = ch->get_in_subtree<T>(include_inactive))
                return t;
        }
        return nullptr;
    }
    void hierarchy_changed();
    void mark_subtree_destroyed();
    void notify_destroy();
    std::unique_ptr<Node> detach();

    Scene* scene_;
    std::string name_;
    bool active_self_ = true;
    bool template_ = false;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 position_{};
    Vec3 rotation_{};
    Vec3 scale_{1, 1, 1};
};

}  // namespace bac::platform
