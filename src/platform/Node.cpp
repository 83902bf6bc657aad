/*
 * Implements the scene tree: each node owns its children and components, while parent_ is a plain
 * pointer back. Moving a node passes its ownership through detach() and adopt_child() or the
 * scene's adopt_root(). Changes of the active state travel down through hierarchy_changed() to the
 * behaviours. Destruction has separate passes: one marks a subtree, another notifies its
 * components.
 */
#include "platform/Node.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "platform/Scene.h"

namespace bac::platform {

namespace {

// Splits off the first segment of a path; false on an empty segment.
bool next_segment(std::string_view& path, std::string_view& segment) {
    // "roomTop/labelNo" yields "roomTop" and leaves "labelNo". Without a slash the whole rest is
    // the segment and the path becomes empty.
    const auto slash = path.find('/');
    segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    return !segment.empty();
}

}  // namespace

Node::Node(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

Node::~Node() = default;

bool Node::active_in_hierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_self_)
            return false;
    return true;
}

void Node::set_active(bool active) {
    if (active_self_ == active)
        return;
    // Under an inactive parent the flag changes but the effective state does not, so no behaviour
    // needs to hear of it.
    const bool parent_active = !parent_ || parent_->active_in_hierarchy();
    active_self_ = active;
    if (parent_active)
        hierarchy_changed();
}

void Node::hierarchy_changed() {
    // Loops by index, since a behaviour reacting here may add components or children and so
    // invalidate iterators.
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->is_behaviour())
            static_cast<Behaviour*>(components_[i].get())->sync_enabled_state();
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->active_self_)
            children_[i]->hierarchy_changed();
}

Node& Node::add_child(std::string name) {
    return adopt_child(std::make_unique<Node>(*scene_, std::move(name)));
}

Node& Node::adopt_child(std::unique_ptr<Node> child) {
    child->parent_ = this;
    child->template_ = template_;
    Node& ref = *child;
    children_.push_back(std::move(child));
    // The whole subtree must carry the flag, because attach() reads it on each node to decide
    // whether components wake.
    if (template_)
        ref.visit([](Node& n) { n.template_ = true; });
    return ref;
}

bool Node::in_tree() const {
    const Node* top = this;
    while (top->parent_)
        top = top->parent_;
    for (auto& r : scene_->roots_)
        if (r.get() == top)
            return true;
    return false;
}

std::unique_ptr<Node> Node::detach() {
    // The owning list depends on parent_ and template_, so it is chosen before parent_ is cleared.
    auto& owner = parent_ ? parent_->children_ : (template_ ? scene_->templates_ : scene_->roots_);
    auto it = std::find_if(owner.begin(), owner.end(), [&](auto& p) { return p.get() == this; });
    if (it == owner.end())
        return nullptr;
    // Ownership is taken out first; erasing the filled slot would delete this node.
    auto self = std::move(*it);
    owner.erase(it);
    parent_ = nullptr;
    return self;
}

void Node::set_parent(Node* parent) {
    if (parent == parent_)
        return;
    // Walks up from the new parent: meeting this node there means the move would close a loop and
    // cut the subtree off from the roots.
    for (Node* n = parent; n; n = n->parent_) {
        if (n == this) {
            spdlog::warn("Node '{}' cannot become a child of its own subtree", name_);
            return;
        }
    }
    const bool was_active = active_in_hierarchy();
    auto self = detach();
    if (!self)
        return;
    if (parent) {
        parent->adopt_child(std::move(self));
    } else {
        scene_->adopt_root(std::move(self));
    }
    // Behaviours are told only if the move changed the effective state, for example from an active
    // parent to an inactive one.
    if (was_active != active_in_hierarchy())
        hierarchy_changed();
}

Vec3 Node::transform_point(Vec3 local) const {
    // Scale, then rotation, then position, and then the parent's space. With position (10, 0, 0),
    // 90 degrees about z and scale 2, local (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (10,
    // 2, 0).
    Vec3 p = position_ + rotate_euler(rotation_, mul(scale_, local));
    return parent_ ? parent_->transform_point(p) : p;
}

