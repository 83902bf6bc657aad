#pragma once
// The game's window: 1280 x 720 logical pixels scaled to a resizable window, drawing the scene
// each frame through SceneRenderer and feeding its input to the scene through InputRouter.

#include <functional>
#include <memory>
#include <string>

#include "platform/PlatformInfo.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace bac::platform {
class Scene;
}

namespace bac::platform::sdl {

class Fonts;
class SpriteCatalogue;
class SceneRenderer;
class InputRouter;

struct WindowOptions {
    std::string title = "Baccarat";
    int width = 1280;
    int height = 720;
    // The software renderer draws the same bytes everywhere (tests, screenshots, benchmarks).
    bool software = false;
    bool hidden = false;
};

class Window {
  public:
    // Opens SDL video, the window, the renderer, the fonts and the sprite catalogue; gives the
    // scene the sprite sizes. nullptr with the reason in error when there is no display.
    static std::unique_ptr<Window> open(Scene& scene, const WindowOptions& options,
                                        std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the pending events; false once the window was closed.
    bool pump();
    bool closed() const { return closed_; }
    // Draws the scene and shows it.
    void render();
    // The pixels the window shows (at its own size) as ARGB, or nullptr.
    SDL_Surface* read_shown();
    // Draws the current scene at 1280 x 720 into a PNG file.
    bool save_png(const std::string& path, std::string& error);

    std::function<void()>& on_back();
    std::function<void(bool)>& on_focus();

    ScreenSize size() const { return {1280, 720}; }
    SceneRenderer& renderer() { return *scene_renderer_; }
    InputRouter& input() { return *input_; }
    SpriteCatalogue& sprites() { return *sprites_; }
    Fonts& fonts() { return *fonts_; }

  private:
    explicit Window(Scene& scene);

    Scene& scene_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* shot_ = nullptr;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<SpriteCatalogue> sprites_;
    std::unique_ptr<SceneRenderer> scene_renderer_;
    std::unique_ptr<InputRouter> input_;
    bool closed_ = false;
    bool own_video_ = false;
    unsigned long long start_ticks_ = 0;
};

}  // namespace bac::platform::sdl
