/*
 * Fills components from scene entries and drives their life-cycle callbacks. configure() checks an
 * entry against the type's field table and reads plain values at once, but keeps references only
 * as paths. wake() turns those paths into bound objects just before awake(), when the node and its
 * scene can be searched. For behaviours, sync_enabled_state() and run_start() share one flag, so
 * that on_enable() and on_disable() alternate whichever of the two runs first. The helpers at the
 * end convert vectors and colours to and from JSON arrays.
 */
#include "platform/Component.h"

#include "platform/Node.h"
#include "platform/Scene.h"

namespace bac::platform {

// Dereferences node_, which starts out null, so neither this nor context() may be called before
// the component has a node.
Scene& Component::scene() const {
    return node_->scene();
}

Context& Component::context() const {
    return node_->scene().context();
}

Node* Component::resolve(std::string_view path) const {
    if (path == ".")
        return node_;
    // The leading slash is cut off: "/A/B" reaches the scene as "A/B".
    if (!path.empty() && path.front() == '/')
        return node_->scene().find(path.substr(1));
    return path.empty() ? nullptr : node_->find(path);
}

const FieldTable& Component::fields() const {
    static const FieldTable none;
    return none;
}

bool Component::configure(const nlohmann::json& entry, std::string& error) {
    if (!entry.is_object()) {
        error = "component entry is not an object";
        return false;
    }
    const FieldTable& table = fields();
    // Unknown keys are refused before anything is read, so a misspelt key leaves the component
    // unchanged. A bad value found in the next loop does not: fields earlier in the table keep
    // what they were given.
    for (auto it = entry.begin(); it != entry.end(); ++it)
        if (it.key() != "type" && table.index_of(it.key()) < 0) {
            error = "unknown field '" + it.key() + "'";
            return false;
        }
    const auto& all = table.fields();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Field& f = all[i];
        auto it = entry.find(f.name);
        if (it == entry.end())
            continue;
        if (f.is_reference()) {
            if (!it->is_string()) {
                error = "field '" + std::string(f.name) + "' has the wrong type";
                return false;
            }
            set_path(static_cast<int>(i), it->get<std::string>());
        } else if (std::string why; !f.read(*this, *it, why)) {
            error = "field '" + std::string(f.name) + "' " + why;
            return false;
        }
    }
    return on_configured(error);
}

void Component::set_path(int index, std::string path) {
    // Replacing an existing pair keeps at most one path per field index.
    for (auto& [i, p] : paths_)
        if (i == index) {
            p = std::move(path);
            return;
        }
    paths_.emplace_back(index, std::move(path));
}

// An entry that sets an empty path still hides the table's default, and field_target() then gives
// nullptr. The view may point into paths_, so don't keep it across another configure().
std::string_view Component::field_path(std::string_view name) const {
    const int index = fields().index_of(name);
    if (index < 0)
        return {};
    for (const auto& [i, p] : paths_)
        if (i == index)
            return p;
    return fields().fields()[static_cast<std::size_t>(index)].default_path;
}

Node* Component::field_target(std::string_view field) const {
    const std::string_view path = field_path(field);
    return path.empty() ? nullptr : resolve(path);
}

void Component::resolve_references() {
    const auto& all = fields().fields();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Field& f = all[i];
        // References that are already bound stay as they are, which also makes a second run
        // harmless.
        if (!f.is_reference() || f.bound(*this))
            continue;
        f.bind(*this, field_target(f.name));
    }
}

void Component::remap(const CloneMap& map) {
    for (const Field& f : fields().fields())
        if (f.is_reference())
            f.remap(*this, map);
}

void Component::describe(nlohmann::json& out) const {
    for (const Field& f : fields().fields())
        if (f.is_shown && !f.is_reference())
            out[std::string(f.name)] = f.write(*this);
}

nlohmann::json Component::field_values() const {
    nlohmann::json out = nlohmann::json::object();
    // A reference is written as its path, so a target that code bound directly does not show here.
    for (const Field& f : fields().fields())
        out[std::string(f.name)] =
            f.is_reference() ? nlohmann::json(std::string(field_path(f.name))) : f.write(*this);
    return out;
}

void Component::wake() {
    // Set first, so that awoken() is already true inside awake() and a set_enabled() call there
    // takes effect at once.
    awoken_ = true;
    resolve_references();
    awake();
}

int FieldTable::index_of(std::string_view name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name == name)
            return static_cast<int>(i);
    return -1;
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

// Acts only on a change of state: disabling a behaviour whose node is already inactive gives no
// second on_disable(). The flag flips before the callback, so a nested call from inside it does
// not deliver the same callback again.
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

// Does not check that the behaviour is active; the caller has to. started_ is set before start()
// runs, so a nested call returns at once.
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

namespace field_detail {

namespace {

// Checks every element before writing any, so out is untouched on failure. Elements past the
// array's length keep the caller's values; out must have room for max_n floats.
bool read_numbers(const nlohmann::json& v, float* out, std::size_t min_n, std::size_t max_n,
                  std::string& error) {
    if (!v.is_array() || v.size() < min_n || v.size() > max_n) {
        error = "needs " + std::to_string(min_n) + " to " + std::to_string(max_n) + " numbers";
        return false;
    }
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!v[i].is_number()) {
            error = "needs numbers";
            return false;
        }
    for (std::size_t i = 0; i < v.size(); ++i)
        out[i] = v[i].get<float>();
    return true;
}

}  // namespace

bool read_value(const nlohmann::json& v, Vec3& out, std::string& error) {
    // Preloaded so that z is optional: [5, 7] read into (1, 2, 3) gives (5, 7, 3).
    float n[3] = {out.x, out.y, out.z};
    if (!read_numbers(v, n, 2, 3, error))
        return false;
    out = {n[0], n[1], n[2]};
    return true;
}

bool read_value(const nlohmann::json& v, Color& out, std::string& error) {
    // With three numbers the alpha stays what it was.
    float n[4] = {out.r, out.g, out.b, out.a};
    if (!read_numbers(v, n, 3, 4, error))
        return false;
    out = {n[0], n[1], n[2], n[3]};
    return true;
}

nlohmann::json write_value(const Color& c) {
    return nlohmann::json::array({c.r, c.g, c.b, c.a});
}

nlohmann::json write_value(const Vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

}  // namespace field_detail

}  // namespace bac::platform
