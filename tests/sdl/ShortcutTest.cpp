// The software renderer's shortcuts (the kept frame painted again only where quads changed,
// pre-scaled and pre-tinted sprites, turned quads blended from copies, nothing drawn under a
// screen-covering sprite) must show what drawing everything shows, frame after frame, whatever
// changes.
#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "SdlTestEnv.h"
#include "core/BBacaraGame.h"
#include "platform/Label.h"
#include "platform/ScrollView.h"
#include "platform/Sprite.h"
#include "platform/sdl/SceneRenderer.h"
#include "support/ClientScene.h"
#include "table/BRoom.h"
#include "transport/CMarshal.h"

namespace bac::platform::sdl::test {
namespace {

struct Shortcuts : WindowFixture {
    Node* road = nullptr;
    Node* back = nullptr;
    Node* table = nullptr;
    Node* chip = nullptr;
    Node* note = nullptr;
    Node* big = nullptr;
    Node* card = nullptr;
    Node* popup = nullptr;
    ScrollView* list = nullptr;

    // Under the table a lobby that the felt hides; on it a road of marks (a busy subtree), a
    // tinted translucent panel and a label.
    void build() {
        Node& lobby = env.scene.create_root("Lobby");
        lobby.add<Sprite>().set_sprite_name("panel");
        lobby.add_child("entry").add<Label>().set_text("로비");
        table = &env.scene.create_root("Table");
        back = &table->add_child("felt");
        auto& felt = back->add<Sprite>();
        felt.set_sprite_name("table_back");
        felt.set_size(1280, 720);
        // Under the panel: a chip and a label; a label drawn at 1.5 times its text's size.
        chip = &table->add_child("chip");
        chip->set_local_position({100, 150, 0});
        chip->add<Sprite>().set_sprite_name("chip1000");
        chip->get<Sprite>()->set_size(60, 60);
        note = &table->add_child("note");
        note->set_local_position({-200, 200, 0});
        note->add<Label>().set_text("베팅 1,000 BP");
        big = &table->add_child("big");
        big->set_local_position({-450, 60, 0});
        big->set_local_scale({1.5f, 1.5f, 1});
        big->add<Label>().set_text("12,345");
        Node& panel = table->add_child("panel");
        panel.set_local_position({0, 150, 0});
        auto& ps = panel.add<Sprite>();
        ps.set_sprite_name("panel");
        ps.set_size(900, 300);
        ps.set_color({0.8f, 0.9f, 1.0f, 0.6f});
        road = &table->add_child("road");
        road->set_local_position({-300, -200, 0});
        for (int i = 0; i < 120; ++i) {
            Node& cell = road->add_child(fmt::format("{:03}", i + 1));
            cell.set_local_position({float(i % 40) * 15.0f, float(i / 40) * -15.0f, 0});
            auto& s = cell.add<Sprite>();
            s.set_sprite_name(fmt::format("바카라_게임룸데이타01_{:03}", 51 + i % 3 * 18));
            s.set_size(14, 14);
        }
        road->add_child("caption").add<Label>().set_text("빅로드");
        card = &table->add_child("card");
        card->set_local_position({450, -80, 0});
        card->add<Sprite>().set_sprite_name("spadeA");
        // A list clipped to its area, half of its entries out of view.
        Node& view = table->add_child("list");
        view.set_local_position({380, -260, 0});
        list = &view.add<ScrollView>();
        list->set_size(220, 90);
        for (int i = 0; i < 6; ++i) {
            Node& line = view.add_child(fmt::format("line{}", i));
            line.set_local_position({0, 30.0f - float(i) * 30, 0});
            line.add<Label>().set_text(fmt::format("{}번 {:L}", i + 1, 5000 * (i + 1)));
        }
        popup = &table->add_child("popup");
        popup->add<Sprite>().set_sprite_name("panel");
        popup->get<Sprite>()->set_size(420, 220);
        popup->add_child("text").add<Label>().set_text("베팅 시간이 끝났습니다");
        popup->set_active(false);
        window->sprites().register_sizes(env.scene);
    }

