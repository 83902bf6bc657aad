/*
 * Tests how scene text becomes nodes, templates, paths and sprites, and how faulty text is
 * refused. Loading reports failure as an optional message rather than by throwing, so the tests of
 * bad input look for a characteristic part of that message and several also check that the scene
 * is still empty. Further tests cover reusable definitions with parameters, include files, and the
 * limits that stop excessive expansion or nesting.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/SceneLoader.h"
#include "platform/Sprite.h"
#include "platform/Toggle.h"
#include "platform/UIButtonDelegate.h"
#include "platform/headless/HeadlessEnv.h"
#include "support/TempDir.h"

using namespace bac::platform;

namespace {

// Covers each top-level section once, together with the short forms: a position of two numbers, a
// path point without z and a colour without alpha.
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
    // The missing z became 0; in the colour below, the missing alpha became 1.
    EXPECT_EQ(room.local_position(), (Vec3{1, 2, 0}));
    EXPECT_EQ(room.local_scale(), (Vec3{2, 2, 2}));
    auto* label = env.at("PanelRoom/labelNo").get<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "01");
    EXPECT_EQ(label->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(env.at("PanelRoom/chip100").get<Toggle>()->group(), 3);
    EXPECT_FALSE(env.at("PanelRoom/chip100").get<Button>()->is_enabled());
    ASSERT_NE(env.scene.path("point1"), nullptr);
    // Index 1 is the second point, the one written with all three coordinates.
    EXPECT_EQ(env.scene.path("point1")->at(1), (Vec3{10, 20, 5}));
    Node* tmpl = env.scene.find_template("Chip");
    ASSERT_NE(tmpl, nullptr);
    // Templates do not wake; their copies do (and size themselves then).
    EXPECT_EQ(tmpl->get<Sprite>()->width(), 0);
    Node& chip = env.scene.instantiate(*tmpl, &room);
    // 120 is the width given for "back" in the sprites section, taken over because of
    // size_to_sprite.
    EXPECT_EQ(chip.get<Sprite>()->width(), 120);
}

TEST(SceneLoader, BadFilesAreReportedAndLeaveTheSceneAlone) {
    struct Case {
        const char* text;
        const char* message_part;
    };
    // Each row breaks one rule, and its second string is only a part of the expected message. A
    // null parameter has no default, so a use that omits it fails. Definitions "a" and "b" use
    // each other and are stopped by the depth limit of 16. The row with the valid node "ok" shows
    // that one bad node rejects the whole file.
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
        {R"({"nodes": [{"name": "a", "use": "button"}]})", "nodes/a: no definition 'button'"},
        {R"({"define": {"b": {"params": {"text": ""}}}, "nodes": [{"use": "b", "name": "a",
             "txt": "x"}]})",
         "nodes/a: 'txt' is neither a node field nor a parameter of 'b'"},
        {R"({"define": {"b": {"params": {"text": null}}}, "nodes": [{"use": "b", "name": "a"}]})",
         "'b' needs 'text'"},
        {R"({"define": {"b": {"components": [{"type": "Label", "text": "$txt"}]}},
             "nodes": [{"use": "b", "name": "a"}]})",
         "'$txt' is not a parameter of 'b'"},
        {R"({"define": {"b": {"params": {"name": "x"}}}})", "parameter 'name' is a node field"},
        {R"({"define": {"a": {"use": "b"}, "b": {"use": "a"}}, "nodes": [{"use": "a", "name": "n"}]})",
         "more than 16 deep"},
        {R"({"define": {"b": {"components": {}}}, "nodes": [{"use": "b", "name": "a",
             "components": []}]})",
         "\"components\" must be an array"},
        {R"({"include": ["widgets.json"]})", "only files read from a folder include"},
    };
    for (const Case& c : cases) {
        Scene scene;
        // Nothing is registered here, yet the rows expect errors about the fields of Label and
        // UIButtonDelegate, so a new registry already knows these kinds.
        ComponentRegistry reg;
        auto err = SceneLoader(reg).load_text(scene, c.text, "f.json");
        ASSERT_TRUE(err.has_value()) << c.text;
        EXPECT_NE(err->find(c.message_part), std::string::npos) << *err;
        // Position 0 means that the message begins with the file name passed to load_text.
        EXPECT_EQ(err->rfind("f.json", 0), 0u) << *err;
        // Nodes that came before the faulty one must not remain either.
        EXPECT_TRUE(scene.roots().empty()) << c.text;
    }
}

TEST(SceneLoader, DefinitionsStandForTheNodesThatUseThem) {
    HeadlessEnv env;
    // "$name" stands for a parameter: the use's value if given, otherwise the default, and null
    // marks a parameter the use must supply. The comments inside the text are part of the test, as
    // the loader has to accept them.
    env.load(R"({
      // A button with a caption; the caption node is named by whoever uses it.
      "define": {
        "button": {
          "params": {"sprite": "btn", "width": 0, "caption": "label", "text": null},
          "components": [{"type": "Sprite", "sprite": "$sprite", "width": "$width"},
                         {"type": "Button", "normal_sprite": "$sprite"}],
          "children": [{"name": "$caption", "components": [{"type": "Label", "text": "$text"}]}]
        },
        /* a definition built on another */
        "ok": {"use": "button", "sprite": "btn_ok", "text": "OK", "position": [9, 9]}
      },
      "nodes": [
        {"use": "button", "name": "delRebet", "position": [320, -300], "width": 120,
         "text": "REBET", "components": [{"type": "UIButtonDelegate", "trigger": 3}],
         "children": [{"name": "badge"}]},
        {"use": "ok", "name": "BtnOK", "caption": "Label", "active": false}
      ]
    })");
    Node& rebet = env.at("delRebet");
    EXPECT_EQ(rebet.local_position(), (Vec3{320, -300, 0}));
    // No sprite was given, so this is the default "btn". The width of 120 replaces the default 0
    // and arrives as a number although it is written "$width".
    EXPECT_EQ(rebet.get<Sprite>()->sprite_name(), "btn");
    EXPECT_EQ(rebet.get<Sprite>()->width(), 120);
    EXPECT_EQ(rebet.get<Button>()->normal_sprite(), "btn");
    // The definition's two components come first and the use's own is added third. Children follow
    // the same order: "label" from the definition, then "badge".
    ASSERT_EQ(rebet.components().size(), 3u);
    EXPECT_EQ(rebet.components()[2]->type_name(), "UIButtonDelegate");
    ASSERT_EQ(rebet.child_count(), 2u);
    EXPECT_EQ(env.at("delRebet/label").get<Label>()->text(), "REBET");
    EXPECT_EQ(rebet.children()[1]->name(), "badge");

    // This use passes through two definitions. "ok" supplies the position, sprite and text, while
    // "caption" is handed on to "button", although "ok" does not mention it, and names the child
    // "Label".
    Node& ok = env.at("BtnOK");
    EXPECT_FALSE(ok.active_self());
    EXPECT_EQ(ok.local_position(), (Vec3{9, 9, 0}));
    EXPECT_EQ(ok.get<Sprite>()->sprite_name(), "btn_ok");
    EXPECT_EQ(env.at("BtnOK/Label").get<Label>()->text(), "OK");
}

