/*
 * Turns scene files in JSON into nodes, templates, paths and sprite sizes. Expansion comes first:
 * the text is parsed and checked, definitions are gathered from the included files and then from
 * the file itself, and nodes that use a definition are replaced by plain ones. Building then reads
 * the plain document into local containers and hands them to the scene only when all of it has
 * succeeded. Errors travel as text that names the source and the place in it, and an empty
 * optional means success.
 */
#include "platform/SceneLoader.h"

#include <array>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace bac::platform {

namespace {

using nlohmann::json;

// A use's "components" and "children" are appended to the definition's, while its other node
// fields replace them. No parameter may bear one of these names.
constexpr std::array<std::string_view, 7> kNodeKeys = {
    "name", "active", "position", "rotation", "scale", "components", "children"};

// Fails on a key outside the list, so that a typo in a scene file is reported.
bool check_keys(const json& j, std::initializer_list<std::string_view> known, std::string& error) {
    for (auto it = j.begin(); it != j.end(); ++it) {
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

// An optional key of a node.
template <class T>
bool read_key(const json& j, const char* key, T& out, std::string& error) {
    // A missing key leaves out untouched, so the value the caller set beforehand is the default.
    auto it = j.find(key);
    if (it == j.end())
        return true;
    if (std::string why; !field_detail::read_value(*it, out, why)) {
        error = std::string("field '") + key + "' " + why;
        return false;
    }
    return true;
}

bool is_node_key(std::string_view key) {
    for (auto k : kNodeKeys)
        if (k == key)
            return true;
    return false;
}

// Returns the error message, or nothing when the text was read. Binary mode keeps the bytes as
// they are on the disk.
std::optional<std::string> read_text(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return path.string() + ": cannot be read";
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return std::nullopt;
}

// Bad JSON gives a discarded value instead of an exception, so callers must test is_discarded()
// before using the result. Comments in the text are allowed.
json parse(std::string_view text) {
    return json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false,
                       /*ignore_comments=*/true);
}

// Walked without recursion, so that a file nested a million levels deep is refused rather than
// overflowing the stack of whatever copies or walks it next.
bool deeper_than(const json& doc, int limit) {
    // The document itself has depth 1, and plain values are dropped before the test: with a limit
    // of 2, [[1]] passes and [[[]]] is refused.
    std::vector<std::pair<const json*, int>> todo{{&doc, 1}};
    while (!todo.empty()) {
        auto [j, depth] = todo.back();
        todo.pop_back();
        if (!j->is_structured())
            continue;
        if (depth > limit)
            return true;
        for (const auto& v : *j)
            todo.emplace_back(&v, depth + 1);
    }
    return false;
}

// Definitions are node entries that other entries "use" with their own name, place and
// parameters: {"use": "button", "name": "delRebet", "position": [320, -300], "text": "REBET"}.
// A definition's "params" give each parameter's default (null: the use must give it); a text
// "$text" anywhere in its body becomes the parameter's value. The use's node fields replace
// the definition's, and its components and children come after the definition's. A definition
// may use another; values for parameters it does not have itself go on to that one.
struct Expander {
    // Filled from the included files as well as the main one, so a name must be unique across all
    // of them.
    std::map<std::string, json, std::less<>> definitions;
    // Shared by all nodes of one document. Definitions that use others several times over can
    // multiply quickly, and this bounds their total work, not the size of a single use.
    std::size_t budget = SceneLoader::kMaxExpansion;
    std::string error;

    bool fail(const std::string& where, const std::string& what) {
        error = where + ": " + what;
        return false;
    }

    bool define(const json& d, const std::string& where) {
        if (!d.is_object())
            return fail(where, "\"define\" must be an object");
        for (auto it = d.begin(); it != d.end(); ++it) {
            const std::string here = where + ": define '" + it.key() + "'";
            if (!it->is_object())
                return fail(here, "a definition must be an object");
            if (definitions.count(it.key()))
                return fail(here, "defined twice");
            if (auto p = it->find("params"); p != it->end()) {
                if (!p->is_object())
                    return fail(here, "\"params\" must be an object");
                // A node that uses the definition has its own fields under these names. apply()
                // would take a value for a parameter called "name" as the node's name, and the
                // parameter could not be set.
                for (auto q = p->begin(); q != p->end(); ++q)
                    if (is_node_key(q.key()) || q.key() == "use" || q.key() == "params")
                        return fail(here, "parameter '" + q.key() + "' is a node field");
            }
            definitions.emplace(it.key(), *it);
        }
        return true;
    }

    // Replaces parameters in place throughout j; object keys are not touched. Each value visited
    // costs one unit of the budget, containers included, so {"a": "$t"} costs two.
    bool substitute(json& j, const json& params, const std::string& def, const std::string& where) {
        if (budget == 0)
            return fail(where, "definitions expand to more than " +
                                   std::to_string(SceneLoader::kMaxExpansion) + " values");
        --budget;
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            // A parameter must be the entire string: "$text" is replaced, whereas "No. $text" and
            // a lone "$" stay as written.
            if (s.size() < 2 || s[0] != '$')
                return true;
            auto p = params.find(s.substr(1));
            if (p == params.end())
                return fail(where, "'" + s + "' is not a parameter of '" + def + "'");
            // The value keeps its JSON type, so "$pos" can become an array. It is not walked
            // afterwards, and a "$x" inside a given value therefore stays text in this pass.
            j = *p;
        } else if (j.is_structured()) {
            for (auto& v : j)
                if (!substitute(v, params, def, where))
                    return false;
        }
        return true;
    }

    // Replaces a node that uses a definition by the plain node it stands for; a definition may
    // itself use another.
    bool apply(json& node, const std::string& where) {
        // Each round replaces one use by the body of its definition and goes on if that body has a
        // "use" of its own. A definition that uses itself would never run out of them, so the
        // depth limit ends the loop with an error.
        for (int depth = 0; node.contains("use"); ++depth) {
            if (depth >= SceneLoader::kMaxUseDepth)
                return fail(where, "definitions use each other more than " +
                                       std::to_string(SceneLoader::kMaxUseDepth) + " deep");
            const json& use = node["use"];
            if (!use.is_string())
                return fail(where, "\"use\" must name a definition");
            const std::string name = use.get<std::string>();
            auto d = definitions.find(name);
            if (d == definitions.end())
                return fail(where, "no definition '" + name + "'");
            // A copy, because the substitution below rewrites it and the definition may be used
            // again.
            json body = d->second;
            json params = body.contains("params") ? body["params"] : json::object();
            body.erase("params");
            // Values for parameters the definition does not have go on to the definition it
            // uses in turn.
            json forward = json::object();
            const bool uses_another = body.contains("use");
            for (auto it = node.begin(); it != node.end(); ++it) {
                if (it.key() == "use" || is_node_key(it.key()))
                    continue;
                // Say "button" has the parameter "text" and itself uses "panel". A use that gives
                // "text" and "size" sets params["text"] here and puts "size" into forward, and the
                // next round checks "size" against "panel".
                if (!params.contains(it.key()) && uses_another) {
                    forward[it.key()] = *it;
                    continue;
                }
                if (!params.contains(it.key()))
                    return fail(where, "'" + it.key() +
                                           "' is neither a node field nor a parameter of '" + name +
                                           "'");
                params[it.key()] = *it;
            }
            // Checked after the use's values are in, so a null default is fine once it has been
            // overridden. A use that gives null itself fails as well.
            for (auto it = params.begin(); it != params.end(); ++it)
                if (it->is_null())
                    return fail(where, "'" + name + "' needs '" + it.key() + "'");
            if (!substitute(body, params, name, where))
                return false;
            // Added after the substitution, so a forwarded text that starts with '$' is not
            // mistaken for a parameter of this definition. A forwarded value also wins over one
            // the body gives to the definition it uses.
            for (auto it = forward.begin(); it != forward.end(); ++it)
                body[it.key()] = *it;
            for (auto key : kNodeKeys) {
                auto mine = node.find(key);
                if (mine == node.end())
                    continue;
                const std::string k(key);
                // With children [A] in the definition and [B] in the use, the result is [A, B]. A
                // field such as "position" is replaced whole and not merged number by number.
                if (key != "components" && key != "children") {
                    body[k] = *mine;
                    continue;
                }
                if (!mine->is_array() || (body.contains(k) && !body[k].is_array()))
                    return fail(where, "\"" + k + "\" must be an array");
                if (!body.contains(k))
                    body[k] = json::array();
                for (auto& e : *mine)
                    body[k].push_back(std::move(e));
            }
            // The old "use" disappears with the old node; if the body brought one, the loop
            // condition sees it next.
            node = std::move(body);
        }
        return true;
    }

    // Expands a node and everything below it. The node itself goes first, because its definition
    // may bring in children that use definitions too.
    bool expand(json& node, const std::string& where, int depth) {
        // Also stops a definition with a child that uses the same definition: each level brings a
        // new child, which the use depth in apply() does not see, as it starts from 0 for every
        // node.
        if (depth > SceneLoader::kMaxDepth)
            return fail(where,
                        "nodes nested deeper than " + std::to_string(SceneLoader::kMaxDepth));
        if (!node.is_object())
            return true;  // the builder says what is wrong with it
        // Called again after apply(), because the name may come from the definition. A node
        // without a text name shows as "?" in messages.
        const auto name_of = [&] {
            auto n = node.find("name");
            return n != node.end() && n->is_string() ? n->get<std::string>() : std::string("?");
        };
        if (!apply(node, where + "/" + name_of()))
            return false;
        // A "children" of another type is left alone here, and Builder::node() reports it.
        auto children = node.find("children");
        if (children == node.end() || !children->is_array())
            return true;
        const std::string here = where + "/" + name_of();
        for (auto& ch : *children)
            if (!expand(ch, here, depth + 1))
                return false;
        return true;
    }
};

// Makes nodes from plain JSON, detached from the scene's lists. A null result means failure, with
// the reason in error; the nodes built so far are released by their owners on the way out.
struct Builder {
    Scene& scene;
    const ComponentRegistry& registry;
    std::string error;

