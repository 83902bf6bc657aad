/*
 * Tests how a component's field table binds JSON entries to C++ members. Panel declares one field
 * of each kind and WidePanel extends its table; PanelScene registers both and loads a small scene
 * around a given component entry. Each label's text equals its node's name, so reading the text
 * through a reference tells which node it was bound to. The tests cover binding before awake,
 * plain values and their order, error messages, and references in copied nodes.
 */
#include <gtest/gtest.h>

#include "platform/Label.h"
#include "platform/Node.h"
#include "platform/SceneLoader.h"
#include "platform/headless/HeadlessEnv.h"

using namespace bac::platform;

namespace {

enum class Mode : int { Off = 0, On = 1, Blink = 2 };

// Every kind of field: references with the default path (own name), another default and none,
// a node reference, an element of an array, plain values and a member of a member.
class Panel : public Cloneable<Panel, Behaviour> {
  public:
    static constexpr const char* kType = "Panel";
    Ref<Label> title;
    Ref<Label> message;
    Ref<Label> footer;
    Ref<Node> body;
    std::array<Ref<Label>, 2> lines;
    std::string caption;
    int count = 3;
    Mode mode = Mode::Off;
    Color tint{};
    bool title_bound_at_awake = false;

    // Keeps what title was at this moment, since a look after loading could not tell whether the
    // binding came before or after awake.
    void awake() override { title_bound_at_awake = static_cast<bool>(title); }

    // The order here is the order of reading, so alpha must stay after tint, whose alpha component
    // it overwrites. Only fields marked shown() appear in describe. lines[0] is left out on
    // purpose of the test, which expects it to stay unbound.
    static const FieldTable& field_table() {
        static const FieldTable table{
            BAC_FIELDS(Panel, title),
            field<&Panel::message>("message").path("LabelMessage"),
            field<&Panel::footer>("footer").path(""),
            BAC_FIELDS(Panel, body),
            field<&Panel::lines, 1>("second"),
            field<&Panel::caption>("caption").shown(),
            field<&Panel::mode>("mode").shown(),
            BAC_FIELDS(Panel, count, tint),
            field<&Panel::tint, &Color::a>("alpha"),
        };
        return table;
    }
};

// A derived kind keeps the fields of its base and adds its own.
class WidePanel : public Cloneable<WidePanel, Panel> {
  public:
    static constexpr const char* kType = "WidePanel";
    float width = 0;
    // Starts from the base's table and appends width, so a WidePanel entry accepts the Panel
    // fields as well.
    static const FieldTable& field_table() {
        static const FieldTable table{Panel::field_table(), {field<&WidePanel::width>("width")}};
        return table;
    }
};

struct PanelScene {
    HeadlessEnv env;
    PanelScene() {
        env.registry.add<Panel>();
        env.registry.add<WidePanel>();
    }
    // Root "Root" with a Panel entry, children title, LabelMessage, footer and body (each with
    // a label), and a node "Other/label" elsewhere.
    Panel& load(const std::string& entry, bool as_template = false) {
        // The first '%' becomes the name and the second the text. named("title") gives a node
        // "title" whose label reads "title". This works as long as the name itself holds no '%'.
        const std::string child =
            R"({"name": "%", "components": [{"type": "Label", "text": "%"}]})";
        auto named = [&](const std::string& n) {
            std::string c = child;
            c.replace(c.find('%'), 1, n);
            c.replace(c.find('%'), 1, n);
            return c;
        };
        const std::string root =
            R"({"name": "Root", "components": [)" + entry + R"(], "children": [)" + named("title") +
            "," + named("LabelMessage") + "," + named("footer") + "," + named("body") + "]}";
        const std::string other = R"({"name": "Other", "children": [)" + named("label") + "]}";
        // As a template only Root moves to "templates"; Other stays a live node, so an absolute
        // path to it can still be resolved.
        env.load(as_template ? R"({"templates": [)" + root + R"(], "nodes": [)" + other + "]}"
                             : R"({"nodes": [)" + root + "," + other + "]}");
        Node* n = as_template ? env.scene.find_template("Root") : &env.at("Root");
        // The result is dereferenced unchecked, so the entry must load and be a Panel or a kind
        // derived from it. The reference points into this PanelScene's environment and must not be
        // used after it.
        return *n->get<Panel>();
    }
};

// Gives unbound references a printable value, so one string comparison covers both outcomes.
std::string text_of(const Ref<Label>& l) {
    return l ? l->text() : "(none)";
}

TEST(FieldTable, ReferencesBindBeforeAwakeFromTheirPathsOrTheirDefaults) {
    struct Case {
        std::string entry;
        std::string title, message, footer, body, second;
    };
    // The first row relies on the defaults alone. In the second, "/Other/label" starts at the
    // scene's roots, the plain names start at the Panel's own node, and "." is that node itself,
    // hence "Root". In the third, an empty path unbinds title although a child of that name
    // exists, and a path that finds nothing leaves message empty without an error.
    const Case cases[] = {
        {R"({"type": "Panel"})", "title", "LabelMessage", "(none)", "body", "(none)"},
        {R"({"type": "Panel", "title": "/Other/label", "message": "footer", "footer": "title",
             "body": ".", "second": "body"})",
         "label", "footer", "title", "Root", "body"},
        {R"({"type": "Panel", "title": "", "message": "nothing/here"})", "(none)", "(none)",
         "(none)", "body", "(none)"},
    };
    for (const Case& c : cases) {
        // A new scene for each row, so that only one "Root" exists when paths are resolved.
        PanelScene s;
        Panel& p = s.load(c.entry);
        EXPECT_EQ(text_of(p.title), c.title) << c.entry;
        EXPECT_EQ(text_of(p.message), c.message) << c.entry;
        EXPECT_EQ(text_of(p.footer), c.footer) << c.entry;
        EXPECT_EQ(p.body ? p.body->name() : "(none)", c.body) << c.entry;
        EXPECT_EQ(text_of(p.lines[1]), c.second) << c.entry;
        EXPECT_FALSE(p.lines[0]) << c.entry;
        // title must have been bound by the time awake ran, exactly in the rows where it binds at
        // all.
        EXPECT_EQ(p.title_bound_at_awake, c.title != "(none)") << c.entry;
    }
}

