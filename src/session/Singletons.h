#pragma once
// A static list of single components with a broadcast and a bulk destroy.

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

namespace bac::session {

class Singletons {
  public:
    static inline std::vector<platform::Ref<platform::Component>> singletons;

    // Registers the component, then broadcasts "CreateSingleton" with its type name (a
    // std::string in the std::any).
    static void Add(platform::Component& component);
    // To every registered component still present: its object and all that object's children.
    static void BroadcastMessage(std::string_view methodName);
    static void BroadcastMessage(std::string_view methodName, const std::any& parameter);
    // Destroys the objects of the registered components whose object name is not listed; with
    // no list (nullptr) destroys nothing. Empties the registry in every case.
    static void DestroyAll(const std::vector<std::string>* exclude_names);
};

}  // namespace bac::session