    bool fail(const std::string& where, const std::string& what) {
        error = where + ": " + what;
        return false;
    }

    // Builds one node with its components and then, by recursion, its children. The top level has
    // depth 0, and where holds the path of names down to the parent for messages.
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
        // Expansion has used up "use" and the parameters by now, so a parameter on a node without
        // a "use" is refused here as an unknown field.
        if (!check_keys(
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
        // Scene::find() splits its path at '/', so a name containing one could not be matched as a
        // first segment.
        if (name.find('/') != std::string::npos) {
            fail(where, "node name '" + name + "' contains '/'");
            return nullptr;
        }
        const std::string here = where + "/" + name;
        auto n = std::make_unique<Node>(scene, name);
        bool active = true;
        // What the file leaves out stays at these values: position and rotation zero and scale
        // one.
        Vec3 pos{}, rot{}, scale{1, 1, 1};
        if (!read_key(j, "active", active, err) || !read_key(j, "position", pos, err) ||
            !read_key(j, "rotation", rot, err) || !read_key(j, "scale", scale, err)) {
            fail(here, err);
            return nullptr;
        }
        n->set_local_position(pos);
        n->set_local_rotation(rot);
        n->set_local_scale(scale);
        // Set before the components attach, in the same order as in copy_subtree().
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
                // Configured before it is attached, so a component whose fields are refused never
                // joins the node. It receives the whole object, "type" included.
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
                // The deeper call has already written the error with the child's own path, so only
                // the null is passed up.
                if (!child)
                    return nullptr;
                n->adopt_child(std::move(child));
            }
        }
        return n;
    }
};