TEST(FieldTable, ValuesAreReadInTableOrderAndReportedAsDeclared) {
    PanelScene s;
    Panel& p = s.load(
        R"({"type": "Panel", "caption": "hi", "count": 7, "mode": 2, "alpha": 0.5,
            "tint": [1, 0, 0, 1], "message": "footer"})");
    EXPECT_EQ(p.caption, "hi");
    EXPECT_EQ(p.count, 7);
    EXPECT_EQ(p.mode, Mode::Blink);
    // alpha comes after tint in the table, so it refines the tint whatever the entry's order.
    EXPECT_EQ(p.tint, (Color{1, 0, 0, 0.5f}));
    nlohmann::json shown;
    p.describe(shown);
    // The comparison is exact: count, tint and the references must be absent, as they are not
    // marked shown(). The enum is reported as its number.
    EXPECT_EQ(shown, (nlohmann::json{{"caption", "hi"}, {"mode", 2}}));
    // References are reported as paths, not as the labels found: message has the entry's path,
    // title its default and footer the empty one.
    const nlohmann::json all = p.field_values();
    EXPECT_EQ(all["message"], "footer");
    EXPECT_EQ(all["title"], "title");
    EXPECT_EQ(all["footer"], "");
    EXPECT_EQ(all["count"], 7);
    // One value for each of the ten entries in Panel's table; a field added there changes this
    // number.
    EXPECT_EQ(all.size(), 10u);
}

TEST(FieldTable, BadEntriesNameTheField) {
    PanelScene s;
    struct Case {
        const char* entry;
        const char* message;
    };
    // The misspelt names and wrong types are deliberate. Each message names the component kind and
    // the field, and the last row shows that a derived kind reports under its own name.
    const Case cases[] = {
        {R"({"type": "Panel", "titel": "x"})", "Panel: unknown field 'titel'"},
        {R"({"type": "Panel", "title": 5})", "Panel: field 'title' has the wrong type"},
        {R"({"type": "Panel", "count": "many"})", "Panel: field 'count' has the wrong type"},
        {R"({"type": "Panel", "tint": [1, 2]})", "Panel: field 'tint' needs 3 to 4 numbers"},
        {R"({"type": "WidePanel", "width": "wide"})", "WidePanel: field 'width' has the wrong"},
    };
    for (const Case& c : cases) {
        // A new scene per row, while the registry is shared because loading needs the Panel kinds
        // registered there.
        Scene scene;
        const std::string text =
            std::string(R"({"nodes": [{"name": "Root", "components": [)") + c.entry + "]}]}";
        auto err = SceneLoader(s.env.registry).load_text(scene, text, "f.json");
        ASSERT_TRUE(err) << c.entry;
        EXPECT_NE(err->find(c.message), std::string::npos) << *err;
    }
}

TEST(FieldTable, CopiesOfTemplatesAndOfLiveNodesReferToTheirOwnSubtree) {
    PanelScene s;
    HeadlessEnv& env = s.env;
    // The entry is a WidePanel, which load finds through its base type Panel.
    Panel& tmpl = s.load(R"({"type": "WidePanel", "width": 4, "body": "/Other"})", true);
    EXPECT_FALSE(tmpl.title);  // templates never wake
    Node& from_template = env.scene.instantiate(tmpl.node(), nullptr);
    auto* a = from_template.get<WidePanel>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 4);
    // Compares node addresses, because the texts are the same in the template and in its copies
    // and would not show a reference into the wrong tree.
    EXPECT_EQ(&a->title->node(), from_template.find("title"));
    EXPECT_EQ(a->body.get(), env.scene.find("Other"));

    // The source is awake and its references are already bound, so copying them as they stand
    // would leave the new title pointing at the old child. References inside the subtree must move
    // to the copy.
    Node& from_live = env.scene.instantiate(from_template, nullptr);
    auto* b = from_live.get<WidePanel>();
    EXPECT_EQ(&b->title->node(), from_live.find("title"));
    EXPECT_EQ(&b->message->node(), from_live.find("LabelMessage"));
    EXPECT_EQ(b->body.get(), env.scene.find("Other"));  // outside the copy: kept
}

}  // namespace
