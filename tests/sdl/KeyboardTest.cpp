// The window's keys at the table, through the input router: each key touches its control, a
// covered, hidden or disabled control takes none, F1 lists the keys.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SdlTestEnv.h"
#include "app/KeyboardPlay.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/Toggle.h"
#include "platform/UIButtonDelegate.h"
#include "platform/sdl/InputRouter.h"
#include "support/ClientScene.h"

namespace bac::platform::sdl::test {
namespace {

struct Keyboard : WindowFixture {
    std::vector<std::string> touched;

    void SetUp() override {
        bac::test::load_client_scene(env);
        WindowFixture::SetUp();
        env.step(1.0 / 60);
        window->input().on_key = [this](std::string_view key) { app::play_key(env.scene, key); };
        env.at("PanelRoom").set_active(true);
        env.at("PanelRoom/m_BetZoneObj").set_active(true);
        // The bet spots and buttons tell which was touched instead of betting.
        for (const char* path :
             {"PanelRoom/m_BetZoneObj/delPlayer", "PanelRoom/m_BetZoneObj/delBanker",
              "PanelRoom/m_BetZoneObj/delTie", "PanelRoom/m_BetZoneObj/delPPare",
              "PanelRoom/m_BetZoneObj/delBPare", "PanelRoom/delRebet", "PanelRoom/delDouble",
              "PanelRoom/derUndo", "PanelRoom/delClear"}) {
            Node& n = env.at(path);
            set_enabled(n, true);
            n.get<UIButtonDelegate>()->SetInputDelegate(
                [this](Node* b) { touched.push_back(b->name()); });
        }
    }
    static void set_enabled(Node& n, bool on) {
        if (auto* b = n.get<Button>())
            b->set_enabled(on);
    }
    void press(SDL_Keycode k) { window->input().key(k); }
    bool shown(const char* path) { return env.at(path).active_in_hierarchy(); }
    std::string text_of_keys() {
        return env.at("PanelRoom/PanelKeys/labelKeys").get<Label>()->text();
    }
};

TEST_F(Keyboard, EachKeyTouchesItsControl) {
    struct Case {
        SDL_Keycode key;
        const char* node;
    };
    const Case bets[] = {{SDLK_p, "delPlayer"},
                         {SDLK_b, "delBanker"},
                         {SDLK_t, "delTie"},
                         {SDLK_LEFTBRACKET, "delPPare"},
                         {SDLK_RIGHTBRACKET, "delBPare"},
                         {SDLK_r, "delRebet"},
                         {SDLK_d, "delDouble"},
                         {SDLK_u, "derUndo"},
                         {SDLK_c, "delClear"}};
    for (const Case& c : bets) {
        touched.clear();
        press(c.key);
        EXPECT_EQ(touched, std::vector<std::string>{c.node}) << SDL_GetKeyName(c.key);
    }
    // the digits, on the keyboard's row or the keypad, pick the chips (the 100 chip waits for
    // a table that allows it)
    const SDL_Keycode chips[] = {SDLK_2, SDLK_KP_3, SDLK_4, SDLK_5};
    for (int i = 0; i < 4; ++i) {
        const std::string chip = "PanelRoom/delChip" + std::to_string(i + 2);
        press(chips[i]);
        EXPECT_TRUE(env.at(chip.c_str()).get<Toggle>()->is_on()) << chip;
    }
    // S opens the scoreboard and H the history; while one is open the table takes no key, nor
    // does the other panel, and its own key closes it
    const std::pair<SDL_Keycode, const char*> panels[] = {{SDLK_s, "PanelRoom/m_PanelScoor"},
                                                          {SDLK_h, "PanelRoom/m_PanelHistory"}};
    for (const auto& [key, panel] : panels) {
        press(key);
        ASSERT_TRUE(shown(panel)) << panel;
        touched.clear();
        press(SDLK_p);
        EXPECT_TRUE(touched.empty()) << panel;
        for (const auto& [other_key, other] : panels)
            if (other_key != key) {
                press(other_key);
                EXPECT_FALSE(shown(other)) << panel;
            }
        press(key);
        EXPECT_FALSE(shown(panel)) << panel;
    }
}

TEST_F(Keyboard, CoveredHiddenOrDisabledControlsTakeNoKey) {
    set_enabled(env.at("PanelRoom/delRebet"), false);
    press(SDLK_r);
    // a modal panel over the table (the settings) covers it
    env.at("PanelSet").set_active(true);
    press(SDLK_p);
    env.at("PanelSet").set_active(false);
    // the spots are hidden once betting is over
    env.at("PanelRoom/m_BetZoneObj").set_active(false);
    press(SDLK_b);
    // keys that stand for nothing
    press(SDLK_x);
    press(SDLK_F2);
    EXPECT_TRUE(touched.empty());
    env.at("PanelRoom/m_BetZoneObj").set_active(true);
    press(SDLK_b);
    EXPECT_EQ(touched, std::vector<std::string>{"delBanker"});
}

TEST_F(Keyboard, F1ShowsTheKeysAndHidesThemAgain) {
    press(SDLK_F1);
    ASSERT_TRUE(shown("PanelRoom/PanelKeys"));
    EXPECT_NE(text_of_keys().find("P   bet on Player"), std::string::npos);
    const std::string text = env.at("PanelRoom/PanelKeys/labelKeys").get<Label>()->text();
    for (const app::KeyBinding& k : app::table_keys()) {
        EXPECT_NE(text.find("   " + std::string(k.what) + "\n"), std::string::npos) << k.key;
    }
    press(SDLK_F1);
    EXPECT_FALSE(shown("PanelRoom/PanelKeys"));
    // away from the table F1 does nothing
    env.at("PanelRoom").set_active(false);
    press(SDLK_F1);
    EXPECT_FALSE(env.at("PanelRoom/PanelKeys").active_self());
}

}  // namespace
}  // namespace bac::platform::sdl::test