// Appends to out and may leave part of the points there on failure, so the caller must then
// discard it.
bool read_points(const json& j, std::vector<Vec3>& out, std::string& err) {
    if (!j.is_array()) {
        err = "a path must be an array of points";
        return false;
    }
    for (const auto& p : j) {
        Vec3 v{};
        if (std::string why; !field_detail::read_value(p, v, why)) {
            err = "a point must be [x, y] or [x, y, z]";
            return false;
        }
        out.push_back(v);
    }
    return true;
}

}  // namespace

// The order of the steps matters: the nesting check comes before the recursive work, and all
// definitions are gathered before the first node is expanded, so a node may use one from any
// included file. A definition's body is examined only when something uses it, apart from its
// "params".
std::optional<std::string> SceneLoader::expand_text(std::string_view text,
                                                    std::string_view source_name,
                                                    const std::filesystem::path& folder,
                                                    json& out) {
    const std::string src(source_name);
    json doc = parse(text);
    if (doc.is_discarded())
        return src + ": not valid JSON";
    if (!doc.is_object())
        return src + ": the top level must be an object";
    if (deeper_than(doc, SceneLoader::kMaxJsonDepth))
        return src + ": values nested deeper than " + std::to_string(SceneLoader::kMaxJsonDepth) +
               " levels";
    std::string err;
    if (!check_keys(doc, {"include", "define", "sprites", "paths", "templates", "nodes"}, err))
        return src + ": " + err;
    Expander ex;
    if (auto it = doc.find("include"); it != doc.end()) {
        if (!it->is_array())
            return src + ": \"include\" must be an array of file names";
        for (const auto& inc : *it) {
            // Only files beside this one: a scene file names no other place on the disk.
            const std::string name = inc.is_string() ? inc.get<std::string>() : std::string();
            // An entry that is not a text became an empty name and fails here too. "lib.json"
            // passes, while "../lib.json", "sub/lib.json" and ".lib.json" are refused.
            if (name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string::npos)
                return src + ": include: '" + name + "' is not the name of a file in its folder";
            // load_text() passes an empty folder, so a text that did not come from a file cannot
            // include anything.
            if (folder.empty())
                return src + ": include '" + name + "': only files read from a folder include";
            std::string inc_text;
            if (auto e = read_text(folder / name, inc_text))
                return src + ": include: " + *e;
            json lib = parse(inc_text);
            if (lib.is_discarded() || !lib.is_object())
                return name + ": not a JSON object";
            if (deeper_than(lib, SceneLoader::kMaxJsonDepth))
                return name + ": values nested deeper than " +
                       std::to_string(SceneLoader::kMaxJsonDepth) + " levels";
            // An "include" in an included file is refused as an unknown field, so includes cannot
            // chain or form a circle.
            if (!check_keys(lib, {"define"}, err))
                return name + ": an included file holds definitions only: " + err;
            if (auto d = lib.find("define"); d != lib.end() && !ex.define(*d, name))
                return ex.error;
        }
        doc.erase("include");
    }
    if (auto d = doc.find("define"); d != doc.end()) {
        // Comes after the includes, so a name that both define is reported against this file.
        if (!ex.define(*d, src))
            return ex.error;
        doc.erase("define");
    }
    // A section that is not an array is passed over here and reported by build().
    for (const char* key : {"templates", "nodes"}) {
        auto it = doc.find(key);
        if (it == doc.end() || !it->is_array())
            continue;
        for (auto& n : *it)
            if (!ex.expand(n, src + ":" + key, 0))
                return ex.error;
    }
    // Written only on success; after an error the caller's document is as it was.
    out = std::move(doc);
    return std::nullopt;
}

