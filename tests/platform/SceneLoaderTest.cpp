#include <gtest/gtest.h>

#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/SceneLoader.h"
#include "platform/Sprite.h"
#include "platform/Toggle.h"
#include "platform/headless/HeadlessEnv.h"

using namespace bac::platform;

namespace {

const char* kScene = R"({
  "sprites": {"back": [120, 170]},
  "paths": {"point1": [[0, 0], [10, 20, 5]]},
  "templates": [
    {"name": "Chip", "components": [{"type": "Sprite", "sprite": "back", "size_to_sprite": true}]}
  ],
  "nodes": [
    {"name": "PanelRoom", "active": false, "position": [1, 2], "scale": [2, 2, 2],
     "children": [
       {"name": "labelNo", "components": [{"type": "Label", "text": "01", "color": [1, 0, 0]}]},
       {"name": "chip100", "components": [{"type": "Toggle", "group": 3, "on": true},
                                          {"type": "Button", "enabled": false}]}
     ]}
  ]
})";

TEST(SceneLoader, BuildsNodesTemplatesPathsAndSprites) {
    HeadlessEnv env;
    env.load(kScene);
    Node& room = env.at("PanelRoom");
    EXPECT_FALSE(room.active_self());
    EXPECT_EQ(room.local_position(), (Vec3{1, 2, 0}));
    EXPECT_EQ(room.local_scale(), (Vec3{2, 2, 2}));
    auto* label = env.at("PanelRoom/labelNo").get<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "01");
    EXPECT_EQ(label->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(env.at("PanelRoom/chip100").get<Toggle>()->group(), 3);
    EXPECT_FALSE(env.at("PanelRoom/chip100").get<Button>()->is_enabled());
    ASSERT_NE(env.scene.path("point1"), nullptr);
    EXPECT_EQ(env.scene.path("point1")->at(1), (Vec3{10, 20, 5}));
    Node* tmpl = env.scene.find_template("Chip");
    ASSERT_NE(tmpl, nullptr);
    // Templates do not wake; their copies do (and size themselves then).
    EXPECT_EQ(tmpl->get<Sprite>()->width(), 0);
    Node& chip = env.scene.instantiate(*tmpl, &room);
    EXPECT_EQ(chip.get<Sprite>()->width(), 120);
}

TEST(SceneLoader, BadFilesAreReportedAndLeaveTheSceneAlone) {
    struct Case {
        const char* text;
        const char* message_part;
    };
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "top level"},
        {R"({"nodez": []})", "unknown field 'nodez'"},
        {R"({"nodes": {}})", "must be an array"},
        {R"({"nodes": [{"active": true}]})", "non-empty \"name\""},
        {R"({"nodes": [{"name": "a/b"}]})", "contains '/'"},
        {R"({"nodes": [{"name": "a", "position": [1]}]})", "nodes/a: field 'position'"},
        {R"({"nodes": [{"name": "a", "position": "x"}]})", "field 'position'"},
        {R"({"nodes": [{"name": "a", "components": [{"type": "Lable"}]}]})",
         "unknown component type 'Lable'"},
        {R"({"nodes": [{"name": "a", "components": [{"type": "Label", "txt": "x"}]}]})",
         "Label: unknown field 'txt'"},
        {R"({"nodes": [{"name": "a", "components": [{"type": "Label", "text": 5}]}]})",
         "field 'text' has the wrong type"},
        {R"({"nodes": [{"name": "a", "components": [{"type": "UIButtonDelegate", "trigger": 9}]}]})",
         "trigger"},
        {R"({"nodes": [{"name": "ok"}, {"name": "a", "children": [{"name": ""}]}]})", "name"},
        {R"({"sprites": {"x": [1]}})", "sprite 'x'"},
        {R"({"paths": {"p": [[1, 2], "q"]}})", "path 'p'"},
    };
    for (const Case& c : cases) {
        Scene scene;
        ComponentRegistry reg;
        auto err = SceneLoader(reg).load_text(scene, c.text, "f.json");
        ASSERT_TRUE(err.has_value()) << c.text;
        EXPECT_NE(err->find(c.message_part), std::string::npos) << *err;
        EXPECT_EQ(err->rfind("f.json", 0), 0u) << *err;
        EXPECT_TRUE(scene.roots().empty()) << c.text;
    }
}

TEST(SceneLoader, DeepNestingIsAnErrorNotACrash) {
    std::string text = R"({"nodes": [)";
    const int depth = SceneLoader::kMaxDepth + 5;
    for (int i = 0; i < depth; ++i)
        text += R"({"name": "n", "children": [)";
    for (int i = 0; i < depth; ++i)
        text += "]}";
    text += "]}";
    Scene scene;
    ComponentRegistry reg;
    auto err = SceneLoader(reg).load_text(scene, text);
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("deeper"), std::string::npos);
}

TEST(SceneLoader, MissingFileIsAnError) {
    Scene scene;
    ComponentRegistry reg;
    auto err = SceneLoader(reg).load_file(scene, "/nonexistent/scene.json");
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("cannot be read"), std::string::npos);
}

}  // namespace
