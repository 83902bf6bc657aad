#pragma once
// The scene: the roots of the node tree, the templates that instantiate() copies, the named
// paths of the tweens and the sizes of the named sprites. Everything here runs on the main
// thread.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/Node.h"

namespace bac::platform {

struct Context;

struct SpriteSize {
    float width = 0, height = 0;
};

class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Node& create_root(std::string name);
    // Takes a node built apart from the tree (scene loading) as the last root or template.
    Node& adopt_root(std::unique_ptr<Node> node);
    Node& adopt_template(std::unique_ptr<Node> node);

    // While a batch is open, components attached to live nodes wait for their awake() until
    // the outermost batch closes, so that a whole subtree is wired before any of it wakes.
    class AwakeBatch {
      public:
        explicit AwakeBatch(Scene& scene);
        ~AwakeBatch();
        AwakeBatch(const AwakeBatch&) = delete;
        AwakeBatch& operator=(const AwakeBatch&) = delete;

      private:
        Scene& scene_;
    };
    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
    const std::vector<std::unique_ptr<Node>>& templates() const { return templates_; }

    // "PanelRoom" or "PanelRoom/roomTop/labelNo": the first segment names a node anywhere in
    // the tree (depth first, in creation order, inactive nodes included), the rest descends
    // through children. Destroyed nodes are never found. No allocation.
    Node* find(std::string_view path) const;

    // Templates live outside the tree: they never update and are found only here.
    Node& create_template(std::string name);
    Node* find_template(std::string_view name) const;

    // Deep copy of a subtree (a template or any node) under parent, or as a new root. The copy
    // is named "<name>(Clone)", keeps the active flags and transforms, and carries copies of
    // the components; references inside the copied subtree point into the copy.
    Node& instantiate(const Node& original, Node* parent);

    // Marks the node and its subtree destroyed at once (they are no longer found, their Refs
    // read empty and their tweens stop) and removes them at the end of the frame.
    void destroy(Node& node);
    // Removes what destroy() marked; the frame loop calls this once per frame.
    void flush_destroyed();

    // Named paths of points for path moves.
    void set_path(std::string name, std::vector<Vec3> points);
    const std::vector<Vec3>* path(std::string_view name) const;
    const std::map<std::string, std::vector<Vec3>, std::less<>>& paths() const { return paths_; }
    // Sizes of named sprites, for "size to its sprite".
    void set_sprite_size(std::string name, SpriteSize size);
    std::optional<SpriteSize> sprite_size(std::string_view name) const;
    const std::map<std::string, SpriteSize, std::less<>>& sprite_sizes() const { return sprites_; }

    void set_context(Context* context) { context_ = context; }
    bool has_context() const { return context_ != nullptr; }
    Context& context() const;

    // Preorder walk of the tree (not the templates), destroyed nodes skipped.
    void visit(const std::function<void(Node&)>& fn) const;
    std::size_t node_count() const;

    // The node the pointer is over, kept by the pointer dispatch.
    Node* hovered() const { return hovered_.get(); }
    void set_hovered(Node* node) { hovered_ = Ref<Node>(node); }

    // Delivers on_application_quit to every component of the tree.
    void application_quit();

    // The one T of this scene, made on first use and gone with the scene: what the services'
    // Inst accessors cache, so that two scenes side by side never hand out each other's.
    template <class T>
    T& service();

  private:
    friend class Node;
    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<std::unique_ptr<Node>> templates_;
    std::vector<Ref<Node>> pending_destroy_;
    int awake_batch_depth_ = 0;
    std::vector<Ref<Component>> deferred_awake_;
    std::map<std::string, std::vector<Vec3>, std::less<>> paths_;
    std::map<std::string, SpriteSize, std::less<>> sprites_;
    Context* context_ = nullptr;
    Ref<Node> hovered_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

template <class T>
T& Scene::service() {
    auto& slot = services_[std::type_index(typeid(T))];
    if (!slot)
        slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
}

}  // namespace bac::platform
