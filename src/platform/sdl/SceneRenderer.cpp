#include "platform/sdl/SceneRenderer.h"

#include "platform/Scene.h"
#include "platform/TextInput.h"

namespace bac::platform::sdl {

namespace {

bool is_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The last command that hides everything before it, or 0: an opaque sprite filling the whole
// screen.
std::size_t first_visible(const std::vector<DrawCommand>& cmds) {
    for (std::size_t i = cmds.size(); i-- > 0;) {
        const DrawCommand& c = cmds[i];
        if (!c.tex || !c.opaque || c.col.a != 255 || !same_rect(c.clip, kScreen) || !upright(c.q))
            continue;
        const SDL_Rect r = blit_rect(c.q);
        if (r.x <= 0 && r.y <= 0 && r.x + r.w >= kScreenWidth && r.y + r.h >= kScreenHeight)
            return i;
    }
    return 0;
}

}  // namespace

// The shortcuts pay off where every pixel is the processor's work; they need the pixels of the
// target read back.
SceneRenderer::SceneRenderer(SDL_Renderer* renderer, Fonts& fonts, SpriteCatalogue& sprites)
    : renderer_(renderer),
      software_(is_software(renderer)),
      shortcuts_(software_),
      textures_(renderer, fonts, sprites),
      walk_(textures_, sprites, fonts),
      painter_(renderer, textures_, software_) {}

void SceneRenderer::draw(const Scene& scene, double time) {
    textures_.next_frame();
    redrawn_ = long(kScreenWidth) * kScreenHeight;
    taps_.clear();
    cmds_.clear();
    // Pre-scaled pixels and copies of turned quads stand for logical pixels only where the
    // target shows them one to one.
    bool unscaled = target_unscaled();
    // Untextured quads (the caret) blend with the draw colour's blend mode.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, nullptr);
    walk_.gather(scene, stacking_, focus_.get(), time, cmds_, taps_);
    // The walk only gathered; now the quads go to the renderer. In software they are drawn
    // one to one into the kept frame, which goes to the target whole (scaled to the window).
    if (shortcuts_ && !kept_)
        kept_ = make_target_texture(renderer_, kScreenWidth, kScreenHeight, SDL_BLENDMODE_NONE);
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    const bool keep = shortcuts_ && kept_ && SDL_SetRenderTarget(renderer_, kept_.get()) == 0;
    if (keep)
        unscaled = true;
    const bool one_to_one = shortcuts_ && unscaled;
    painter_.begin(unscaled, one_to_one);
    const std::size_t first = one_to_one ? first_visible(cmds_) : 0;
    if (keep) {
        draw_kept(first);
        SDL_SetRenderTarget(renderer_, target);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, kept_.get(), nullptr, nullptr);
    } else {
        painter_.run_range(cmds_, first, cmds_.size());
        painter_.flush();
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (textures_.frame() % 60 == 0) {
        if (damage_.valid())
            painter_.touch_copies(damage_.kept(), damage_.kept_first());
        textures_.evict();
        painter_.forget_tints();
    }
}

bool SceneRenderer::target_unscaled() const {
    int ow = 0, oh = 0;
    float sx = 0, sy = 0;
    SDL_Rect vp{};
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_RenderGetViewport(renderer_, &vp);
    return SDL_GetRendererOutputSize(renderer_, &ow, &oh) == 0 && ow == kScreenWidth &&
           oh == kScreenHeight && sx == 1.0f && sy == 1.0f && same_rect(vp, kScreen);
}

bool SceneRenderer::paints_whole_target() const {
    return shortcuts_ && kept_ && target_unscaled();
}

void SceneRenderer::draw_kept(std::size_t first) {
    if (damage_.find(cmds_, first, painter_.mode()))
        redrawn_ = painter_.paint_areas(cmds_, first, damage_.areas());
    else
        painter_.paint_all(cmds_, first);
    // The hit areas and callers see this frame's commands no more; cmds_ is refilled next frame.
    damage_.keep(cmds_, first);
}

}  // namespace bac::platform::sdl