TEST(SceneLoader, IncludedFilesLendTheirDefinitionsToFilesBesideThem) {
    bac::test::TempDir dir;
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before a loader opens it.
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.file(name)) << text;
    };
    // Holds definitions only, which is what an included file may contain; busy.json below adds a
    // "nodes" section and is refused for it.
    write("widgets.json", R"({"define": {"caption": {"components": [{"type": "Label"}]}}})");
    write("screen.json",
          R"({"include": ["widgets.json"], "nodes": [{"use": "caption", "name": "c"}]})");
    // Includes are plain file names looked up beside the including file, so a path into a
    // subfolder is an error even before the file is sought.
    write("nested.json", R"({"include": ["sub/widgets.json"]})");
    write("twice.json", R"({"include": ["widgets.json"], "define": {"caption": {}}})");
    write("busy.json", R"({"define": {}, "nodes": []})");
    write("uses_busy.json", R"({"include": ["busy.json"]})");
    write("missing.json", R"({"include": ["nothing.json"]})");
    HeadlessEnv env;
    // The good case comes first: "caption" is defined in widgets.json alone, so finding a Label on
    // "c" proves that the include was followed.
    env.load_file(dir.file("screen.json"));
    EXPECT_NE(env.at("c").get<Label>(), nullptr);

    struct Case {
        const char* file;
        const char* message_part;
    };
    for (const Case& c : {Case{"nested.json", "'sub/widgets.json' is not the name of a file"},
                          Case{"twice.json", "define 'caption': defined twice"},
                          Case{"uses_busy.json", "busy.json: an included file holds definitions"},
                          Case{"missing.json", "nothing.json: cannot be read"}}) {
        Scene scene;
        // load_file is needed here, since text without a folder cannot include anything.
        auto err = SceneLoader(env.registry).load_file(scene, dir.file(c.file));
        ASSERT_TRUE(err) << c.file;
        EXPECT_NE(err->find(c.message_part), std::string::npos) << *err;
    }
}