// The file's own folder becomes the place where its includes are looked up.
std::optional<std::string> SceneLoader::expand_file(const std::filesystem::path& path, json& out) {
    std::string text;
    if (auto err = read_text(path, text))
        return err;
    return expand_text(text, path.string(), path.parent_path(), out);
}

std::optional<std::string> SceneLoader::load_text(Scene& scene, std::string_view text,
                                                  std::string_view source_name) const {
    json doc;
    if (auto err = expand_text(text, source_name, {}, doc))
        return err;
    return build(scene, doc, std::string(source_name));
}

std::optional<std::string> SceneLoader::load_file(Scene& scene,
                                                  const std::filesystem::path& path) const {
    json doc;
    if (auto err = expand_file(path, doc))
        return err;
    return build(scene, doc, path.string());
}

// Works in two phases: everything is read into locals, where errors can still occur, and only then
// moved into the scene. A file with a mistake in its last node therefore adds no sprite size,
// path, template or root. It expects a document that has been through expand_text().
std::optional<std::string> SceneLoader::build(Scene& scene, const json& doc,
                                              const std::string& src) const {
    std::string err;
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
    // Declared after batch and so destroyed before it: when a node fails, those already built are
    // gone by the time the batch closes.
    std::vector<std::unique_ptr<Node>> templates, roots;
    // Both sections are built the same way; only the adoption at the end makes one set templates
    // and the other roots.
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
    // From here on nothing returns an error. Sizes and paths replace those the scene holds under
    // the same name, while templates and roots are added to the ones already there.
    for (auto& [name, size] : sprites)
        scene.set_sprite_size(name, size);
    for (auto& [name, pts] : paths)
        scene.set_path(name, std::move(pts));
    // Adoption marks these nodes as templates before the batch closes, and the closing loop relies
    // on that mark to leave their components asleep.
    for (auto& t : templates)
        scene.adopt_template(std::move(t));
    for (auto& r : roots)
        scene.adopt_root(std::move(r));
    return std::nullopt;
}

}  // namespace bac::platform
