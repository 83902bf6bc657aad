#pragma once
// A hidden software window over a headless scene: the same bytes on every machine, no display
// needed.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/headless/HeadlessEnv.h"
#include "platform/sdl/Window.h"

namespace bac::platform::sdl::test {

struct WindowFixture : ::testing::Test {
    HeadlessEnv env;
    std::unique_ptr<Window> window;

    void SetUp() override {
        std::string error;
        window = Window::open(env.scene, WindowOptions{.software = true, .hidden = true}, error);
        ASSERT_TRUE(window) << error;
    }
    void TearDown() override { window.reset(); }

    // The frame as ARGB pixels, drawn off screen like a screenshot.
    SDL_Surface* grab(const std::string& name = "frame");
};

// Pixels that are not the black of the cleared screen.
int lit_pixels(SDL_Surface* s);
// Bounding box of the lit pixels.
SDL_Rect lit_box(SDL_Surface* s);
std::string temp_png(const std::string& name);

}  // namespace bac::platform::sdl::test
