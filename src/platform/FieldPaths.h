#pragma once
// The scene references of a behaviour: each field is the node at a path that the scene file may
// set and that defaults to the field's own name, because node names are the system's names
// ("delRebet" is the child named "delRebet").
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Tracked.h"

namespace bac::platform {

class FieldPaths {
  public:
    FieldPaths(std::initializer_list<std::string_view> fields);

    // Takes the paths a scene entry sets; `extra` are further keys the caller reads itself.
    // Fails on a key that is neither, or on a path that is not a string.
    bool configure(const nlohmann::json& entry, std::string& error,
                   std::initializer_list<std::string_view> extra = {});

    const std::string& path(std::string_view field) const;
    Node* node(const Component& self, std::string_view field) const;

    template <class T>
    Ref<T> get(const Component& self, std::string_view field) const {
        Node* n = node(self, field);
        if constexpr (std::is_same_v<T, Node>)
            return Ref<Node>(n);
        else
            return Ref<T>(n ? n->get<T>() : nullptr);
    }

  private:
    std::map<std::string, std::string, std::less<>> paths_;
};

}  // namespace bac::platform
