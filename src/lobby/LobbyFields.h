#pragma once
// Scene references of the lobby's behaviours: a field bound in the scene file stays as it is,
// an empty one is looked up by name under the behaviour's own node.

#include <string_view>

#include "platform/Node.h"

namespace bac::lobby_detail {

template <class T>
void find_component(platform::Node& self, platform::Ref<T>& field, std::string_view path) {
    if (field) {
        return;
    }
    if (platform::Node* n = self.find(path)) {
        field = n->get<T>();
    }
}

}  // namespace bac::lobby_detail
