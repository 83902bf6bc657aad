/*
 * Sends each quad to SDL by a route that run() picks: a blit, a copy of the quad's box filled on
 * another target, or triangles gathered into a batch. The routes share the batch, batch_texture_
 * and clip_; blit(), fill_turned() and set_clip() send the gathered triangles before they change
 * anything. begin() has to come before a frame's commands, because the mode it stores decides the
 * route. The keys for stretched, tinted and turned copies are built in one place each, so that
 * drawing and touch_copies() name the same textures in the cache.
 */
#include "platform/sdl/Painter.h"

#include <algorithm>

#include "platform/sdl/SpriteCatalogue.h"

namespace bac::platform::sdl {

namespace {

// A tinted blit runs the blitter's generic per-pixel loop; from this many pixels on, a tint
// that holds is baked into a copy of the sprite, which blends by the fast loop.
constexpr int kBakePixels = 128 * 128;

}  // namespace

// Only commands with a catalogue entry qualify, as the copy is keyed by it. At its own size a
// sprite qualifies only when tinted and big: 128 by 128 is 16384 pixels and counts, 127 by 128 is
// 16256 and does not. The last two tests bound the size of the copy.
bool prescales(const DrawCommand& c, const SDL_Rect& to, const PaintMode& mode) {
    const bool tinted = pack(c.col) != kNoTint;
    const bool stretched = to.w != c.src.w || to.h != c.src.h;
    return mode.one_to_one && c.entry && (stretched || (tinted && to.w * to.h >= kBakePixels)) &&
           to.w <= 4 * kScreenWidth && to.h <= 4 * kScreenHeight;
}

// The box is measured against kAnywhere and not the command's clip, so the choice is the same
// whichever area is painted. Boxes larger than a page on either side are left to triangles().
bool turns_by_copy(const DrawCommand& c, const PaintMode& mode) {
    if (!mode.software || !mode.unscaled || !c.tex || upright(c.q))
        return false;
    const SDL_Rect box = touched(c.q, kAnywhere);
    return box.w > 0 && box.h > 0 && box.w <= SpriteCatalogue::kPageSize &&
           box.h <= SpriteCatalogue::kPageSize;
}

bool clip_exact(const DrawCommand& c, const PaintMode& mode) {
    if (!upright(c.q))
        return turns_by_copy(c, mode);
    if (!c.tex)
        return true;
    // At the source's size, or from a copy made at the final size, no stretching is left to do
    // when the clip is applied.
    const SDL_Rect to = blit_rect(c.q);
    return (to.w == c.src.w && to.h == c.src.h) || prescales(c, to, mode);
}

Painter::Painter(SDL_Renderer* renderer, TextureCache& textures, bool software)
    : renderer_(renderer), textures_(textures) {
    mode_.software = software;
}

// clip_ mirrors the renderer's clip, and set_clip() skips the call when they seem equal, so both
// are reset together. Triangles still gathered from before are dropped, not drawn.
void Painter::begin(bool unscaled, bool one_to_one) {
    mode_.unscaled = unscaled;
    mode_.one_to_one = one_to_one;
    quads_ = 0;
    batches_ = 0;
    vertices_.clear();
    indices_.clear();
    batch_texture_ = nullptr;
    area_clip_ = kScreen;
    clip_ = kScreen;
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// The last batch may still be waiting afterwards, so the caller has to flush() before it leaves
// the target.
void Painter::run_range(const std::vector<DrawCommand>& cmds, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i)
        run(cmds[i]);
}

void Painter::paint_all(const std::vector<DrawCommand>& cmds, std::size_t first) {
    set_clip(kScreen);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    run_range(cmds, first, cmds.size());
    flush();
}

// A command that touches several areas runs once for each, so quads() counts it each time. Pixels
// are summed per area: 10 by 10 and 20 by 5 give 200.
long Painter::paint_areas(const std::vector<DrawCommand>& cmds, std::size_t first,
                          const std::vector<SDL_Rect>& areas) {
    long painted = 0;
    for (const SDL_Rect& r : areas) {
        painted += long(r.w) * r.h;
        // Each area starts from the cleared screen, as a frame drawn whole does.
        set_clip(r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        area_clip_ = r;
        for (std::size_t i = first; i < cmds.size(); ++i)
            if (SDL_HasIntersection(&cmds[i].box, &r))
                run(cmds[i]);
        // Needed before the next area is cleared: set_clip() flushes only when the clip changes,
        // and after the last area nothing else would.
        flush();
    }
    area_clip_ = kScreen;
    return painted;
}

void Painter::run(const DrawCommand& cmd) {
    if (same_rect(area_clip_, kScreen)) {
        set_clip(cmd.clip);
    } else {
        const SDL_Rect clip = intersect(cmd.clip, area_clip_);
        if (clip.w <= 0 || clip.h <= 0)
            return;
        set_clip(clip);
    }
    // Drawing order stays as queued whichever way a quad goes.
    if (upright(cmd.q)) {
        blit(cmd);
        return;
    }
    if (turns_by_copy(cmd, mode_)) {
        SDL_Rect box{};
        if (SDL_Texture* t = turned_texture(cmd, box)) {
            const SDL_Rect from{0, 0, box.w, box.h};
            SDL_RenderCopy(renderer_, t, &from, &box);
            ++quads_;
            return;
        }
    }
    triangles(cmd);
}

// The texture's modulation and blend mode are put back at the end, because a sprite page serves
// many commands and triangles() does not set them itself.
void Painter::blit(const DrawCommand& cmd) {
    flush();
    batch_texture_ = nullptr;
    const auto& q = cmd.q;
    const SDL_FRect dst{q[0].x, q[0].y, q[1].x - q[0].x, q[3].y - q[0].y};
    const SDL_Color col = cmd.col;
    ++quads_;
    if (!cmd.tex) {
        SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    SDL_Texture* tex = cmd.tex;
    SDL_Rect from = cmd.src;
    SDL_Color mod = col;
    const SDL_Rect to = blit_rect(q);
    copy_for(cmd, to, tex, from, mod);
    SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(tex, mod.a);
    // Decided by the command's colour, not by mod: with a baked tint mod is white, yet an alpha
    // below 255 is in the copy and still has to be blended.
    const bool plain = col.a == 255 && cmd.opaque;
    if (plain)
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    // The original keeps its fractional place and size; a copy goes to the whole pixels it was
    // made for.
    if (tex == cmd.tex)
        SDL_RenderCopyF(renderer_, tex, &from, &dst);
    else
        SDL_RenderCopy(renderer_, tex, &from, &to);
    if (plain)
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
}

bool Painter::copy_for(const DrawCommand& cmd, const SDL_Rect& to, SDL_Texture*& tex,
                       SDL_Rect& from, SDL_Color& mod) {
    // A stretched blit costs the blitter several times a plain one per pixel: the sprite drawn
    // at that size once gives the same pixels.
    if (!prescales(cmd, to, mode_))
        return false;
    ScaledKey key = scaled_key(cmd, to, kNoTint);
    if (pack(cmd.col) != kNoTint && to.w * to.h >= kBakePixels) {
        const ScaledKey baked = scaled_key(cmd, to, pack(cmd.col));
        // A new entry starts at 0. A tint first seen in frame 100 stores 100 and is drawn by
        // modulating the untinted copy; in frame 101 the test 100 + 1 == 101 holds and it is
        // baked. The old value has to be read before it is overwritten below.
        auto& asked = tints_asked_[baked];
        if (textures_.has_scaled(baked) || asked + 1 == textures_.frame())
            key = baked;
        asked = textures_.frame();
    }
    SDL_Texture* t = textures_.scaled(key);
    if (!t)
        return false;
    tex = t;
    from = {0, 0, to.w, to.h};
    // The tint is already in the texels, so modulating by it again would apply it twice.
    if (key.tint != kNoTint)
        mod = {255, 255, 255, 255};
    return true;
}

void Painter::triangles(const DrawCommand& cmd) {
    SDL_Texture* tex = cmd.tex;
    const SDL_Rect src = cmd.src;
    // Texture coordinates are fractions of the whole texture: a part 64 wide at x 128 of a 1024
    // wide texture runs from 0.125 to 0.1875.
    const float u0 = tex ? float(src.x) / float(cmd.tex_w) : 0,
                v0 = tex ? float(src.y) / float(cmd.tex_h) : 0;
    const float u1 = tex ? float(src.x + src.w) / float(cmd.tex_w) : 0;
    const float v1 = tex ? float(src.y + src.h) / float(cmd.tex_h) : 0;
    if (tex != batch_texture_) {
        // flush() draws with batch_texture_, so it has to run before the new texture is noted.
        flush();
        batch_texture_ = tex;
    }
    const auto& q = cmd.q;
    // Indices count from the start of the batch: the second quad has base 4 and adds 4, 5, 6 and
    // 4, 6, 7.
    const int base = static_cast<int>(vertices_.size());
    vertices_.push_back({q[0], cmd.col, {u0, v0}});
    vertices_.push_back({q[1], cmd.col, {u1, v0}});
    vertices_.push_back({q[2], cmd.col, {u1, v1}});
    vertices_.push_back({q[3], cmd.col, {u0, v1}});
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
    ++quads_;
}

ScaledKey Painter::scaled_key(const DrawCommand& c, const SDL_Rect& to, std::uint32_t tint) const {
    // Cut by the screen's edge, the renderer stretches first with the plain stretcher, as it
    // does an opaque sprite that it copies as it is.
    const bool cut =
        to.x < 0 || to.y < 0 || to.x + to.w > kScreenWidth || to.y + to.h > kScreenHeight;
    // Looks at the command's own colour and not at `tint`, so the untinted copy of a tinted sprite
    // is still keyed as blended.
    const bool blended = pack(c.col) != kNoTint || !c.opaque;
    return ScaledKey{c.entry, to.w, to.h, tint, cut || !blended};
}

// Corners and clip are stored relative to the box, so a quad moved by whole pixels finds the same
// copy: a corner at 100.25 in a box at 100 is kept as 0.25, wherever the box lies. The clip is the
// command's own, not the area being painted.
TurnedKey Painter::turned_key(const DrawCommand& c, SDL_Rect& box) {
    box = touched(c.q, kAnywhere);
    TurnedKey key{c.tex_id, c.src, pack(c.col), c.q, intersect(c.clip, kScreen)};
    for (SDL_FPoint& p : key.q) {
        p.x -= float(box.x);
        p.y -= float(box.y);
    }
    key.clip.x -= box.x;
    key.clip.y -= box.y;
    key.clip = intersect(key.clip, {0, 0, box.w, box.h});
    return key;
}

SDL_Texture* Painter::turned_texture(const DrawCommand& c, SDL_Rect& box) {
    const TurnedKey key = turned_key(c, box);
    auto fill = [&](SDL_Texture* out) { return fill_turned(out, c, key, box); };
    if (c.steady)
        return textures_.turned(key, box.w, box.h, fill);
    // A quad that moves would get a new copy every frame: it is filled into the scratch copy.
    if (!scratch_ || scratch_w_ < box.w || scratch_h_ < box.h) {
        // The scratch copy only grows: 100 by 40 asked for 60 by 80 becomes 100 by 80. Each fill
        // overwrites the last, so the caller has to copy it out before asking for another.
        scratch_.reset();
        scratch_w_ = std::max(scratch_w_, box.w);
        scratch_h_ = std::max(scratch_h_, box.h);
        scratch_ = make_target_texture(renderer_, scratch_w_, scratch_h_, SDL_BLENDMODE_BLEND);
    }
    return scratch_ && fill(scratch_.get()) ? scratch_.get() : nullptr;
}

bool Painter::fill_turned(SDL_Texture* out, const DrawCommand& c, const TurnedKey& key,
                          const SDL_Rect& box) {
    // The gathered triangles belong to the frame's target and have to be sent before the target
    // changes.
    flush();
    batch_texture_ = nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    bool ok = SDL_SetRenderTarget(renderer_, out) == 0;
    if (ok) {
        // The texels as the filler picks them, unblended over nothing; the copy is blended
        // over the frame by the blitter.
        const SDL_Rect all{0, 0, box.w, box.h};
        // The whole box is wiped without a clip or blending, since the scratch copy may hold an
        // earlier quad and blending a transparent colour would change nothing.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderFillRect(renderer_, &all);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RenderSetClipRect(renderer_, &key.clip);
        const float u0 = float(c.src.x) / float(c.tex_w), v0 = float(c.src.y) / float(c.tex_h);
        const float u1 = float(c.src.x + c.src.w) / float(c.tex_w);
        const float v1 = float(c.src.y + c.src.h) / float(c.tex_h);
        const SDL_Vertex v[4] = {{key.q[0], c.col, {u0, v0}},
                                 {key.q[1], c.col, {u1, v0}},
                                 {key.q[2], c.col, {u1, v1}},
                                 {key.q[3], c.col, {u0, v1}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        // Writes the texels' alpha as it is; blended here, it would be applied once now and again
        // on the frame.
        SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_NONE);
        ok = SDL_RenderGeometry(renderer_, c.tex, v, 4, idx, 6) == 0;
        SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
    }
    SDL_SetRenderTarget(renderer_, target);
    // clip_ did not change while the renderer's clip did, so set_clip() would not notice the
    // difference by itself.
    SDL_RenderSetClipRect(renderer_, &clip_);
    return ok;
}

// Areas that are not repainted ask for no copies, so without this the copies they show would age
// as if unused. Quads that move are filled into the scratch copy and have nothing to mark.
void Painter::touch_copies(const std::vector<DrawCommand>& cmds, std::size_t first) {
    for (std::size_t i = first; i < cmds.size(); ++i) {
        const DrawCommand& c = cmds[i];
        if (c.steady && turns_by_copy(c, mode_)) {
            SDL_Rect box{};
            textures_.touch(turned_key(c, box));
            continue;
        }
        if (!c.tex || !upright(c.q))
            continue;
        const SDL_Rect to = blit_rect(c.q);
        if (!prescales(c, to, mode_))
            continue;
        // Either copy may be the one on show, depending on whether the tint has been baked yet.
        for (std::uint32_t tint : {kNoTint, pack(c.col)})
            textures_.touch(scaled_key(c, to, tint));
    }
}

// At frame 120 a tint last asked for in 119 stays and one from 118 goes. A baked copy does not
// need its entry, as has_scaled() finds it.
void Painter::forget_tints() {
    std::erase_if(tints_asked_, [&](const auto& kv) { return textures_.frame() - kv.second > 1; });
}

void Painter::set_clip(const SDL_Rect& clip) {
    if (SDL_RectEquals(&clip, &clip_))
        return;
    // The gathered triangles were queued under the old clip, so they go out before it is replaced.
    flush();
    clip_ = clip;
    SDL_RenderSetClipRect(renderer_, &clip_);
}

void Painter::flush() {
    if (indices_.empty())
        return;
    SDL_RenderGeometry(renderer_, batch_texture_, vertices_.data(),
                       static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++batches_;
    vertices_.clear();
    indices_.clear();
}

}  // namespace bac::platform::sdl
