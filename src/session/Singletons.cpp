/*
 * Keeps the registered components of a scene, passes messages to their objects and destroys those
 * objects in bulk. The list is a service of the scene, so two scenes do not share it. An entry can
 * outlive its component, which is why the broadcast and the bulk destroy test each reference
 * before using it.
 */
#include "session/Singletons.h"

#include <algorithm>

#include "platform/Node.h"
#include "platform/Scene.h"

namespace bac::session {

using namespace bac::platform;

Singletons& Singletons::Inst(Scene& scene) {
    return scene.service<Singletons>();
}

void Singletons::Add(Component& component) {
    // Listed before the broadcast, so the newcomer's own object gets the message too.
    singletons.emplace_back(&component);
    BroadcastMessage("CreateSingleton", std::any(std::string(component.type_name())));
}

namespace {

void broadcast(const std::vector<Ref<Component>>& registered, std::string_view name,
               const std::any* param) {
    // A receiver may register more; walk what is there now.
    const auto list = registered;
    for (const auto& ref : list)
        if (Component* c = ref.get())
            c->node().broadcast_message(name, param);
}

}  // namespace

void Singletons::BroadcastMessage(std::string_view methodName) const {
    broadcast(singletons, methodName, nullptr);
}

void Singletons::BroadcastMessage(std::string_view methodName, const std::any& parameter) const {
    broadcast(singletons, methodName, &parameter);
}

void Singletons::DestroyAll(const std::vector<std::string>* exclude_names) {
    if (exclude_names) {
        for (const auto& ref : singletons) {
            Component* c = ref.get();
            if (!c)
                continue;
            Node& n = c->node();
            if (std::find(exclude_names->begin(), exclude_names->end(), n.name()) ==
                exclude_names->end())
                n.scene().destroy(n);
        }
    }
    // Excluded objects stay alive but leave the list as well, so later broadcasts no longer reach
    // them through it.
    singletons.clear();
}

}  // namespace bac::session
