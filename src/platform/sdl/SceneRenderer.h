#pragma once
// Draws the scene tree with an SDL renderer: active nodes only, in tree order, with their world
// transforms (a turn about the vertical axis shows as a horizontal squash), sprite colours and
// alpha, labels, text lists, sliders, progress bars, toggles, scroll views clipped to their
// area, text inputs with a caret and generated images. It only reads the tree; what it keeps
// (textures, the last frame and its quads, the list of tappable areas) is its own.
//
// A frame is made in steps, each in a file of its own: SceneWalk gathers the tree's quads and
// tap areas, Damage finds where they differ from the kept frame's, Painter draws them, and
// TextureCache holds every texture they name.

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/TextInput.h"
#include "platform/Tracked.h"
#include "platform/sdl/Damage.h"
#include "platform/sdl/DrawCommand.h"
#include "platform/sdl/Painter.h"
#include "platform/sdl/SceneWalk.h"
#include "platform/sdl/TapTargets.h"
#include "platform/sdl/TextureCache.h"

namespace bac::platform {
class Scene;
}

namespace bac::platform::sdl {

class Fonts;
class SpriteCatalogue;

class SceneRenderer {
  public:
    static constexpr int kLabelPx = TextureCache::kLabelPx;

    SceneRenderer(SDL_Renderer* renderer, Fonts& fonts, SpriteCatalogue& sprites);
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws the scene on the renderer's current target; time (seconds) blinks the caret.
    void draw(const Scene& scene, double time);
    // Stacking of the panels: roots named here are drawn after (over) all others, in this
    // order; the rest keep their tree order. Taps follow the same stacking.
    void set_stacking(std::vector<std::string> root_names) { stacking_ = std::move(root_names); }

    // Areas that take the pointer, as of the last draw.
    const TapTargets& taps() const { return taps_; }
    // Whether each draw() writes down what the frame showed, for checks of the layout (off by
    // default: the game's frames do not pay for it).
    void record_layout(bool on) { walk_.record(on ? &layout_ : nullptr); }
    const FrameLayout& layout() const { return layout_; }

    // The text input that shows a caret.
    void set_focus(TextInput* input) { focus_ = input; }
    TextInput* focus() const { return focus_.get(); }

    static SDL_FPoint to_screen(Vec3 world) { return sdl::to_screen(world); }
    // Quads drawn by the last draw(), and the geometry calls they took.
    int quads_drawn() const { return painter_.quads(); }
    int batches_drawn() const { return painter_.batches(); }
    // Pixels of the kept frame that the last draw() painted afresh (the whole screen when it
    // drew everything, 0 when nothing changed).
    long pixels_redrawn() const { return redrawn_; }

    // Shortcuts of the software renderer, on by default there: the frame is kept and only
    // the areas where a quad changed, appeared or vanished since the last frame are painted
    // again (then copied to the target whole), sprites are pre-scaled to the size they are
    // drawn at, and nothing is drawn under a later opaque quad that covers the screen. Each
    // gives the same pixels as drawing everything. The kept frame assumes that every draw()
    // would start from a target cleared to black, as Window's frames and screenshots do.
    void set_shortcuts(bool on) { shortcuts_ = on && software_; }
    bool shortcuts() const { return shortcuts_; }
    // Whether draw() sets every pixel of the current target (the kept frame copied over it one
    // to one), so that clearing the target first would be wasted.
    bool paints_whole_target() const;

  private:
    bool target_unscaled() const;
    // Draws the frame into the kept one, afresh or where it changed.
    void draw_kept(std::size_t first);

    SDL_Renderer* renderer_;
    bool software_ = false;
    bool shortcuts_ = false;
    TextureCache textures_;
    SceneWalk walk_;
    Painter painter_;
    Damage damage_;
    TapTargets taps_;
    FrameLayout layout_;
    Ref<TextInput> focus_;
    std::vector<std::string> stacking_;
    // The frame's commands (kept across frames to allocate nothing).
    std::vector<DrawCommand> cmds_;
    // The kept frame: what the commands Damage keeps show.
    Texture kept_;
    long redrawn_ = 0;
};

}  // namespace bac::platform::sdl
