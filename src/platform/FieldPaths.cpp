/*
 * Holds one node path per declared field, lets a scene entry override it, and looks the node up
 * afresh on each request.
 */
#include "platform/FieldPaths.h"

#include <algorithm>

namespace bac::platform {

FieldPaths::FieldPaths(std::initializer_list<std::string_view> fields) {
    for (auto f : fields)
        paths_.emplace(std::string(f), std::string(f));
}

bool FieldPaths::configure(const nlohmann::json& entry, std::string& error,
                           std::initializer_list<std::string_view> extra) {
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type")
            continue;
        // Extra keys are accepted without a look at their values; checking those is up to the
        // caller.
        if (std::find(extra.begin(), extra.end(), key) != extra.end())
            continue;
        auto p = paths_.find(key);
        if (p == paths_.end()) {
            error = "unknown field '" + key + "'";
            return false;
        }
        if (!it->is_string()) {
            error = "field '" + key + "' has the wrong type";
            return false;
        }
        // Stored as the loop goes, so paths read before a bad key stay set after a failure.
        p->second = it->get<std::string>();
    }
    return true;
}

const std::string& FieldPaths::path(std::string_view field) const {
    // Static, so the returned reference stays valid. An undeclared field thus reads as an empty
    // path, for which node() gives nullptr.
    static const std::string none;
    auto it = paths_.find(field);
    return it == paths_.end() ? none : it->second;
}

Node* FieldPaths::node(const Component& self, std::string_view field) const {
    const std::string& p = path(field);
    return p.empty() ? nullptr : self.resolve(p);
}

}  // namespace bac::platform
