#include "platform/SceneLoader.h"

#include <fstream>
#include <sstream>

namespace bac::platform {

namespace {

using nlohmann::json;

struct Builder {
    Scene& scene;
    const ComponentRegistry& registry;
    std::string error;

    bool fail(const std::string& where, const std::string& what) {
        error = where + ": " + what;
        return false;
    }

    std::unique_ptr<Node> node(const json& j, const std::string& where, int depth) {
        if (depth > SceneLoader::kMaxDepth) {
            fail(where, "nodes nested deeper than " + std::to_string(SceneLoader::kMaxDepth));
            return nullptr;
        }
        if (!j.is_object()) {
            fail(where, "a node must be an object");
            return nullptr;
        }
        std::string err;
        if (!check_known_fields(
                j, {"name", "active", "position", "rotation", "scale", "components", "children"},
                err)) {
            fail(where, err);
            return nullptr;
        }
        auto name_it = j.find("name");
        if (name_it == j.end() || !name_it->is_string() || name_it->get<std::string>().empty()) {
            fail(where, "a node needs a non-empty \"name\"");
            return nullptr;
        }
        const std::string name = name_it->get<std::string>();
        if (name.find('/') != std::string::npos) {
            fail(where, "node name '" + name + "' contains '/'");
            return nullptr;
        }
        const std::string here = where + "/" + name;
        auto n = std::make_unique<Node>(scene, name);
        bool active = true;
        Vec3 pos{}, rot{}, scale{1, 1, 1};
        if (!read_field(j, "active", active, err) || !read_vec3(j, "position", pos, err) ||
            !read_vec3(j, "rotation", rot, err) || !read_vec3(j, "scale", scale, err)) {
            fail(here, err);
            return nullptr;
        }
        n->set_local_position(pos);
        n->set_local_rotation(rot);
        n->set_local_scale(scale);
        if (!active)
            n->set_active(false);
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) {
                fail(here, "\"components\" must be an array");
                return nullptr;
            }
            for (const auto& cj : *it) {
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                    fail(here, "a component needs a \"type\" text");
                    return nullptr;
                }
                const auto type = cj["type"].get<std::string>();
                auto c = registry.create(type);
                if (!c) {
                    fail(here, "unknown component type '" + type + "'");
                    return nullptr;
                }
                if (!c->configure(cj, err)) {
                    fail(here, type + ": " + err);
                    return nullptr;
                }
                n->attach(std::move(c));
            }
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) {
                fail(here, "\"children\" must be an array");
                return nullptr;
            }
            for (const auto& ch : *it) {
                auto child = node(ch, here, depth + 1);
                if (!child)
                    return nullptr;
                n->adopt_child(std::move(child));
            }
        }
        return n;
    }
};

bool read_points(const json& j, std::vector<Vec3>& out, std::string& err) {
    if (!j.is_array()) {
        err = "a path must be an array of points";
        return false;
    }
    for (const auto& p : j) {
        json wrap = {{"p", p}};
        Vec3 v{};
        if (!wrap["p"].is_array() || !read_vec3(wrap, "p", v, err)) {
            if (err.empty())
                err = "a point must be [x, y] or [x, y, z]";
            return false;
        }
        out.push_back(v);
    }
    return true;
}

}  // namespace

std::optional<std::string> SceneLoader::load_text(Scene& scene, std::string_view text,
                                                  std::string_view source_name) const {
    const std::string src(source_name);
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded())
        return src + ": not valid JSON";
    if (!doc.is_object())
        return src + ": the top level must be an object";
    std::string err;
    if (!check_known_fields(doc, {"sprites", "paths", "templates", "nodes"}, err))
        return src + ": " + err;

    std::vector<std::pair<std::string, SpriteSize>> sprites;
    if (auto it = doc.find("sprites"); it != doc.end()) {
        if (!it->is_object())
            return src + ": \"sprites\" must be an object";
        for (auto s = it->begin(); s != it->end(); ++s) {
            const auto& v = s.value();
            if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                return src + ": sprite '" + s.key() + "' needs [width, height]";
            sprites.push_back({s.key(), {v[0].get<float>(), v[1].get<float>()}});
        }
    }
    std::vector<std::pair<std::string, std::vector<Vec3>>> paths;
    if (auto it = doc.find("paths"); it != doc.end()) {
        if (!it->is_object())
            return src + ": \"paths\" must be an object";
        for (auto p = it->begin(); p != it->end(); ++p) {
            std::vector<Vec3> pts;
            if (!read_points(p.value(), pts, err))
                return src + ": path '" + p.key() + "': " + err;
            paths.push_back({p.key(), std::move(pts)});
        }
    }

    // Components wake only once the whole file is in place, so their references resolve.
    Scene::AwakeBatch batch(scene);
    Builder b{scene, registry_, {}};
    std::vector<std::unique_ptr<Node>> templates, roots;
    for (auto [key, out] : {std::pair{"templates", &templates}, std::pair{"nodes", &roots}}) {
        auto it = doc.find(key);
        if (it == doc.end())
            continue;
        if (!it->is_array())
            return src + ": \"" + key + "\" must be an array";
        for (const auto& nj : *it) {
            auto n = b.node(nj, src + ":" + key, 0);
            if (!n)
                return b.error;
            out->push_back(std::move(n));
        }
    }
    for (auto& [name, size] : sprites)
        scene.set_sprite_size(name, size);
    for (auto& [name, pts] : paths)
        scene.set_path(name, std::move(pts));
    for (auto& t : templates)
        scene.adopt_template(std::move(t));
    for (auto& r : roots)
        scene.adopt_root(std::move(r));
    return std::nullopt;
}

std::optional<std::string> SceneLoader::load_file(Scene& scene,
                                                  const std::filesystem::path& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return path.string() + ": cannot be read";
    std::ostringstream ss;
    ss << in.rdbuf();
    return load_text(scene, ss.str(), path.string());
}

}  // namespace bac::platform
