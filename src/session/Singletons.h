#pragma once
// A scene's list of single components with a broadcast and a bulk destroy.

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

namespace bac::platform {
class Scene;
}

namespace bac::session {

class Singletons {
  public:
    // The list of this scene (made empty on first use).
    static Singletons& Inst(platform::Scene& scene);

    std::vector<platform::Ref<platform::Component>> singletons;

    // Registers the component, then broadcasts "CreateSingleton" with its type name (a
    // std::string in the std::any).
    void Add(platform::Component& component);
    // To every registered component still present: its object and all that object's children.
    void BroadcastMessage(std::string_view methodName) const;
    void BroadcastMessage(std::string_view methodName, const std::any& parameter) const;
    // Destroys the objects of the registered components whose object name is not listed; with
    // no list (nullptr) destroys nothing. Empties the registry in every case.
    void DestroyAll(const std::vector<std::string>* exclude_names);
};

}  // namespace bac::session
