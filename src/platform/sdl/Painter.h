#pragma once
// Puts a frame's draw commands on the SDL renderer, in order. Upright quads go through the
// blitter (several times cheaper in software than two triangles), from a copy pre-scaled to
// their size where the sprite is stretched; turned quads are blended from a copy of their box
// or filled as triangles, batched while the texture and the clip stay the same.

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/sdl/DrawCommand.h"
#include "platform/sdl/TextureCache.h"

namespace bac::platform::sdl {

// How the frame's target shows the logical screen.
struct PaintMode {
    bool software = false;    // the renderer is SDL's software one
    bool unscaled = false;    // the target shows logical pixels one to one
    bool one_to_one = false;  // unscaled, and the shortcuts are on
};

// Whether the painter draws the sprite from a copy stretched (and maybe tinted) to its size.
bool prescales(const DrawCommand& c, const SDL_Rect& to, const PaintMode& mode);
// Whether a turned quad of a texture is filled into a copy of its box, which the blitter blends
// onto the frame: a clip cuts that blend exactly, and a quad that stays keeps its copy.
bool turns_by_copy(const DrawCommand& c, const PaintMode& mode);
// Whether the quad gives the same pixels when a smaller clip cuts it (a blit at its texture's
// size or a fill; stretched and turned quads sample by where the clip starts).
bool clip_exact(const DrawCommand& c, const PaintMode& mode);

class Painter {
  public:
    Painter(SDL_Renderer* renderer, TextureCache& textures, bool software);

    // Starts a frame on the renderer's current target, with no clip.
    void begin(bool unscaled, bool one_to_one);
    const PaintMode& mode() const { return mode_; }

    void run(const DrawCommand& c);
    void run_range(const std::vector<DrawCommand>& cmds, std::size_t begin, std::size_t end);
    // Clears the target and draws the commands from `first` on.
    void paint_all(const std::vector<DrawCommand>& cmds, std::size_t first);
    // Paints each area afresh from the cleared screen, with only the commands that touch it,
    // clipped to it; the pixels painted.
    long paint_areas(const std::vector<DrawCommand>& cmds, std::size_t first,
                     const std::vector<SDL_Rect>& areas);
    // Sends the gathered triangles.
    void flush();

    // Marks the pre-scaled and turned copies that the commands still show as in use.
    void touch_copies(const std::vector<DrawCommand>& cmds, std::size_t first);
    // Forgets the tints that were not asked for in the last frame.
    void forget_tints();

    // Quads drawn and geometry calls made since begin().
    int quads() const { return quads_; }
    int batches() const { return batches_; }

  private:
    // Quads of one texture under one clip go to the renderer in one call, in drawing order.
    void set_clip(const SDL_Rect& clip);
    void blit(const DrawCommand& c);
    void triangles(const DrawCommand& c);
    // The copy to blit for a stretched or big tinted sprite, with the part of it to take and
    // the colour to modulate by; false when the sprite is drawn as it is.
    bool copy_for(const DrawCommand& c, const SDL_Rect& to, SDL_Texture*& tex, SDL_Rect& from,
                  SDL_Color& mod);
    ScaledKey scaled_key(const DrawCommand& c, const SDL_Rect& to, std::uint32_t tint) const;
    static TurnedKey turned_key(const DrawCommand& c, SDL_Rect& box);
    // The copy of a turned quad and the box it goes to; nullptr when it cannot be made (drawn
    // as it is then).
    SDL_Texture* turned_texture(const DrawCommand& c, SDL_Rect& box);
    bool fill_turned(SDL_Texture* out, const DrawCommand& c, const TurnedKey& key,
                     const SDL_Rect& box);

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    PaintMode mode_;
    int quads_ = 0;
    int batches_ = 0;
    // The batch being gathered (kept across frames so that drawing allocates nothing).
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batch_texture_ = nullptr;
    SDL_Rect clip_{kScreen};
    // While an area is painted again, every quad is clipped to it as well.
    SDL_Rect area_clip_{kScreen};
    // Tinted sizes asked for, with the last frame: a tint is baked once it holds for two frames
    // (a fade asks for a new one every frame).
    std::unordered_map<ScaledKey, std::uint64_t, ScaledHash> tints_asked_;
    // Where turned quads that move are filled: a copy kept only while a quad stays.
    Texture scratch_;
    int scratch_w_ = 0, scratch_h_ = 0;
};

}  // namespace bac::platform::sdl
