// What a person sees of betting at the window: the chips of an accepted stake on the position
// they were bet on, each drawn in its value's colour, the win amount and the winners list.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <stdexcept>

#include "../sdl/SdlTestEnv.h"
#include "core/BBacaraGame.h"
#include "platform/Toggle.h"
#include "platform/sdl/SceneRenderer.h"
#include "support/ClientScene.h"
#include "table/BRoom.h"
#include "transport/CMarshal.h"

namespace bac::platform::sdl::test {
namespace {

struct TableDraw : WindowFixture {
    core::BBacaraGame* game = nullptr;
    BRoom* room = nullptr;

    void SetUp() override {
        bac::test::load_client_scene(env);
        game = core::BBacaraGame::Inst(env.scene);
        room = BRoom::Find(env.scene);
        // Chips land with a random spread; the environment's fixed seed keeps the 1,000 chip
        // from covering the 5,000 chip that the test looks for.
        WindowFixture::SetUp();
        env.step(1.0 / 60);
        serve(bac::test::seated(2));
        env.at("PanelLoginPage").set_active(false);
    }
    template <Record T>
    void serve(const T& rec) {
        game->ReceiveChannelPacket(CMarshal::getByteFromObject(rec));
        env.step(1.0 / 60);
    }
    // A box of the screen around a node of the scene.
    SDL_Rect around(const std::string& path, int half_w, int half_h) {
        const SDL_FPoint c = SceneRenderer::to_screen(env.at(path).world_position());
        return {int(c.x) - half_w, int(c.y) - half_h, 2 * half_w, 2 * half_h};
    }
};

Uint32 pixel(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
}

// Pixels of a box within a few steps of a colour.
int near_colour(SDL_Surface* s, SDL_Rect r, int red, int green, int blue) {
    int n = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, s->h); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, s->w); ++x) {
            const Uint32 p = pixel(s, x, y);
            n += std::abs(int((p >> 16) & 0xFF) - red) < 8 &&
                 std::abs(int((p >> 8) & 0xFF) - green) < 8 && std::abs(int(p & 0xFF) - blue) < 8;
        }
    return n;
}

// Pixels of a box that differ between two frames.
int changed(SDL_Surface* a, SDL_Surface* b, SDL_Rect r) {
    int n = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, a->h); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, a->w); ++x)
            n += pixel(a, x, y) != pixel(b, x, y);
    return n;
}

TEST_F(TableDraw, AcceptedStakeLandsAsChipsOfItsValuesOnItsPosition) {
    const SDL_Rect banker = around("PanelRoom/m_BetZoneObj/delBanker", 90, 80);
    const SDL_Rect player = around("PanelRoom/m_BetZoneObj/delPlayer", 90, 80);
    // The 5,000 and 1,000 chips' colours; the buttons and the felt have neither.
    SDL_Surface* before = grab("before");
    ASSERT_TRUE(before);
    EXPECT_LT(near_colour(before, banker, 30, 150, 70), 20);

    PTGAME_BET_RESULT bet;
    bet.byTableNo = 2;
    bet.nResult = 1;
    bet.nPoint = 1000;
    bet.nBetData = {0, 0, 0, 16550, 0};
    bet.nMyTotBetData = bet.nBetData;
    serve(bet);
    env.run_for(0.6);  // the flight is 0.3 s
    SDL_Surface* after = grab("after");
    ASSERT_TRUE(after);
    EXPECT_GT(near_colour(after, banker, 30, 150, 70), 100) << "the 5,000 chip";
    EXPECT_GT(near_colour(after, banker, 30, 110, 200), 100) << "the 1,000 chip";
    EXPECT_LT(changed(before, after, player), 50) << "nothing lands on Player";

    PTGAME_PLAY_FINAL_BETRESULT result;
    result.byTableNo = 2;
    result.nAlterPoint = 32272;  // the 16,550 on Banker back with 0.95:1
    result.nPoint = 33272;
    serve(result);
    SDL_Surface* win = grab("win");
    ASSERT_TRUE(win);
    EXPECT_GT(changed(after, win, around("PanelRoom/LabelResultMoney/labelWin", 100, 20)), 100)
        << "the win amount is drawn";

    PTGAME_ROUND_WIN winners;
    winners.byTableNo = 2;
    winners.byWinnerCount = 2;
    winners.nTotalWinProfit = 20000;
    winners.byListCount = 2;
    winners.winners[0].nProfit = 12500;
    winners.winners[1].nProfit = 7500;
    serve(winners);
    SDL_Surface* no_list = grab("no_list");
    room->ShowSucessUserList();
    env.step(1.0 / 60);
    SDL_Surface* list = grab("list");
    ASSERT_TRUE(no_list && list);
    EXPECT_GT(changed(no_list, list, around("PanelRoom/m_ResultUserList/textList", 150, 60)), 200)
        << "the winners' lines are drawn";
    for (SDL_Surface* s : {before, after, win, no_list, list})
        SDL_FreeSurface(s);
}

// Mean brightness of a box of the screen, 0 to 255.
double brightness(SDL_Surface* s, SDL_Rect r) {
    double sum = 0;
    int n = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, s->h); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, s->w); ++x, ++n) {
            const Uint32 p = pixel(s, x, y);
            sum += (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3.0;
        }
    return n ? sum / n : 0;
}

// On a commission table the 100 chip may not be bet: it must look it, beside the chips that
// may, and the chip picked must stand out from the others.
TEST_F(TableDraw, TheDisabledChipLooksDisabledAndThePickedOneStandsOut) {
    PTGAME_STATE state;
    state.byTableNo = 2;
    state.byCommissionType = 1;
    state.nMinBetMoney = 100;
    state.nMaxBetMoney = 10000;
    serve(state);
    ASSERT_FALSE(env.at("PanelRoom/delChip1").get<Toggle>()->is_enabled());
    ASSERT_TRUE(env.at("PanelRoom/delChip3").get<Toggle>()->is_on());
    SDL_Surface* shot = grab("chips");
    ASSERT_TRUE(shot);
    const double disabled = brightness(shot, around("PanelRoom/delChip1", 24, 24));
    const double off = brightness(shot, around("PanelRoom/delChip2", 24, 24));
    EXPECT_LT(disabled, off * 0.6) << "the disabled chip is drawn much darker";
    EXPECT_GT(near_colour(shot, around("PanelRoom/delChip1", 30, 30), 220, 40, 40), 40)
        << "and marked as not allowed";
    // The glow around the picked chip, and none around a chip that is only allowed.
    const int glow_picked = near_colour(shot, around("PanelRoom/delChip3", 40, 40), 230, 185, 60);
    const int glow_other = near_colour(shot, around("PanelRoom/delChip2", 40, 40), 230, 185, 60);
    EXPECT_GT(glow_picked, glow_other + 40);
    SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace bac::platform::sdl::test
