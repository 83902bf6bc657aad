/*
 * Opens an SDL window on a scene, passes events to the input router and draws the scene, either to
 * the screen or into a texture that is saved as a PNG. A window comes only from open(), which
 * builds the parts in order of dependence; the destructor undoes them in reverse. The caller then
 * alternates pump() and render() until pump() returns false. Both ways of drawing share one scene
 * renderer and one clock, started at the end of open().
 */
#include "platform/sdl/Window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spdlog/spdlog.h>

#include "platform/Pointer.h"
#include "platform/Scene.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/InputRouter.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SpriteCatalogue.h"

namespace bac::platform::sdl {

Window::Window(Scene& scene) : scene_(scene) {}

std::unique_ptr<Window> Window::open(Scene& scene, const WindowOptions& options,
                                     std::string& error) {
    // Each early return below destroys this half-built window, so the destructor has to cope with
    // parts that were not made yet.
    std::unique_ptr<Window> w(new Window(scene));
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display: ") + SDL_GetError();
            return nullptr;
        }
        w->own_video_ = true;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    if (!options.software)
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED);
    // Reached with no renderer both when software was asked for and when the accelerated one could
    // not be made.
    if (!w->renderer_)
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads this hint when a texture is created, so it has to be set before shot_ and the
    // textures made after it.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_RenderSetLogicalSize(w->renderer_, kScreenWidth, kScreenHeight);
    w->shot_ = SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 kScreenWidth, kScreenHeight);
    w->fonts_ = std::make_unique<Fonts>();
    w->sprites_ = std::make_unique<SpriteCatalogue>(*w->fonts_);
    w->sprites_->register_sizes(scene);
    w->scene_renderer_ = std::make_unique<SceneRenderer>(w->renderer_, *w->fonts_, *w->sprites_);
    w->input_ = std::make_unique<InputRouter>(scene, *w->scene_renderer_);
    // The handler keeps a reference to the scene, which must therefore outlive the window.
    w->input_->on_back = [&scene] { Pointer::back_key(scene); };
    w->start_ticks_ = SDL_GetTicks64();
    return w;
}

Window::~Window() {
    // The input router was given the scene renderer, and that one the fonts, sprites and SDL
    // renderer, so users go first. SDL_DestroyRenderer frees the textures left in it, so shot_
    // must be destroyed before it, not after.
    input_.reset();
    scene_renderer_.reset();
    sprites_.reset();
    fonts_.reset();
    if (shot_)
        SDL_DestroyTexture(shot_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (own_video_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::function<void()>& Window::on_back() {
    return input_->on_back;
}

std::function<void(bool)>& Window::on_focus() {
    return input_->on_focus;
}

bool Window::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A close request does not end the loop: events queued behind it are still handled.
        if (e.type == SDL_QUIT ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            closed_ = true;
        else
            input_->handle(e);
    }
    return !closed_;
}

void Window::render() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (!scene_renderer_->paints_whole_target())
        SDL_RenderClear(renderer_);
    scene_renderer_->draw(scene_, double(SDL_GetTicks64() - start_ticks_) / 1000.0);
    SDL_RenderPresent(renderer_);
}

// The size is that of the output in pixels, not the logical one. The caller owns the surface and
// frees it with SDL_FreeSurface; nullptr means a failure.
SDL_Surface* Window::read_shown() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0)
        return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                  s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool Window::save_png(const std::string& path, std::string& error) {
    if (!shot_ || SDL_SetRenderTarget(renderer_, shot_) != 0) {
        error = std::string("cannot draw off screen: ") + SDL_GetError();
        return false;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // The scene is drawn afresh at the logical size, so the picture does not depend on the
    // window's size.
    scene_renderer_->draw(scene_, double(SDL_GetTicks64() - start_ticks_) / 1000.0);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    bool ok = s && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                        s->pitch) == 0;
    // SDL reads pixels from the current target, so this comes after the read. It runs on failure
    // too, or the next render() would draw into shot_.
    SDL_SetRenderTarget(renderer_, nullptr);
    if (ok)
        ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok)
        error = std::string("cannot save ") + path + ": " + SDL_GetError();
    if (s)
        SDL_FreeSurface(s);
    return ok;
}

}  // namespace bac::platform::sdl
