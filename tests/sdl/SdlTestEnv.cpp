/*
 * Gives the window tests their frames and the measures taken on them. A frame travels through a
 * temporary PNG and comes back as 32-bit ARGB, the layout both pixel scans rely on.
 */
#include "SdlTestEnv.h"

#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace bac::platform::sdl::test {

namespace {
// Before any test opens SDL: no display and no sound device here.
const bool kDrivers = [] {
    // The last argument, 0, keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace

// The process id keeps test programs running side by side from sharing a file.
std::string temp_png(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("bac_sdl_" + std::to_string(::getpid()) + "_" + name + ".png"))
        .string();
}

// The caller frees the surface, which is null if the PNG could not be loaded.
SDL_Surface* WindowFixture::grab(const std::string& name) {
    const std::string path = temp_png(name);
    std::string error;
    EXPECT_TRUE(window->save_png(path, error)) << error;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    std::filesystem::remove(path);
    if (!loaded)
        return nullptr;
    SDL_Surface* out = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return out;
}

int lit_pixels(SDL_Surface* s) {
    int n = 0;
    for (int y = 0; y < s->h; ++y) {
        auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            n += (row[x] & 0xFFFFFF) != 0;
    }
    return n;
}

SDL_Rect lit_box(SDL_Surface* s) {
    // The bounds start inside out, so the first lit pixel sets all four.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & 0xFFFFFF) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    // Both ends are inclusive, hence the + 1: columns 640 to 739 are 100 wide.
    return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace bac::platform::sdl::test