    SDL_Surface* frame(bool shortcuts) {
        window->renderer().set_shortcuts(shortcuts);
        return grab(shortcuts ? "fast" : "plain");
    }
};

Uint32 at(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
}

// Pixels of two frames whose channels differ by more than `slack` levels.
int differing(SDL_Surface* a, SDL_Surface* b, int slack) {
    int n = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            const Uint32 p = at(a, x, y), q = at(b, x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > slack) {
                    ++n;
                    break;
                }
        }
    return n;
}

TEST_F(Shortcuts, EveryChangeShowsInTheNextFrameAsDrawingEverythingShowsIt) {
    build();
    ASSERT_TRUE(window->renderer().shortcuts()) << "the test window draws in software";
    Sprite& mark = *road->find("037")->get<Sprite>();
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"a mark's sprite", [&] { mark.set_sprite_name("바카라_게임룸데이타01_087"); }},
        {"a mark's colour",
         [&] {
             mark.set_color({1, 0.2f, 0.2f, 1});
         }},
        {"a mark's alpha",
         [&] {
             mark.set_color({1, 0.2f, 0.2f, 0.4f});
         }},
        {"a mark hidden", [&] { road->find("038")->set_active(false); }},
        {"a mark moved",
         [&] {
             road->find("039")->set_local_position({300, 40, 0});
         }},
        {"the road's label", [&] { road->find("caption")->get<Label>()->set_text("6매"); }},
        {"the felt under it",
         [&] {
             back->get<Sprite>()->set_color({0.6f, 0.6f, 0.6f, 1});
         }},
        {"the road moved",
         [&] {
             road->set_local_position({-280, -190, 0});
         }},
        {"a chip under the translucent panel",
         [&] {
             chip->set_local_position({160, 170, 0});
         }},
        {"a label's text only", [&] { note->get<Label>()->set_text("베팅 5,000 BP"); }},
        {"a scaled label's text", [&] { big->get<Label>()->set_text("12,845"); }},
        {"the chip out of the screen",
         [&] {
             chip->set_local_position({2000, 170, 0});
         }},
        {"the chip back",
         [&] {
             chip->set_local_position({100, 150, 0});
         }},
        {"a pop-up opened", [&] { popup->set_active(true); }},
        {"the pop-up closed", [&] { popup->set_active(false); }},
        {"a card half turned",
         [&] {
             card->set_local_rotation({0, 60, 0});
         }},
        {"a card rotated",
         [&] {
             card->set_local_rotation({0, 0, 25});
         }},
        {"the list scrolled",
         [&] {
             list->set_offset({0, 40, 0});
         }},
        {"the chip raised over the panel",
         [&] {
             chip->set_parent(nullptr);
             chip->set_parent(table);
         }},
        // Stretched and turned quads sample by where a clip starts: a small change over a
        // corner of each must not cut them.
        {"the chip over the scaled label's corner",
         [&] {
             chip->set_local_position({-400, 40, 0});
         }},
        {"the chip over the rotated card's corner",
         [&] {
             chip->set_local_position({500, -20, 0});
         }},
        {"the felt gone", [&] { back->set_active(false); }},
        {"a label's text with nothing under it",
         [&] { note->get<Label>()->set_text("베팅 7,500 BP"); }},
    };
    SDL_Surface* last = frame(false);
    ASSERT_TRUE(last);
    for (const Change& c : changes) {
        c.apply();
        SDL_Surface* plain = frame(false);
        // Twice: the first frame after a change draws and keeps, the second copies back.
        SDL_Surface* fresh = frame(true);
        SDL_Surface* kept = frame(true);
        ASSERT_TRUE(plain && fresh && kept);
        EXPECT_EQ(window->renderer().pixels_redrawn(), 0) << c.what << ": nothing changed since";
        // A tint baked into a big translucent sprite blends by the blitter's fast loop, which
        // rounds up to two levels apart from its tinting loop; a stale picture is far more.
        EXPECT_EQ(differing(plain, fresh, 2), 0) << c.what;
        EXPECT_EQ(differing(plain, kept, 2), 0) << c.what;
        if (std::string(c.what) != "nothing") {
            EXPECT_GT(differing(last, plain, 1), 0) << c.what << " shows";
        }
        for (SDL_Surface* s : {last, fresh, kept})
            SDL_FreeSurface(s);
        last = plain;
    }
    SDL_FreeSurface(last);
}

