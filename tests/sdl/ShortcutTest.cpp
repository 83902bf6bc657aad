// The software renderer's shortcuts (pre-scaled and pre-tinted sprites, nothing drawn under a
// screen-covering sprite, kept pixels of busy subtrees) must show what drawing everything shows,
// frame after frame, whatever changes.
#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "SdlTestEnv.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/sdl/SceneRenderer.h"

namespace bac::platform::sdl::test {
namespace {

struct Shortcuts : WindowFixture {
    Node* road = nullptr;
    Node* back = nullptr;

    // Under the table a lobby that the felt hides; on it a road of marks (a busy subtree), a
    // tinted translucent panel and a label.
    void build() {
        Node& lobby = env.scene.create_root("Lobby");
        lobby.add<Sprite>().set_sprite_name("panel");
        lobby.add_child("entry").add<Label>().set_text("로비");
        Node& table = env.scene.create_root("Table");
        back = &table.add_child("felt");
        auto& felt = back->add<Sprite>();
        felt.set_sprite_name("table_back");
        felt.set_size(1280, 720);
        Node& panel = table.add_child("panel");
        panel.set_local_position({0, 150, 0});
        auto& ps = panel.add<Sprite>();
        ps.set_sprite_name("panel");
        ps.set_size(900, 300);
        ps.set_color({0.8f, 0.9f, 1.0f, 0.6f});
        road = &table.add_child("road");
        road->set_local_position({-300, -200, 0});
        for (int i = 0; i < 120; ++i) {
            Node& cell = road->add_child(fmt::format("{:03}", i + 1));
            cell.set_local_position({float(i % 40) * 15.0f, float(i / 40) * -15.0f, 0});
            auto& s = cell.add<Sprite>();
            s.set_sprite_name(fmt::format("바카라_게임룸데이타01_{:03}", 51 + i % 3 * 18));
            s.set_size(14, 14);
        }
        road->add_child("caption").add<Label>().set_text("빅로드");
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
        {"the felt gone", [&] { back->set_active(false); }},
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

}  // namespace
}  // namespace bac::platform::sdl::test
