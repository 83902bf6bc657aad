/*
 * Owns the node tree and the templates, and carries subtrees through building, waking, copying and
 * removal. Subtrees enter by adoption, either fresh or from a copy whose components have their
 * references remapped. An open AwakeBatch holds components back until the outermost one closes, so
 * that they wake in a fully wired tree. Removal takes two steps: destroy() marks and queues, and
 * flush_destroyed() later notifies and frees.
 */
#include "platform/Scene.h"

#include <stdexcept>

#include "platform/Context.h"

namespace bac::platform {

Scene::Scene() = default;

Scene::~Scene() {
    // Components may look at the scene while they go; drop the tree before the rest.
    roots_.clear();
    templates_.clear();
}

Node& Scene::create_root(std::string name) {
    return adopt_root(std::make_unique<Node>(*this, std::move(name)));
}

Node& Scene::adopt_root(std::unique_ptr<Node> node) {
    node->parent_ = nullptr;
    Node& ref = *node;
    // A subtree that served as a template loses the flag on each of its nodes, since components of
    // template nodes are not woken.
    if (ref.template_)
        ref.visit([](Node& n) { n.template_ = false; });
    roots_.push_back(std::move(node));
    return ref;
}

Node& Scene::adopt_template(std::unique_ptr<Node> node) {
    node->parent_ = nullptr;
    Node& ref = *node;
    ref.visit([](Node& n) { n.template_ = true; });
    templates_.push_back(std::move(node));
    return ref;
}

// Batches nest by count: an instantiate() inside an open batch raises the depth from 1 to 2, and
// its own closing brings it back to 1 without waking anything.
Scene::AwakeBatch::AwakeBatch(Scene& scene) : scene_(scene) {
    ++scene_.awake_batch_depth_;
}

Scene::AwakeBatch::~AwakeBatch() {
    if (--scene_.awake_batch_depth_ > 0)
        return;
    // awake() may attach more components; those join the list and wake in turn.
    for (std::size_t i = 0; i < scene_.deferred_awake_.size(); ++i) {
        Component* c = scene_.deferred_awake_[i].get();
        // A component destroyed while it waited reads as null. Those on templates stay asleep;
        // their copies wake instead.
        if (!c || c->awoken_ || c->node().is_template())
            continue;
        c->wake();
    }
    scene_.deferred_awake_.clear();
}

namespace {

// A node that matches the name but lacks the rest does not end the search. For "A/B" with two
// roots named A, of which only the second has a B, the first is searched in vain and the second's
// B is returned. A destroyed node hides its whole subtree.
Node* find_first(const std::vector<std::unique_ptr<Node>>& nodes, std::string_view name,
                 std::string_view rest) {
    for (auto& n : nodes) {
        if (n->is_destroyed())
            continue;
        if (n->name() == name) {
            if (rest.empty())
                return n.get();
            if (Node* hit = n->find(rest))
                return hit;
        }
        if (Node* hit = find_first(n->children(), name, rest))
            return hit;
    }
    return nullptr;
}

}  // namespace

Node* Scene::find(std::string_view path) const {
    const auto slash = path.find('/');
    const auto first = path.substr(0, slash);
    const auto rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // "A/" yields the first segment "A" and an empty rest; without the slash test it would find A
    // itself, as if the slash were not there.
    if (first.empty() || (slash != std::string_view::npos && rest.empty()))
        return nullptr;
    return find_first(roots_, first, rest);
}

Node& Scene::create_template(std::string name) {
    return adopt_template(std::make_unique<Node>(*this, std::move(name)));
}

Node* Scene::find_template(std::string_view name) const {
    for (auto& t : templates_)
        if (t->name() == name)
            return t.get();
    return nullptr;
}

namespace {

// Builds the copy detached from the tree and records each original with its copy in map.
// References in the copied components still point at the originals when this returns.
std::unique_ptr<Node> copy_subtree(Scene& scene, const Node& from, CloneMap& map,
                                   std::vector<Component*>& copies) {
    auto to = std::make_unique<Node>(scene, from.name());
    to->set_local_position(from.local_position());
    to->set_local_rotation(from.local_rotation());
    to->set_local_scale(from.local_scale());
    map.add(&from, to.get());
    // The flag is set before any component joins, so none sees a transition.
    if (!from.active_self())
        to->set_active(false);
    for (auto& c : from.components()) {
        if (c->is_destroyed())
            continue;
        auto copy = c->clone();
        map.add(c.get(), copy.get());
        copies.push_back(copy.get());
        to->attach(std::move(copy));
    }
    for (auto& ch : from.children()) {
        if (ch->is_destroyed())
            continue;
        to->adopt_child(copy_subtree(scene, *ch, map, copies));
    }
    return to;
}

}  // namespace

Node& Scene::instantiate(const Node& original, Node* parent) {
    // Declared first and therefore closed last: the components wake after their references are
    // remapped and the copy hangs in its final place.
    AwakeBatch batch(*this);
    CloneMap map;
    std::vector<Component*> copies;
    auto root = copy_subtree(*this, original, map, copies);
    root->set_name(original.name() + "(Clone)");
    // Remapping waits for the whole subtree, because a component may refer to a node that is
    // copied after it.
    for (Component* c : copies)
        c->remap(map);
    Node& ref = *root;
    if (parent) {
        parent->adopt_child(std::move(root));
    } else {
        adopt_root(std::move(root));
    }
    return ref;
}

void Scene::destroy(Node& node) {
    if (node.is_destroyed())
        return;
    node.mark_subtree_destroyed();
    // Freeing waits for flush_destroyed(), so code still working on the node keeps valid memory
    // until then. A later destroy() on a node below returns early, since the mark covers the
    // subtree.
    pending_destroy_.emplace_back(&node);
}

void Scene::flush_destroyed() {
    // Destroying may destroy more (on_destroy of a behaviour); keep going until quiet.
    while (!pending_destroy_.empty()) {
        // Moved out before the walk, because notify_destroy() may lead to destroy(), which appends
        // to pending_destroy_. Such entries form the next round.
        auto batch = std::move(pending_destroy_);
        pending_destroy_.clear();
        for (auto& ref : batch) {
            // These nodes are all marked destroyed, so the ordinary get() of the Ref would read
            // empty.
            Node* node = ref.get_even_destroyed();
            if (!node)
                continue;  // went with an ancestor
            node->notify_destroy();
            auto owned = node->detach();  // freed here, with its subtree
        }
    }
}

void Scene::set_path(std::string name, std::vector<Vec3> points) {
    paths_[std::move(name)] = std::move(points);
}

const std::vector<Vec3>* Scene::path(std::string_view name) const {
    auto it = paths_.find(name);
    return it == paths_.end() ? nullptr : &it->second;
}

void Scene::set_sprite_size(std::string name, SpriteSize size) {
    sprites_[std::move(name)] = size;
}

std::optional<SpriteSize> Scene::sprite_size(std::string_view name) const {
    auto it = sprites_.find(name);
    if (it == sprites_.end())
        return std::nullopt;
    return it->second;
}

Context& Scene::context() const {
    if (!context_)
        throw std::logic_error("scene has no context");
    return *context_;
}

void Scene::visit(const std::function<void(Node&)>& fn) const {
    // The size is read again on each step, so roots added by fn are visited too, unlike in
    // Pointer::back_key(), which stops at the count it began with.
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (!roots_[i]->is_destroyed())
            roots_[i]->visit(fn);
}

std::size_t Scene::node_count() const {
    std::size_t n = 0;
    visit([&](Node&) { ++n; });
    return n;
}

void Scene::application_quit() {
    visit([](Node& n) {
        for (std::size_t i = 0; i < n.components().size(); ++i)
            n.components()[i]->on_application_quit();
    });
}

}  // namespace bac::platform