TEST(SceneLoader, DefinitionsThatMultiplyAreStoppedNotExpandedForever) {
    // Six levels of ten uses each would be a million nodes.
    std::string text = R"({"define": {"d6": {"components": [{"type": "Label"}]})";
    // Written from the inside out: d5 holds ten uses of d6, d4 ten of d5, and so on up to d0,
    // which the root uses. The nesting stays well below the limit of 16, so it is the number of
    // nodes that must stop the loading.
    for (int i = 5; i >= 0; --i) {
        text += ", \"d" + std::to_string(i) + "\": {\"children\": [";
        for (int k = 0; k < 10; ++k)
            text += std::string(k ? "," : "") + R"({"use": "d)" + std::to_string(i + 1) +
                    R"(", "name": "n"})";
        text += "]}";
    }
    text += R"(}, "nodes": [{"use": "d0", "name": "root"}]})";
    Scene scene;
    ComponentRegistry reg;
    auto err = SceneLoader(reg).load_text(scene, text);
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("expand to more than"), std::string::npos) << *err;
    // The partly expanded tree must not reach the scene.
    EXPECT_TRUE(scene.roots().empty());
}

TEST(SceneLoader, DeepNestingIsAnErrorNotACrash) {
    std::string text = R"({"nodes": [)";
    // Just past the limit and tied to the constant, so the test still holds when the limit
    // changes.
    const int depth = SceneLoader::kMaxDepth + 5;
    for (int i = 0; i < depth; ++i)
        text += R"({"name": "n", "children": [)";
    // Closes one children array and one node per level; the last "]}" closes the nodes array and
    // the document.
    for (int i = 0; i < depth; ++i)
        text += "]}";
    text += "]}";
    Scene scene;
    ComponentRegistry reg;
    auto err = SceneLoader(reg).load_text(scene, text);
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("deeper"), std::string::npos);

    // A value nested far deeper than any walk over it could recurse, in a parameter.
    const int levels = 100000;
    // 100000 opening brackets followed by as many closing ones: valid JSON, so the refusal has to
    // come from the depth and not from the syntax.
    const std::string deep = std::string(levels, '[') + std::string(levels, ']');
    // The definition is never used and "nodes" is empty, so the depth must be checked when
    // definitions are read, not only when they are expanded.
    err = SceneLoader(reg).load_text(
        scene, R"({"define": {"d": {"params": {"p": )" + deep + R"(}}}, "nodes": []})");
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("values nested deeper"), std::string::npos) << *err;
}

// An unreadable file takes the same route as bad text: a message comes back and nothing is thrown.
TEST(SceneLoader, MissingFileIsAnError) {
    Scene scene;
    ComponentRegistry reg;
    auto err = SceneLoader(reg).load_file(scene, "/nonexistent/scene.json");
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("cannot be read"), std::string::npos);
}

}  // namespace
