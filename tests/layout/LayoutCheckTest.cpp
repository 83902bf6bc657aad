// The client's screens through a whole session keep the rules of a finished screen; a layout
// that breaks a rule is caught. With BAC_LAYOUT_SHOTS set to a folder, each state is also
// saved there as "NN-<state>.png" to look at.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "LayoutCheck.h"
#include "LayoutClient.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "platform/Sprite.h"

namespace bac::test::layout {
namespace {

std::string lines(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& l : v)
        out += "\n  " + l;
    return out;
}

TEST(Layout, EveryStateOfASessionKeepsTheRules) {
    LayoutClient c;
    const char* shots = std::getenv("BAC_LAYOUT_SHOTS");
    if (shots)
        std::filesystem::create_directories(shots);
    int n = 0;
    for (const ClientState& state : client_states()) {
        SCOPED_TRACE(state.name);
        state.enter(c);
        c.draw();
        const auto problems = check_frame(c.frame(), state.modal);
        EXPECT_TRUE(problems.empty()) << state.name << ":" << lines(problems);
        if (shots) {
            std::string error;
            const auto file =
                std::filesystem::path(shots) / fmt::format("{:02}-{}.png", ++n, state.name);
            EXPECT_TRUE(c.save(file.string(), error)) << error;
        }
    }
}

// Each rule, broken on purpose in the state where it matters, is reported; undone, the state
// passes again.
TEST(Layout, ABrokenLayoutBreaksItsRule) {
    LayoutClient c;
    auto at = [&](const char* path) -> platform::Node& { return c.env.at(path); };
    // Moves a node to where another is; the undo moves it back.
    auto move_onto = [&](const char* path, const char* onto) {
        platform::Node& n = at(path);
        const platform::Vec3 was = n.local_position();
        n.set_world_position(at(onto).world_position());
        return std::function<void()>([&n, was] { n.set_local_position(was); });
    };
    struct Case {
        const char* state;
        const char* why;
        std::function<std::function<void()>()> apply;  // gives the undo
        const char* modal;
        const char* expected;  // a part of one of the lines
    };
    const Case cases[] = {
        {"login", "a text moved onto a button",
         [&] { return move_onto("PanelLoginPage/m_label", "PanelLoginPage/delBtnLogin"); }, "",
         "overlaps control PanelLoginPage/delBtnLogin"},
        {"login", "two texts on one place",
         [&] { return move_onto("PanelLoginPage/LabelGame", "PanelLoginPage/m_label"); }, "",
         "text PanelLoginPage/LabelGame \"BACCARAT\" overlaps text PanelLoginPage/m_label"},
        {"login", "a text too long for its box",
         [&] {
             auto* l = at("PanelLoginPage/m_label").get<platform::Label>();
             const std::string was = l->text();
             l->set_text("ver.27 built on the night of the twenty-fourth of December");
             return std::function<void()>([l, was] { l->set_text(was); });
         },
         "", "PanelLoginPage/m_label \"ver.27 built on the night of the twenty-...\" is cut short"},
        {"popup-ok-long", "a pop-up that is not the one on top", [] { return [] {}; },
         "PanelPopupM/Disconnect", "the modal panel on top is PanelPopupM/PopupOK"},
        {"lobby", "no modal panel where one should be open", [] { return [] {}; }, "PanelSet",
         "PanelSet is not an open modal panel"},
        {"table-betting", "a spot's name where its chips land",
         [&] {
             return move_onto("PanelRoom/spots/player/name", "PanelRoom/m_BetZoneObj/delPlayer");
         },
         "",
         "text PanelRoom/spots/player/name \"PLAYER\" is covered by picture "
         "PanelRoom/chipAniManager/parent/Chip(Clone)/sprite"},
        {"scoreboard", "marks larger than their cells",
         [&] {
             auto* cell =
                 at("PanelRoom/m_PanelScoor/m_ChanaRoad/gTable/001/mark").get<platform::Sprite>();
             cell->set_size(24, 24);
             return std::function<void()>([cell] { cell->set_size(11, 11); });
         },
         "PanelRoom/m_PanelScoor", "runs into the next cell of its grid"},
    };
    for (const ClientState& state : client_states()) {
        state.enter(c);
        for (const Case& k : cases) {
            if (k.state != state.name)
                continue;
            SCOPED_TRACE(k.why);
            const auto undo = k.apply();
            c.draw();
            const auto problems = check_frame(c.frame(), k.modal);
            EXPECT_NE(lines(problems).find(k.expected), std::string::npos) << lines(problems);
            undo();
            c.draw();
            EXPECT_EQ(lines(check_frame(c.frame(), state.modal)), "") << "undone";
        }
    }
    // A tap that the dimmer of a modal panel lets through to the screen beneath.
    c.draw();
    Frame leaky = c.frame();
    leaky.taker = [&](float, float) -> const platform::Node* { return &at("PanelLoginPage"); };
    EXPECT_NE(lines(check_frame(leaky, "PanelPopupM/Disconnect")).find("beneath the modal panel"),
              std::string::npos);
}

}  // namespace
}  // namespace bac::test::layout