// In a window half as big again the kept frame is stretched to it whole: after every change
// the window shows the frame that drawing everything at 1280 x 720 gives, stretched.
TEST_F(Shortcuts, AScaledWindowShowsTheWholeFrameStretched) {
    window.reset();
    std::string error;
    window = Window::open(
        env.scene, WindowOptions{.width = 1920, .height = 1080, .software = true, .hidden = true},
        error);
    ASSERT_TRUE(window) << error;
    build();
    const std::function<void()> changes[] = {
        [] {},
        [&] {
            chip->set_local_position({300, 100, 0});
        },
        [&] { note->get<Label>()->set_text("베팅 9,000 BP"); },
        [&] { popup->set_active(true); },
    };
    for (const auto& change : changes) {
        change();
        window->render();
        SDL_Surface* shown = window->read_shown();
        SDL_Surface* plain = frame(false);
        window->renderer().set_shortcuts(true);
        ASSERT_TRUE(shown && plain);
        ASSERT_EQ(shown->w, 1920);
        SDL_Surface* stretched =
            SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_EQ(SDL_SoftStretchLinear(plain, nullptr, stretched, nullptr), 0);
        EXPECT_EQ(differing(shown, stretched, 2), 0);
        for (SDL_Surface* s : {shown, plain, stretched})
            SDL_FreeSurface(s);
    }
}

// The client's table screen through a round, drawn every frame as the window draws it: the
// countdown and the stakes flying in under the scoreboard panel and its dimmer, then, the panel
// closed, the deal with its cards turning.
struct RoundShortcuts : Shortcuts {
    core::BBacaraGame* game = nullptr;

    void SetUp() override {
        bac::test::load_client_scene(env);
        game = core::BBacaraGame::Inst(env.scene);
        // Chips land with a random spread. Where two translucent chips overlap, a pixel of the
        // two paths may round 3 levels apart; the environment's fixed seed keeps the run the
        // same every time.
        Shortcuts::SetUp();
        window->renderer().set_stacking(
            {bac::app::kClientStacking.begin(), bac::app::kClientStacking.end()});
        env.step(1.0 / 60);
        serve(bac::test::seated(2));
        env.at("PanelLoginPage").set_active(false);
        PTGAME_HISTORY h;
        h.byTableNo = 2;
        const char board[] = "1|9|9|5|12|1|1|9|2|10|9|9|1|5|1|9|3|7|11|1|";
        std::copy(board, board + sizeof(board) - 1, h.szScoreBoard.begin());
        serve(h);
        BRoom::Find(env.scene)->InClickScoor(nullptr);
    }
    template <Record T>
    void serve(const T& rec) {
        game->ReceiveChannelPacket(CMarshal::getByteFromObject(rec));
    }
};

TEST_F(RoundShortcuts, EveryFrameOfARoundShowsAsDrawingEverythingShowsIt) {
    SDL_Surface* last = nullptr;
    int moved = 0;
    std::int64_t staked = 0;
    for (int f = 0; f < 540; ++f) {
        if (f == 0) {
            PTGAME_PLAY_BET_START start;
            start.byTableNo = 2;
            start.sRemainTime = 4000;
            serve(start);
        } else if (f < 240 && f % 30 == 0) {
            PTGAME_BET_RESULT bet;
            bet.byTableNo = 2;
            bet.nResult = 1;
            bet.nPoint = 100000 - (staked += 1500);
            bet.nBetData = {0, 0, 0, 1500, 0};
            bet.nMyTotBetData = {0, 0, 0, staked, 0};
            serve(bet);
        } else if (f == 240) {
            env.at("PanelRoom/m_PanelScoor").set_active(false);
            PTGAME_PLAY_BET_END end;
            end.byTableNo = 2;
            serve(end);
        } else if (f == 250) {
            PTGAME_PLAY_START play;
            play.byTableNo = 2;
            play.sRemainCard = 300;
            play.cardInfo = {0x41, 0x13, 0x22, 0x33, 0x43, 0x52};
            play.byCutCard_seq = 5;
            serve(play);
        }
        env.step(1.0 / 60);
        window->render();
        // Mid-flight, mid-turn and in between.
        if (f % 36 != 10)
            continue;
        SDL_Surface* plain = frame(false);
        SDL_Surface* fast = frame(true);
        ASSERT_TRUE(plain && fast);
        EXPECT_EQ(differing(plain, fast, 2), 0) << "frame " << f;
        if (last && differing(last, plain, 1) > 0)
            ++moved;
        SDL_FreeSurface(last);
        SDL_FreeSurface(fast);
        last = plain;
    }
    SDL_FreeSurface(last);
    EXPECT_GT(moved, 10) << "the round moves on screen";
}

}  // namespace
}  // namespace bac::platform::sdl::test