Vec3 Node::inverse_transform_point(Vec3 world) const {
    Vec3 p = parent_ ? parent_->inverse_transform_point(world) : world;
    p = unrotate_euler(rotation_, p - position_);
    // An axis scaled to zero has no inverse; it gives 0 instead of an infinity or NaN that would
    // spread into positions.
    auto div = [](float v, float s) { return s == 0.0f ? 0.0f : v / s; };
    return {div(p.x, scale_.x), div(p.y, scale_.y), div(p.z, scale_.z)};
}

Vec3 Node::world_position() const {
    return parent_ ? parent_->transform_point(position_) : position_;
}

void Node::set_world_position(Vec3 world) {
    position_ = parent_ ? parent_->inverse_transform_point(world) : world;
}

Node* Node::find(std::string_view path) const {
    const Node* cur = this;
    std::string_view segment;
    if (path.empty())
        return nullptr;
    // Ends once the path is used up, so "A/B/" finds the same node as "A/B", while a leading or
    // doubled slash gives an empty segment and nullptr.
    while (!path.empty() || cur == this) {
        if (!next_segment(path, segment))
            return nullptr;
        const Node* next = nullptr;
        for (auto& ch : cur->children_) {
            if (!ch->is_destroyed() && ch->name_ == segment) {
                next = ch.get();
                break;
            }
        }
        if (!next)
            return nullptr;
        cur = next;
    }
    return const_cast<Node*>(cur);
}

Node* Node::find_descendant(std::string_view name) const {
    for (auto& ch : children_) {
        if (ch->is_destroyed())
            continue;
        if (ch->name_ == name)
            return ch.get();
        // A match deep under the first child wins over a direct child that comes later.
        if (Node* n = ch->find_descendant(name))
            return n;
    }
    return nullptr;
}

std::string Node::path() const {
    std::string out = name_;
    for (const Node* n = parent_; n; n = n->parent_)
        out = n->name_ + "/" + out;
    return out;
}

Component& Node::attach(std::unique_ptr<Component> component) {
    component->node_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    // Components on templates are not woken. During an awake batch the others are queued in the
    // scene, so that they wake later instead of in the middle of building.
    if (!template_) {
        if (scene_->awake_batch_depth_ > 0) {
            scene_->deferred_awake_.emplace_back(&ref);
        } else {
            ref.wake();
        }
    }
    return ref;
}

nlohmann::json Node::describe() const {
    nlohmann::json out = nlohmann::json::object();
    out["name"] = name_;
    out["active"] = active_in_hierarchy();
    out["active_self"] = active_self_;
    auto types = nlohmann::json::array();
    for (auto& c : components_) {
        if (c->is_destroyed())
            continue;
        types.push_back(std::string(c->type_name()));
        nlohmann::json part = nlohmann::json::object();
        c->describe(part);
        // The node's own name and active keys are already in place, so a component cannot replace
        // them; "components" is written after the loop and wins over a part's key of that name.
        for (auto it = part.begin(); it != part.end(); ++it)
            if (!out.contains(it.key()))
                out[it.key()] = it.value();
    }
    out["components"] = std::move(types);
    return out;
}

void Node::broadcast_message(std::string_view name, const std::any* param) {
    if (is_destroyed() || !active_in_hierarchy())
        return;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->is_destroyed())
            components_[i]->receive_message(name, param);
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->broadcast_message(name, param);
}

void Node::visit(const std::function<void(Node&)>& fn) {
    fn(*this);
    // Destroyed children are skipped with their subtrees, but the starting node is visited even if
    // destroyed.
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (!children_[i]->is_destroyed())
            children_[i]->visit(fn);
}

// Only sets marks; nodes and components stay in memory, so pointers held during the frame remain
// usable.
void Node::mark_subtree_destroyed() {
    mark_destroyed();
    for (auto& c : components_)
        c->mark_destroyed_by_node();
    for (auto& ch : children_)
        ch->mark_subtree_destroyed();
}

void Node::notify_destroy() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // A component that never woke gets no on_destroy() either, which keeps the two calls
        // paired.
        if (!c->awoken_)
            continue;
        // The enabled state is settled before on_destroy(), and a node's own components are
        // handled before its children.
        if (c->is_behaviour())
            static_cast<Behaviour*>(c)->sync_enabled_state();
        c->on_destroy();
    }
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->notify_destroy();
}

}  // namespace bac::platform
