/*
 * Drives the window's input router with taps, drags, keys and text and checks which node of the
 * scene answers. A test builds its nodes, calls frame() to step and render them, then sends input
 * at screen positions and compares the clicks recorded by the buttons; changes to the scene are
 * followed by another frame() before the next tap. The scene's origin lies at screen (640, 360)
 * and its y axis points up while the screen's points down, so a node at (0, 200) is tapped at
 * (640, 160).
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SdlTestEnv.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Modal.h"
#include "platform/ScrollView.h"
#include "platform/Slider.h"
#include "platform/Sprite.h"
#include "platform/TextInput.h"
#include "platform/Toggle.h"
#include "platform/UIButtonDelegate.h"
#include "platform/sdl/InputRouter.h"
#include "platform/sdl/SceneRenderer.h"

namespace bac::platform::sdl::test {
namespace {

// Hears the scene's messages by name, as the panels that answer the back key do.
class MessageLog : public Cloneable<MessageLog, Component> {
  public:
    static constexpr const char* kType = "MessageLog";
    std::vector<std::string> names;
    void receive_message(std::string_view name, const std::any*) override {
        // Stores a copy, since the view need not stay valid after the call.
        names.emplace_back(name);
    }
};

struct Input : WindowFixture {
    // Node names in the order they were clicked. Most tests let the list grow, so a later
    // expectation repeats the earlier clicks.
    std::vector<std::string> clicks;

    // Makes a root when parent is null, a child otherwise. The sprite gives the button its area,
    // 200 by 60 centred on the position: at the origin it covers x 540 to 740 and y 330 to 390 on
    // the screen.
    Node& button(Node* parent, const std::string& name, Vec3 at, bool enabled = true) {
        Node& n = parent ? parent->add_child(name) : env.scene.create_root(name);
        n.set_local_position(at);
        auto& s = n.add<Sprite>();
        s.set_sprite_name("btn");
        s.set_size(200, 60);
        n.add<Button>().set_enabled(enabled);
        n.add<UIButtonDelegate>().SetInputDelegate(
            [this](Node* b) { clicks.push_back(b->name()); });
        return n;
    }
    void frame() {
        env.step(0.02);
        window->render();
    }
    void tap(float x, float y) {
        window->input().pointer_down(x, y);
        window->input().pointer_up(x, y, 1);
    }
};

TEST_F(Input, ATapGoesToTheTopmostActiveEnabledButtonOnly) {
    button(nullptr, "Under", {0, 0, 0});
    // Moved right by 50, it covers x 590 to 790, so 640 lies in both buttons and 560 in "Under"
    // alone.
    Node& over = button(nullptr, "Over", {50, 0, 0});
    frame();
    tap(640, 360);  // both cover the middle; "Over" is drawn later
    tap(560, 360);  // only "Under" is there
    tap(100, 100);  // nothing
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Under"}));

    // A disabled button does not swallow the tap; the one beneath gets it.
    over.get<Button>()->set_enabled(false);
    frame();
    tap(640, 360);
    over.set_active(false);
    // Enabled again, so that being inactive is the one reason left for "Over" to miss the next
    // tap.
    over.get<Button>()->set_enabled(true);
    frame();
    tap(640, 360);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Under", "Under", "Under"}));
}

TEST_F(Input, ReleasingAwayFromTheButtonOrDraggingAScrollViewIsNoClick) {
    Node& view = env.scene.create_root("List");
    view.add<ScrollView>().set_size(600, 400);
    button(&view, "Entry", {0, 0, 0});
    frame();

    // The press is on the entry and the release far outside it. No move is sent in between, so the
    // list must not scroll either; the exact offset checked further down would show it.
    window->input().pointer_down(640, 360);
    window->input().pointer_up(1000, 700, 1);
    EXPECT_TRUE(clicks.empty());

    // The entry follows the drag up to y 300, so the pointer is released over it again. That it
    // still gets no click is due to the drag, not to the place of the release.
    window->input().pointer_down(640, 360);
    window->input().pointer_move(640, 330);
    window->input().pointer_move(640, 300);
    window->input().pointer_up(640, 300, 1);
    EXPECT_TRUE(clicks.empty());
    // Dragging up by 60 screen pixels scrolls the content up by 60.
    EXPECT_EQ(view.get<ScrollView>()->offset(), (Vec3{0, 60, 0}));

    frame();
    // The entry's old area began at y 330, so a click at 300 can only come from its new place.
    tap(640, 300);  // the entry moved with the content
    EXPECT_EQ(clicks, (std::vector<std::string>{"Entry"}));
}

TEST_F(Input, TogglesSlidersAndTextInputsTakeThePointerAndTheKeyboard) {
    Node& t = env.scene.create_root("Sound");
    t.set_local_position({-300, 0, 0});
    auto& toggle = t.add<Toggle>();
    Node& s = env.scene.create_root("Volume");
    s.set_local_position({0, 200, 0});
    auto& slider = s.add<Slider>();
    Node& i = env.scene.create_root("Amount");
    i.set_local_position({0, -200, 0});
    auto& input = i.add<TextInput>();
    frame();

    tap(340, 360);
    EXPECT_TRUE(toggle.is_on());
    // The bar is 300 wide around x = 640: a press at three quarters sets 0.75.
    window->input().pointer_down(640 + 75, 160);
    // The bar runs from x 490 to 790, and the press at 715 gives (715 - 490) / 300 = 0.75.
    EXPECT_NEAR(slider.value(), 0.75f, 0.01f);
    // While the pointer is held, a move sets the value too: x 490 is the bar's left end, so 0.
    window->input().pointer_move(640 - 150, 160);
    window->input().pointer_up(640 - 150, 160, 1);
    EXPECT_NEAR(slider.value(), 0.0f, 0.01f);

    // Text typed without a focus is dropped, not kept for the next input: "lost" must be missing
    // from the text checked below.
    window->input().type_text("lost");  // no input has the focus yet
    tap(640, 560);
    EXPECT_EQ(window->renderer().focus(), &input);
    window->input().type_text("1,000 ");
    window->input().type_text("원");
    window->input().key(SDLK_BACKSPACE);  // takes the whole Hangul syllable
    // Takes the space after "1,000". Had the first backspace removed one byte instead of the
    // three-byte syllable, this one would still be inside it.
    window->input().key(SDLK_BACKSPACE);
    EXPECT_EQ(input.text(), "1,000");
    tap(100, 700);  // a tap elsewhere drops the focus
    window->input().type_text("x");
    EXPECT_EQ(input.text(), "1,000");
}

TEST_F(Input, BackKeysAndFocusChangesReachTheirHandlers) {
    int backs = 0;
    std::vector<bool> focus;
    window->on_back() = [&] { ++backs; };
    window->on_focus() = [&](bool f) { focus.push_back(f); };
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    // Escape and Android's back key count as back and the letter does not, hence two calls for
    // three keys.
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_a}) {
        e.key.keysym.sym = k;
        window->input().handle(e);
    }
    // SDL_Event is a union, so it is zeroed again before the window fields are set; otherwise they
    // would overlap what the key event left there.
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    for (auto w : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        e.window.event = static_cast<Uint8>(w);
        window->input().handle(e);
    }
    EXPECT_EQ(backs, 2);
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
}

TEST_F(Input, AStackedRootLiesOverLaterRootsAndTakesTheirTaps) {
    // Loaded first, as the login page is, yet stacked over the lobby made after it.
    button(nullptr, "PanelLoginPage", {0, 0, 0});
    // Lies exactly over the login page. Without a stacking order the later root is on top and
    // takes the first tap.
    button(nullptr, "LobbyList", {0, 0, 0});
    frame();
    tap(640, 360);
    // The list runs from bottom to top: the root named last lies highest, so the second tap goes
    // to the login page.
    window->renderer().set_stacking({"LobbyList", "PanelLoginPage"});
    frame();
    tap(640, 360);
    EXPECT_EQ(clicks, (std::vector<std::string>{"LobbyList", "PanelLoginPage"}));
}

TEST_F(Input, OpenModalPanelsLieOverEverythingAndTakeEveryTapBeneathTheTopOne) {
    // The panels come first in the tree, which alone would put them under the screen.
    Node& panels = env.scene.create_root("Panels");
    Node& dialog = panels.add_child("Dialog");
    dialog.add<Modal>();
    dialog.set_active(false);
    button(&dialog, "Ok", {0, -100, 0});
    Node& top = panels.add_child("Top");
    top.add<Modal>();
    top.set_active(false);
    button(&top, "TopOk", {300, 200, 0});
    Node& screen = env.scene.create_root("Screen");
    // "Under" sits where neither panel has a button, and "UnderOk" right behind the dialog's "Ok",
    // so the taps tell a blocked press from one that a panel's own button takes.
    button(&screen, "Under", {0, 0, 0});
    button(&screen, "UnderOk", {0, -100, 0});
    Node& list = screen.add_child("List");
    list.set_local_position({-400, 0, 0});
    auto& view = list.add<ScrollView>();
    view.set_size(300, 300);
    struct Case {
        bool dialog, top;
        float x, y;
        const char* click;  // nullptr: none
    };
    // With just the dialog open, the middle gives nothing and y 460 gives "Ok". With both open,
    // "Top" is the later child and lies above, so the same tap at 460 no longer reaches "Ok",
    // although "Top" has no button there.
    const Case cases[] = {
        {false, false, 640, 360, "Under"}, {false, false, 640, 460, "UnderOk"},
        {true, false, 640, 360, nullptr},  {true, false, 640, 460, "Ok"},
        {true, true, 640, 460, nullptr},   {true, true, 940, 160, "TopOk"},
        {false, true, 640, 360, nullptr},
    };
    for (const Case& c : cases) {
        dialog.set_active(c.dialog);
        top.set_active(c.top);
        clicks.clear();
        frame();
        tap(c.x, c.y);
        EXPECT_EQ(clicks, c.click ? std::vector<std::string>{c.click} : std::vector<std::string>{})
            << c.dialog << c.top << " at " << c.x << ", " << c.y;
    }
    // A drag beneath an open panel scrolls nothing.
    window->input().pointer_down(240, 360);
    // The last case left "Top" open. The list covers x 90 to 390 and y 210 to 510, so without the
    // panel this drag would scroll it by 60.
    window->input().pointer_move(240, 300);
    window->input().pointer_up(240, 300, 1);
    EXPECT_EQ(view.offset().y, 0);
}

TEST_F(Input, EscapeSendsTheSameBackKeyMessageAsTheControlChannelToEveryRoot) {
    // One listener sits on a root and the other on a child of a second root, so the message must
    // reach all roots and go down into their children, once each.
    auto& first = env.scene.create_root("LobbyList").add<MessageLog>();
    auto& deep = env.scene.create_root("PanelRoom").add_child("roomTop").add<MessageLog>();
    frame();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    window->input().handle(e);
    EXPECT_EQ(first.names, (std::vector<std::string>{"OnBackKey"}));
    EXPECT_EQ(deep.names, (std::vector<std::string>{"OnBackKey"}));
}

}  // namespace
}  // namespace bac::platform::sdl::test
