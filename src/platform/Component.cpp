#include "platform/Component.h"

#include "platform/Node.h"
#include "platform/Scene.h"

namespace bac::platform {

Scene& Component::scene() const {
    return node_->scene();
}

Context& Component::context() const {
    return node_->scene().context();
}

Node* Component::resolve(std::string_view path) const {
    if (path == ".")
        return node_;
    if (!path.empty() && path.front() == '/')
        return node_->scene().find(path.substr(1));
    return path.empty() ? nullptr : node_->find(path);
}

bool Component::configure(const nlohmann::json& fields, std::string& error) {
    return check_known_fields(fields, {}, error);
}

void Behaviour::set_enabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    sync_enabled_state();
}

bool Behaviour::is_active_and_enabled() const {
    return enabled_ && awoken() && !is_destroyed() && node().active_in_hierarchy();
}

void Behaviour::sync_enabled_state() {
    if (!awoken())
        return;
    const bool live = is_active_and_enabled();
    if (live && !enabled_delivered_) {
        enabled_delivered_ = true;
        on_enable();
    } else if (!live && enabled_delivered_) {
        enabled_delivered_ = false;
        on_disable();
    }
}

void Behaviour::run_start() {
    if (started_)
        return;
    if (!enabled_delivered_) {
        enabled_delivered_ = true;
        on_enable();
    }
    started_ = true;
    start();
}

namespace {

bool read_numbers(const nlohmann::json& fields, const char* key, float* out, std::size_t min_n,
                  std::size_t max_n, std::string& error) {
    auto it = fields.find(key);
    if (it == fields.end())
        return true;
    if (!it->is_array() || it->size() < min_n || it->size() > max_n) {
        error = std::string("field '") + key + "' needs " + std::to_string(min_n) + " to " +
                std::to_string(max_n) + " numbers";
        return false;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_number()) {
            error = std::string("field '") + key + "' needs numbers";
            return false;
        }
        out[i] = (*it)[i].get<float>();
    }
    return true;
}

}  // namespace

bool read_vec3(const nlohmann::json& fields, const char* key, Vec3& out, std::string& error) {
    float v[3] = {out.x, out.y, out.z};
    if (!read_numbers(fields, key, v, 2, 3, error))
        return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool read_color(const nlohmann::json& fields, const char* key, Color& out, std::string& error) {
    float v[4] = {out.r, out.g, out.b, out.a};
    if (!read_numbers(fields, key, v, 3, 4, error))
        return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

nlohmann::json to_json_color(const Color& c) {
    return nlohmann::json::array({c.r, c.g, c.b, c.a});
}

bool check_known_fields(const nlohmann::json& fields, std::initializer_list<std::string_view> known,
                        std::string& error) {
    if (!fields.is_object()) {
        error = "component entry is not an object";
        return false;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() == "type")
            continue;
        bool found = false;
        for (auto k : known)
            found = found || k == it.key();
        if (!found) {
            error = "unknown field '" + it.key() + "'";
            return false;
        }
    }
    return true;
}

}  // namespace bac::platform
