// The client's scene files are written for people (definitions, defaults left out, comments);
// what the loader builds from them is pinned by loaded_tree.jsonl: every sprite size, path,
// template and node with its components, as built before anything wakes. A change to the files
// that changes the tree fails here; when the change is meant, BAC_WRITE_SCENE_DUMP=FILE writes
// the new dump to FILE for review and copying over loaded_tree.jsonl.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ClientScene.h"
#include "platform/SceneLoader.h"
#include "platform/headless/HeadlessEnv.h"
#include "support/SourcePath.h"

namespace {

using namespace bac;
using nlohmann::json;
// Lines keep their keys in the order written: the node's path first.
using line_json = nlohmann::ordered_json;
using platform::Component;
using platform::Node;

line_json vec(platform::Vec3 v) {
    return line_json::array({v.x, v.y, v.z});
}

struct Dumper {
    const platform::ComponentRegistry& registry;
    std::vector<std::string> lines;

    // A component's fields that differ from a fresh one's.
    line_json component(const Component& c) {
        line_json out = {{"type", c.type_name()}};
        const json fresh = registry.create(c.type_name())->field_values();
        const json mine = c.field_values();
        for (auto it = mine.begin(); it != mine.end(); ++it)
            if (fresh[it.key()] != *it)
                out[it.key()] = line_json::parse(it->dump());
        return out;
    }

    void node(const char* kind, const Node& n, const std::string& parent) {
        const std::string path = parent.empty() ? n.name() : parent + "/" + n.name();
        line_json line = {{kind, path},
                          {"active", n.active_self()},
                          {"position", vec(n.local_position())},
                          {"rotation", vec(n.local_rotation())},
                          {"scale", vec(n.local_scale())}};
        line_json comps = line_json::array();
        for (const auto& c : n.components())
            comps.push_back(component(*c));
        line["components"] = comps;
        lines.push_back(line.dump());
        for (const auto& ch : n.children())
            node(kind, *ch, path);
    }
};

TEST(SceneFiles, BuildTheTreeThatTheDumpPins) {
    platform::HeadlessEnv env;
    app::register_client_components(env.registry);
    const std::string dir = test::source_path("assets/scene");
    Dumper d{env.registry, {}};
    {
        // The tree as the loader leaves it, before awake() reshapes it.
        platform::Scene::AwakeBatch batch(env.scene);
        for (const char* f : app::kClientSceneFiles) {
            auto err = platform::SceneLoader(env.registry).load_file(env.scene, dir + "/" + f);
            ASSERT_FALSE(err) << *err;
        }
        for (const auto& [name, size] : env.scene.sprite_sizes())
            d.lines.push_back(
                line_json{{"sprite", name}, {"size", {size.width, size.height}}}.dump());
        for (const auto& [name, points] : env.scene.paths()) {
            line_json pts = line_json::array();
            for (auto p : points)
                pts.push_back(vec(p));
            d.lines.push_back(line_json{{"path", name}, {"points", pts}}.dump());
        }
        // Templates, then nodes, each in the scene's order, whichever file they came from.
        for (const auto& t : env.scene.templates())
            d.node("template", *t, "");
        for (const auto& r : env.scene.roots())
            d.node("node", *r, "");
    }
    if (const char* out = std::getenv("BAC_WRITE_SCENE_DUMP")) {
        std::ofstream f(out);
        for (const auto& l : d.lines)
            f << l << '\n';
    }

    std::ifstream in(test::source_path("tests/scene/loaded_tree.jsonl"));
    ASSERT_TRUE(in) << "loaded_tree.jsonl is missing";
    std::vector<std::string> pinned;
    for (std::string l; std::getline(in, l);)
        pinned.push_back(l);
    int shown = 0;
    for (std::size_t i = 0; i < std::max(pinned.size(), d.lines.size()) && shown < 10; ++i) {
        const std::string want = i < pinned.size() ? pinned[i] : "(nothing)";
        const std::string got = i < d.lines.size() ? d.lines[i] : "(nothing)";
        // Compared as JSON, so that number spelling does not count.
        if (want == got ||
            (want != "(nothing)" && got != "(nothing)" && json::parse(want) == json::parse(got)))
            continue;
        ADD_FAILURE() << "line " << i + 1 << "\n  pinned: " << want << "\n  built:  " << got;
        ++shown;
    }
    EXPECT_EQ(pinned.size(), d.lines.size());
}

}  // namespace
