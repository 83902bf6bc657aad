// What the texture cache drops or replaces is freed at once: SDL's count of its own live
// allocations goes back to where it was.
#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SdlTestEnv.h"
#include "platform/Image.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/SpriteCatalogue.h"
#include "platform/sdl/TextureCache.h"

namespace bac::platform::sdl::test {
namespace {

using Textures = WindowFixture;

TEST_F(Textures, WhatIsEvictedOrReplacedIsFreed) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    ASSERT_TRUE(renderer) << SDL_GetError();
    {
        TextureCache cache(renderer, window->fonts(), window->sprites());
        const std::string kept = "베팅 1,000 BP";
        std::vector<std::string> texts;
        for (int i = 0; i < 20; ++i)
            texts.push_back(fmt::format("{} BP", i * 1111));
        // The fonts keep the glyphs they have drawn; draw them once before counting.
        for (const std::string& t : texts)
            SDL_FreeSurface(window->fonts().render(t, TextureCache::kLabelPx));
        Image& image = env.scene.create_root("qr").add<Image>();
        ASSERT_TRUE(
            image.set_image(ImageData{32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 255)}));

        cache.next_frame();
        ASSERT_TRUE(cache.text(kept));
        const std::size_t held = cache.textures();
        const int allocations = SDL_GetNumAllocations();

        for (const std::string& t : texts)
            ASSERT_TRUE(cache.text(t));
        ASSERT_TRUE(cache.image(image));
        // New pixels replace the picture's texture: the old one goes at once.
        ASSERT_TRUE(image.set_image(ImageData{32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 9)}));
        ASSERT_TRUE(cache.image(image));
        const SpriteEntry& chip = *window->sprites().find("chip1000");
        ASSERT_TRUE(cache.scaled(ScaledKey{&chip, 60, 60, kNoTint, false}));
        ASSERT_TRUE(cache.scaled(ScaledKey{&chip, 200, 200, 0x80FF8080, true}));
        const TurnedKey turned{1, {0, 0, 10, 10}, kNoTint, {}, {0, 0, 40, 40}};
        ASSERT_TRUE(cache.turned(turned, 40, 40, [](SDL_Texture*) { return true; }));
        EXPECT_EQ(cache.textures(), held + texts.size() + 4);
        EXPECT_GT(SDL_GetNumAllocations(), allocations);

        // Unused for kKeepFrames frames they stay; one frame more and they are gone.
        for (std::uint64_t f = 0; f < TextureCache::kKeepFrames; ++f) {
            cache.next_frame();
            cache.text(kept);
        }
        cache.evict();
        EXPECT_EQ(cache.textures(), held + texts.size() + 4);
        cache.next_frame();
        cache.text(kept);
        cache.evict();
        EXPECT_EQ(cache.textures(), held);
        EXPECT_EQ(SDL_GetNumAllocations(), allocations);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
}

}  // namespace
}  // namespace bac::platform::sdl::test
