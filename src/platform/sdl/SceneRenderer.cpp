#include "platform/sdl/SceneRenderer.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <type_traits>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "platform/Pointer.h"
#include "platform/Scene.h"
#include "platform/ScrollView.h"
#include "platform/Slider.h"
#include "platform/Sprite.h"
#include "platform/TextInput.h"
#include "platform/Toggle.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/SpriteCatalogue.h"

namespace bac::platform::sdl {

namespace {

constexpr float kLineHeight = 32;
constexpr std::uint64_t kKeepFrames = 300;
// Beyond this many areas to paint again, their bounding box is painted.
constexpr std::size_t kDamageRects = 48;
// Painting again more than this share of the screen costs about what drawing everything does.
constexpr long kDamageMost = long(kScreenWidth) * kScreenHeight / 2;
constexpr SDL_Rect kScreen{0, 0, kScreenWidth, kScreenHeight};
// Far beyond any screen: a quad's box before any clip.
constexpr SDL_Rect kAnywhere{-(1 << 20), -(1 << 20), 1 << 21, 1 << 21};
// A tinted blit runs the blitter's generic per-pixel loop; from this many pixels on, a tint
// that holds is baked into a copy of the sprite, which blends by the fast loop.
constexpr int kBakePixels = 128 * 128;
constexpr std::uint32_t kNoTint = 0xFFFFFFFF;

std::uint32_t pack(SDL_Color c) {
    return std::uint32_t(c.a) << 24 | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
}

SDL_Color to_sdl(Color c) {
    auto ch = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

Color scaled(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{};
    if (!SDL_IntersectRect(&a, &b, &out))
        return {0, 0, 0, 0};
    return out;
}

bool upright(const std::array<SDL_FPoint, 4>& q) {
    return q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x &&
           q[0].x < q[1].x && q[0].y < q[3].y;
}

// The pixel rectangle the software blitter fills for an upright quad: it truncates the corner
// and the size.
SDL_Rect blit_rect(const std::array<SDL_FPoint, 4>& q) {
    return {int(q[0].x), int(q[0].y), std::max(int(q[1].x - q[0].x), 1),
            std::max(int(q[3].y - q[0].y), 1)};
}

// Pixels a quad may touch (with a pixel to spare), within its clip.
SDL_Rect touched(const std::array<SDL_FPoint, 4>& q, const SDL_Rect& clip) {
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (auto& p : q) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Far off screen (or not a number): the clip bounds it anyway.
    auto bound = [](float v) { return std::isfinite(v) ? std::clamp(v, -1e6f, 1e6f) : 0.0f; };
    const int ix0 = int(std::floor(bound(x0))) - 1, iy0 = int(std::floor(bound(y0))) - 1;
    const int ix1 = int(std::ceil(bound(x1))) + 1, iy1 = int(std::ceil(bound(y1))) + 1;
    return intersect({ix0, iy0, ix1 - ix0, iy1 - iy0}, clip);
}

bool same_rect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

namespace {

// The tint as the blitter applies it: each channel times the tint's, over 255, alpha too.
void bake_tint(SDL_Surface* s, std::uint32_t tint) {
    const std::uint32_t ta = tint >> 24, tr = (tint >> 16) & 0xFF, tg = (tint >> 8) & 0xFF,
                        tb = tint & 0xFF;
    for (int y = 0; y < s->h; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const std::uint32_t p = row[x];
            row[x] = ((p >> 24) * ta / 255) << 24 | (((p >> 16) & 0xFF) * tr / 255) << 16 |
                     (((p >> 8) & 0xFF) * tg / 255) << 8 | ((p & 0xFF) * tb / 255);
        }
    }
}

}  // namespace

bool quad_contains(const std::array<SDL_FPoint, 4>& q, float x, float y) {
    // Same side of every edge (either winding, since a mirrored scale flips it).
    int pos = 0, neg = 0;
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint a = q[std::size_t(i)], b = q[std::size_t((i + 1) % 4)];
        const float cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        pos += cross > 0;
        neg += cross < 0;
    }
    return pos == 0 || neg == 0;
}

bool SceneRenderer::Cmd::operator==(const Cmd& o) const {
    if (tex != o.tex || tex_id != o.tex_id || entry != o.entry || tex_w != o.tex_w ||
        tex_h != o.tex_h || !same_rect(src, o.src) || !same_rect(clip, o.clip) ||
        opaque != o.opaque || col.r != o.col.r || col.g != o.col.g || col.b != o.col.b ||
        col.a != o.col.a)
        return false;
    for (std::size_t i = 0; i < q.size(); ++i)
        if (q[i].x != o.q[i].x || q[i].y != o.q[i].y)
            return false;
    return true;
}

bool SceneRenderer::TurnedKey::operator==(const TurnedKey& o) const {
    if (tex_id != o.tex_id || !same_rect(src, o.src) || col != o.col || !same_rect(clip, o.clip))
        return false;
    for (std::size_t i = 0; i < q.size(); ++i)
        if (q[i].x != o.q[i].x || q[i].y != o.q[i].y)
            return false;
    return true;
}

std::size_t SceneRenderer::TurnedHash::operator()(const TurnedKey& k) const {
    std::size_t h = std::hash<std::uint64_t>()(k.tex_id) ^ (std::size_t(k.col) << 7);
    auto mix = [&](std::size_t v) { h = (h ^ v) * 0x100000001B3ull; };
    mix(std::size_t(k.src.x) << 32 | std::uint32_t(k.src.y));
    mix(std::size_t(k.src.w) << 32 | std::uint32_t(k.src.h));
    mix(std::size_t(k.clip.x) << 32 | std::uint32_t(k.clip.y));
    mix(std::size_t(k.clip.w) << 32 | std::uint32_t(k.clip.h));
    for (const SDL_FPoint& p : k.q)
        mix(std::size_t(std::hash<float>()(p.x)) * 31 + std::hash<float>()(p.y));
    return h;
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, Fonts& fonts, SpriteCatalogue& sprites)
    : renderer_(renderer), fonts_(fonts), sprites_(sprites) {
    // The shortcuts pay off where every pixel is the processor's work; they need the pixels of
    // the target read back.
    SDL_RendererInfo info{};
    software_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    shortcuts_ = software_;
    // Page i shows as texture id i + 1.
    next_id_ = std::uint64_t(sprites_.page_count()) + 1;
    for (int i = 0; i < sprites_.page_count(); ++i) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, sprites_.page(i));
        if (!t)
            spdlog::warn("window: cannot upload sprite page {}: {}", i, SDL_GetError());
        else
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        pages_.push_back(t);
    }
}

SceneRenderer::~SceneRenderer() {
    for (auto* t : pages_)
        if (t)
            SDL_DestroyTexture(t);
    for (auto& [k, t] : texts_)
        if (t.texture)
            SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : images_)
        if (t.texture)
            SDL_DestroyTexture(t.texture);
    if (kept_)
        SDL_DestroyTexture(kept_);
    for (auto& [k, t] : scaled_)
        if (t.texture)
            SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : turned_)
        if (t.texture)
            SDL_DestroyTexture(t.texture);
    if (scratch_)
        SDL_DestroyTexture(scratch_);
}

void SceneRenderer::draw(const Scene& scene, double time) {
    ++frame_;
    time_ = time;
    quads_ = 0;
    batches_ = 0;
    redrawn_ = long(kScreenWidth) * kScreenHeight;
    targets_.clear();
    vertices_.clear();
    indices_.clear();
    cmds_.clear();
    batch_texture_ = nullptr;
    walk_clip_ = kScreen;
    damage_clip_ = kScreen;
    // Pre-scaled pixels and copies of turned quads stand for logical pixels only where the
    // target shows them one to one.
    unscaled_ = target_unscaled();
    // Untextured quads (the caret) blend with the draw colour's blend mode.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    clip_ = {0, 0, kScreenWidth, kScreenHeight};
    SDL_RenderSetClipRect(renderer_, nullptr);
    auto stacked = [&](const Node& root) {
        return std::find(stacking_.begin(), stacking_.end(), root.name()) != stacking_.end();
    };
    for (auto& root : scene.roots())
        if (!stacked(*root))
            draw_node(*root, Walk{});
    for (const auto& name : stacking_)
        for (auto& root : scene.roots())
            if (root->name() == name)
                draw_node(*root, Walk{});
    // The walk only gathered; now the quads go to the renderer. In software they are drawn
    // one to one into the kept frame, which goes to the target whole (scaled to the window).
    if (shortcuts_ && !kept_) {
        kept_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  kScreenWidth, kScreenHeight);
        if (kept_)
            SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
        kept_valid_ = false;
    }
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    const bool keep = shortcuts_ && kept_ && SDL_SetRenderTarget(renderer_, kept_) == 0;
    if (keep) {
        unscaled_ = true;
        clip_ = kScreen;
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    one_to_one_ = shortcuts_ && unscaled_;
    const std::size_t first = one_to_one_ ? first_visible() : 0;
    if (keep) {
        draw_kept(first);
        SDL_SetRenderTarget(renderer_, target);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, kept_, nullptr, nullptr);
    } else {
        run_range(first, cmds_.size());
        flush();
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (frame_ % 60 == 0) {
        touch_kept_copies();
        evict();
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
    if (kept_valid_ && find_damage(first)) {
        redrawn_ = 0;
        for (const SDL_Rect& r : damage_) {
            redrawn_ += long(r.w) * r.h;
            // Each area starts from the cleared screen, as a frame drawn whole does.
            set_clip(r);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer_, &r);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            damage_clip_ = r;
            for (std::size_t i = first; i < cmds_.size(); ++i)
                if (SDL_HasIntersection(&cmds_[i].box, &r))
                    run(cmds_[i]);
            flush();
        }
        damage_clip_ = kScreen;
    } else {
        set_clip(kScreen);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        run_range(first, cmds_.size());
        flush();
    }
    // A frame that failed to draw is drawn whole next time.
    kept_valid_ = true;
    std::swap(kept_cmds_, cmds_);
    kept_first_ = first;
    // The hit areas and callers see this frame's commands no more; cmds_ is refilled next frame.
}

bool SceneRenderer::find_damage(std::size_t first) {
    damage_.clear();
    auto add = [&](const SDL_Rect& b) {
        if (b.w > 0 && b.h > 0)
            damage_.push_back(b);
    };
    // Both lists are in drawing order: walk them side by side. A quad of the same identity
    // and parameters in the same order draws the same; anything else is painted again where
    // it was and where it is.
    const std::vector<Cmd>& old = kept_cmds_;
    std::size_t i = kept_first_;
    bool indexed = false;
    auto pair = [&](const Cmd& was, Cmd& now) {
        if (was == now) {
            now.steady = true;
        } else {
            add(was.box);
            add(now.box);
        }
    };
    for (std::size_t j = first; j < cmds_.size(); ++j) {
        Cmd& c = cmds_[j];
        if (i < old.size() && old[i].node == c.node && old[i].index == c.index) {
            pair(old[i++], c);
            continue;
        }
        if (!indexed) {
            kept_at_.clear();
            for (std::size_t k = kept_first_; k < old.size(); ++k)
                kept_at_.try_emplace(CmdKey{old[k].node, old[k].index}, k);
            indexed = true;
        }
        auto it = kept_at_.find(CmdKey{c.node, c.index});
        if (it == kept_at_.end() || it->second < i) {
            // New, or moved later than quads it was drawn before.
            add(c.box);
            continue;
        }
        // The quads before it vanished (or moved later).
        for (; i < it->second; ++i)
            add(old[i].box);
        pair(old[i++], c);
    }
    for (; i < old.size(); ++i)
        add(old[i].box);
    if (damage_.empty())
        return true;
    merge_damage();
    // A quad that a smaller clip would draw differently is painted whole wherever the areas
    // touch it; that can grow an area onto further such quads.
    for (int pass = 0;; ++pass) {
        bool grew = false;
        for (std::size_t j = first; j < cmds_.size(); ++j) {
            const Cmd& c = cmds_[j];
            if (c.box.w <= 0 || c.box.h <= 0 || clip_exact(c))
                continue;
            for (const SDL_Rect& r : damage_) {
                SDL_Rect both{};
                if (SDL_IntersectRect(&c.box, &r, &both) && !same_rect(both, c.box)) {
                    damage_.push_back(c.box);
                    grew = true;
                    break;
                }
            }
        }
        if (!grew)
            break;
        if (pass == 8)
            return false;
        merge_damage();
    }
    long area = 0;
    for (const SDL_Rect& r : damage_)
        area += long(r.w) * r.h;
    return area <= kDamageMost;
}

void SceneRenderer::merge_damage() {
    if (damage_.size() > kDamageRects) {
        SDL_Rect all = damage_[0];
        for (const SDL_Rect& r : damage_)
            SDL_UnionRect(&all, &r, &all);
        damage_.assign(1, all);
        return;
    }
    // Overlapping areas would paint translucent quads twice: join them until none overlap.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t a = 0; a < damage_.size(); ++a)
            for (std::size_t b = a + 1; b < damage_.size();) {
                if (SDL_HasIntersection(&damage_[a], &damage_[b])) {
                    SDL_UnionRect(&damage_[a], &damage_[b], &damage_[a]);
                    damage_[b] = damage_.back();
                    damage_.pop_back();
                    joined = true;
                } else {
                    ++b;
                }
            }
    }
}

bool SceneRenderer::clip_exact(const Cmd& c) {
    if (!upright(c.q))
        return turns_by_copy(c);
    if (!c.tex)
        return true;
    const SDL_Rect to = blit_rect(c.q);
    return (to.w == c.src.w && to.h == c.src.h) || prescales(c, to);
}

bool SceneRenderer::prescales(const Cmd& c, const SDL_Rect& to) const {
    const bool tinted = pack(c.col) != kNoTint;
    const bool stretched = to.w != c.src.w || to.h != c.src.h;
    return one_to_one_ && c.entry && (stretched || (tinted && to.w * to.h >= kBakePixels)) &&
           to.w <= 4 * kScreenWidth && to.h <= 4 * kScreenHeight;
}

SceneRenderer::ScaledKey SceneRenderer::scaled_key(const Cmd& c, const SDL_Rect& to,
                                                   std::uint32_t tint) const {
    // Cut by the screen's edge, the renderer stretches first with the plain stretcher, as it
    // does an opaque sprite that it copies as it is.
    const bool cut =
        to.x < 0 || to.y < 0 || to.x + to.w > kScreenWidth || to.y + to.h > kScreenHeight;
    const bool blended = pack(c.col) != kNoTint || !c.opaque;
    return ScaledKey{c.entry, to.w, to.h, tint, cut || !blended};
}

bool SceneRenderer::turns_by_copy(const Cmd& c) const {
    if (!software_ || !unscaled_ || !c.tex || upright(c.q))
        return false;
    const SDL_Rect box = touched(c.q, kAnywhere);
    return box.w > 0 && box.h > 0 && box.w <= SpriteCatalogue::kPageSize &&
           box.h <= SpriteCatalogue::kPageSize;
}

SceneRenderer::TurnedKey SceneRenderer::turned_key(const Cmd& c, SDL_Rect& box) {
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

SDL_Texture* SceneRenderer::turned_texture(const Cmd& c, SDL_Rect& box) {
    const TurnedKey key = turned_key(c, box);
    // A quad that moves gets a new copy every frame: it is filled into the scratch copy, kept
    // only while it stays.
    if (!c.steady) {
        if (!scratch_ || scratch_w_ < box.w || scratch_h_ < box.h) {
            if (scratch_)
                SDL_DestroyTexture(scratch_);
            scratch_w_ = std::max(scratch_w_, box.w);
            scratch_h_ = std::max(scratch_h_, box.h);
            scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, scratch_w_, scratch_h_);
            if (scratch_)
                SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
        }
        return scratch_ && fill_turned(scratch_, c, key, box) ? scratch_ : nullptr;
    }
    auto [it, fresh] = turned_.try_emplace(key);
    it->second.used = frame_;
    if (!fresh)
        return it->second.texture;
    SDL_Texture* out = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, box.w, box.h);
    if (!out)
        return nullptr;
    if (!fill_turned(out, c, key, box)) {
        SDL_DestroyTexture(out);
        return nullptr;
    }
    SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
    it->second.texture = out;
    return out;
}

bool SceneRenderer::fill_turned(SDL_Texture* out, const Cmd& c, const TurnedKey& key,
                                const SDL_Rect& box) {
    flush();
    batch_texture_ = nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    bool ok = SDL_SetRenderTarget(renderer_, out) == 0;
    if (ok) {
        // The texels as the filler picks them, unblended over nothing; the copy is blended
        // over the frame by the blitter.
        const SDL_Rect all{0, 0, box.w, box.h};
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
        SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_NONE);
        ok = SDL_RenderGeometry(renderer_, c.tex, v, 4, idx, 6) == 0;
        SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
    }
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, &clip_);
    return ok;
}

void SceneRenderer::touch_kept_copies() {
    if (!kept_valid_)
        return;
    for (std::size_t i = kept_first_; i < kept_cmds_.size(); ++i) {
        const Cmd& c = kept_cmds_[i];
        if (c.steady && turns_by_copy(c)) {
            SDL_Rect box{};
            if (auto it = turned_.find(turned_key(c, box)); it != turned_.end())
                it->second.used = frame_;
            continue;
        }
        if (!c.tex || !upright(c.q))
            continue;
        const SDL_Rect to = blit_rect(c.q);
        if (!prescales(c, to))
            continue;
        for (std::uint32_t tint : {kNoTint, pack(c.col)})
            if (auto it = scaled_.find(scaled_key(c, to, tint)); it != scaled_.end())
                it->second.used = frame_;
    }
}

void SceneRenderer::draw_node(const Node& node, Walk walk) {
    if (node.is_destroyed() || !node.active_self())
        return;
    if (walk.clip.w <= 0 || walk.clip.h <= 0)
        return;
    walk_clip_ = walk.clip;
    walk_node_ = &node;
    walk_index_ = 0;
    const Widgets w = widgets(node);
    draw_widgets(node, w, walk);
    if (auto* sv = w.scroll) {
        // Children show through the view's area only, moved by how far it is scrolled.
        auto q = quad(node, walk, 0, 0, sv->width(), sv->height());
        float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
        for (auto& p : q) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        SDL_Rect area{int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1 - x0)),
                      int(std::ceil(y1 - y0))};
        walk.clip = intersect(walk.clip, area);
        walk.scroll = walk.scroll + sv->offset();
    }
    for (auto& child : node.children())
        draw_node(*child, walk);
}

std::size_t SceneRenderer::first_visible() const {
    // An opaque sprite filling the whole target hides whatever was drawn before it.
    for (std::size_t i = cmds_.size(); i-- > 0;) {
        const Cmd& c = cmds_[i];
        if (!c.tex || !c.opaque || c.col.a != 255 || !same_rect(c.clip, kScreen) || !upright(c.q))
            continue;
        const SDL_Rect r = blit_rect(c.q);
        if (r.x <= 0 && r.y <= 0 && r.x + r.w >= kScreenWidth && r.y + r.h >= kScreenHeight)
            return i;
    }
    return 0;
}

void SceneRenderer::run_range(std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i)
        run(cmds_[i]);
}

std::array<SDL_FPoint, 4> SceneRenderer::quad(const Node& node, const Walk& walk, float cx,
                                              float cy, float w, float h) const {
    const float hw = w / 2, hh = h / 2;
    // Top left, top right, bottom right, bottom left on screen.
    const Vec3 local[4] = {
        {cx - hw, cy + hh, 0}, {cx + hw, cy + hh, 0}, {cx + hw, cy - hh, 0}, {cx - hw, cy - hh, 0}};
    std::array<SDL_FPoint, 4> out{};
    for (int i = 0; i < 4; ++i)
        out[std::size_t(i)] = to_screen(node.transform_point(local[i]) + walk.scroll);
    return out;
}

void SceneRenderer::textured(SDL_Texture* tex, std::uint64_t tex_id, int tex_w, int tex_h,
                             SDL_Rect src, const std::array<SDL_FPoint, 4>& q, Color c, bool opaque,
                             const SpriteEntry* entry) {
    Cmd cmd;
    cmd.col = to_sdl(c);
    if (cmd.col.a == 0)
        return;
    cmd.tex = tex;
    cmd.tex_id = tex ? tex_id : 0;
    cmd.entry = entry;
    cmd.tex_w = tex_w;
    cmd.tex_h = tex_h;
    cmd.src = tex ? src : SDL_Rect{};
    cmd.q = q;
    cmd.opaque = opaque;
    cmd.clip = walk_clip_;
    cmd.node = walk_node_;
    cmd.index = walk_index_++;
    cmd.box = touched(q, intersect(walk_clip_, kScreen));
    cmds_.push_back(cmd);
}

void SceneRenderer::run(const Cmd& cmd) {
    if (same_rect(damage_clip_, kScreen)) {
        set_clip(cmd.clip);
    } else {
        const SDL_Rect clip = intersect(cmd.clip, damage_clip_);
        if (clip.w <= 0 || clip.h <= 0)
            return;
        set_clip(clip);
    }
    SDL_Texture* tex = cmd.tex;
    const SDL_Rect src = cmd.src;
    const auto& q = cmd.q;
    const SDL_Color col = cmd.col;
    const int tex_w = cmd.tex_w, tex_h = cmd.tex_h;
    const bool opaque = cmd.opaque;
    const float u0 = tex ? float(src.x) / float(tex_w) : 0,
                v0 = tex ? float(src.y) / float(tex_h) : 0;
    const float u1 = tex ? float(src.x + src.w) / float(tex_w) : 0;
    const float v1 = tex ? float(src.y + src.h) / float(tex_h) : 0;
    // An upright, unmirrored rectangle goes through the renderer's blitter, which is several
    // times cheaper in software than filling two triangles; drawing order stays as queued.
    if (upright(q)) {
        flush();
        batch_texture_ = nullptr;
        const SDL_FRect dst{q[0].x, q[0].y, q[1].x - q[0].x, q[3].y - q[0].y};
        ++quads_;
        if (!tex) {
            SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(renderer_, &dst);
            return;
        }
        // A stretched blit costs the blitter several times a plain one per pixel: the sprite
        // drawn at that size once gives the same pixels.
        SDL_Rect from = src;
        SDL_Color mod = col;
        const SDL_Rect to = blit_rect(q);
        if (prescales(cmd, to)) {
            ScaledKey key = scaled_key(cmd, to, kNoTint);
            if (pack(col) != kNoTint && to.w * to.h >= kBakePixels) {
                const ScaledKey baked = scaled_key(cmd, to, pack(col));
                auto& asked = tints_asked_[baked];
                if (scaled_.count(baked) || asked + 1 == frame_)
                    key = baked;
                asked = frame_;
            }
            if (SDL_Texture* t = scaled_texture(key)) {
                tex = t;
                from = {0, 0, to.w, to.h};
                if (key.tint != kNoTint)
                    mod = {255, 255, 255, 255};
            }
        }
        SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
        SDL_SetTextureAlphaMod(tex, mod.a);
        const bool plain = col.a == 255 && opaque;
        if (plain)
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        if (tex == cmd.tex)
            SDL_RenderCopyF(renderer_, tex, &from, &dst);
        else
            SDL_RenderCopy(renderer_, tex, &from, &to);
        if (plain)
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        return;
    }
    if (turns_by_copy(cmd)) {
        SDL_Rect box{};
        if (SDL_Texture* t = turned_texture(cmd, box)) {
            const SDL_Rect from{0, 0, box.w, box.h};
            SDL_RenderCopy(renderer_, t, &from, &box);
            ++quads_;
            return;
        }
    }
    if (tex != batch_texture_) {
        flush();
        batch_texture_ = tex;
    }
    const int base = static_cast<int>(vertices_.size());
    vertices_.push_back({q[0], col, {u0, v0}});
    vertices_.push_back({q[1], col, {u1, v0}});
    vertices_.push_back({q[2], col, {u1, v1}});
    vertices_.push_back({q[3], col, {u0, v1}});
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
    ++quads_;
}

SDL_Texture* SceneRenderer::scaled_texture(const ScaledKey& key) {
    const SpriteEntry& e = *key.entry;
    const int w = key.w, h = key.h;
    auto [it, fresh] = scaled_.try_emplace(key);
    it->second.used = frame_;
    if (!fresh)
        return it->second.texture;
    SDL_Surface* page = e.page < sprites_.page_count() ? sprites_.page(e.page) : nullptr;
    if (!page || e.w <= 0 || e.h <= 0 || w > 4 * kScreenWidth || h > 4 * kScreenHeight)
        return nullptr;
    // A view of the sprite's part of the page, stretched as the renderer stretches it, with no
    // blending.
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(
        static_cast<std::uint8_t*>(page->pixels) + e.y * page->pitch + e.x * 4, e.w, e.h, 32,
        page->pitch, SDL_PIXELFORMAT_ARGB8888);
    // The renderer stretches a smoothed texture by the linear stretcher into a copy, then
    // blits that; a nearest-pixel one by the blending loop (which another format forces), or
    // by the plain stretcher where the screen's edge cuts it.
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (SDL_Texture* t = e.page < int(pages_.size()) ? pages_[std::size_t(e.page)] : nullptr)
        SDL_GetTextureScaleMode(t, &mode);
    const bool linear = mode != SDL_ScaleModeNearest;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(
        0, w, h, 32,
        linear || key.plain_stretch ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888);
    if (part && out) {
        SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
        SDL_Rect all{0, 0, w, h};
        const int stretched = linear ? SDL_SoftStretchLinear(part, nullptr, out, &all)
                                     : SDL_BlitScaled(part, nullptr, out, &all);
        SDL_Surface* argb =
            stretched == 0 ? SDL_ConvertSurfaceFormat(out, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (argb) {
            if (key.tint != kNoTint)
                bake_tint(argb, key.tint);
            it->second.texture = SDL_CreateTextureFromSurface(renderer_, argb);
            if (it->second.texture)
                SDL_SetTextureBlendMode(it->second.texture, SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(argb);
        }
    }
    if (part)
        SDL_FreeSurface(part);
    if (out)
        SDL_FreeSurface(out);
    return it->second.texture;
}

void SceneRenderer::solid(const std::array<SDL_FPoint, 4>& q, Color c) {
    textured(nullptr, 0, 0, 0, {}, q, c);
}

void SceneRenderer::set_clip(const SDL_Rect& clip) {
    if (SDL_RectEquals(&clip, &clip_))
        return;
    flush();
    clip_ = clip;
    SDL_RenderSetClipRect(renderer_, &clip_);
}

void SceneRenderer::flush() {
    if (indices_.empty())
        return;
    SDL_RenderGeometry(renderer_, batch_texture_, vertices_.data(),
                       static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++batches_;
    vertices_.clear();
    indices_.clear();
}

void SceneRenderer::sprite(const Node& node, const Walk& walk, const std::string& name, float cx,
                           float cy, float w, float h, Color c) {
    const SpriteEntry& e = sprites_.lookup(name);
    if (w <= 0 || h <= 0) {
        w = float(e.w);
        h = float(e.h);
    }
    SDL_Texture* page = e.page < int(pages_.size()) ? pages_[std::size_t(e.page)] : nullptr;
    textured(page, std::uint64_t(e.page) + 1, SpriteCatalogue::kPageSize,
             SpriteCatalogue::kPageSize, {e.x, e.y, e.w, e.h}, quad(node, walk, cx, cy, w, h), c,
             is_opaque(e), &e);
}

bool SceneRenderer::is_opaque(const SpriteEntry& e) {
    auto [it, fresh] = opaque_.try_emplace(&e, false);
    if (!fresh)
        return it->second;
    // The pages are ARGB8888 surfaces; a sprite whose every pixel has full alpha needs no blend.
    const SDL_Surface* page = e.page < sprites_.page_count() ? sprites_.page(e.page) : nullptr;
    if (!page || e.w <= 0 || e.h <= 0 || e.x < 0 || e.y < 0 || e.x + e.w > page->w ||
        e.y + e.h > page->h)
        return false;
    bool all = true;
    for (int y = e.y; y < e.y + e.h && all; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
                              static_cast<const std::uint8_t*>(page->pixels) + y * page->pitch) +
                          e.x;
        for (int x = 0; x < e.w && all; ++x)
            all = (row[x] >> 24) == 0xFF;
    }
    it->second = all;
    return all;
}

SceneRenderer::TextTexture* SceneRenderer::text_texture(const std::string& t) {
    auto it = texts_.find(t);
    if (it == texts_.end()) {
        TextTexture made;
        if (SDL_Surface* s = fonts_.render(t, kLabelPx)) {
            made.texture = SDL_CreateTextureFromSurface(renderer_, s);
            made.w = s->w;
            made.h = s->h;
            made.id = next_id_++;
            SDL_FreeSurface(s);
            if (made.texture)
                SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
        }
        it = texts_.emplace(t, made).first;
    }
    it->second.used = frame_;
    return it->second.texture ? &it->second : nullptr;
}

float SceneRenderer::text(const Node& node, const Walk& walk, const std::string& t, float lx,
                          float cy, Color c, bool centred) {
    if (t.empty())
        return 0;
    TextTexture* tt = text_texture(t);
    if (!tt)
        return 0;
    const float w = float(tt->w), h = float(tt->h);
    const float cx = centred ? lx : lx + w / 2;
    textured(tt->texture, tt->id, tt->w, tt->h, {0, 0, tt->w, tt->h},
             quad(node, walk, cx, cy, w, h), c);
    return w;
}

SceneRenderer::ImageTexture* SceneRenderer::image_texture(const Image& image) {
    const ImageData& d = image.image();
    if (!d.valid())
        return nullptr;
    auto& slot = images_[&image];
    slot.used = frame_;
    // A copy of the pixels tells a changed picture from the same one (a compare is cheaper
    // than a hash of a 256 x 256 code each frame).
    if (slot.texture && slot.w == d.width && slot.h == d.height && slot.pixels == d.rgba)
        return &slot;
    // Quads are drawn after the walk: a picture replaced during it must not take a texture
    // that a gathered quad still names (each image is drawn once per frame, by its own node).
    if (slot.texture)
        SDL_DestroyTexture(slot.texture);
    slot.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                     d.width, d.height);
    if (!slot.texture)
        return nullptr;
    SDL_UpdateTexture(slot.texture, nullptr, d.rgba.data(), d.width * 4);
    SDL_SetTextureBlendMode(slot.texture, SDL_BLENDMODE_BLEND);
    slot.w = d.width;
    slot.h = d.height;
    slot.id = next_id_++;
    slot.pixels = d.rgba;
    return &slot;
}

void SceneRenderer::add_target(const Node& node, Kind kind, const std::array<SDL_FPoint, 4>& q,
                               const Walk& walk) {
    targets_.push_back(Target{Ref<Node>(const_cast<Node*>(&node)), kind, q, walk.clip});
}

std::uint16_t SceneRenderer::kinds(const Component& c) {
    const std::type_info* type = &typeid(c);
    for (const auto& [t, k] : kinds_)
        if (t == type)
            return k;
    const Component* p = &c;
    const bool is[] = {dynamic_cast<const Sprite*>(p) != nullptr,
                       dynamic_cast<const Button*>(p) != nullptr,
                       dynamic_cast<const Toggle*>(p) != nullptr,
                       dynamic_cast<const Image*>(p) != nullptr,
                       dynamic_cast<const Slider*>(p) != nullptr,
                       dynamic_cast<const ProgressBar*>(p) != nullptr,
                       dynamic_cast<const TextInput*>(p) != nullptr,
                       dynamic_cast<const TextList*>(p) != nullptr,
                       dynamic_cast<const Label*>(p) != nullptr,
                       dynamic_cast<const ScrollView*>(p) != nullptr};
    std::uint16_t k = 0;
    for (std::size_t i = 0; i < std::size(is); ++i)
        if (is[i])
            k |= std::uint16_t(1u << i);
    kinds_.emplace_back(type, k);
    return k;
}

SceneRenderer::Widgets SceneRenderer::widgets(const Node& node) {
    Widgets w;
    for (const auto& c : node.components()) {
        if (c->is_destroyed())
            continue;
        const std::uint16_t k = kinds(*c);
        if (!k)
            continue;
        Component* p = c.get();
        auto take = [&](auto*& slot, int bit) {
            if (!slot && (k >> bit & 1))
                slot = static_cast<std::remove_reference_t<decltype(slot)>>(p);
        };
        take(w.sprite, 0);
        take(w.button, 1);
        take(w.toggle, 2);
        take(w.image, 3);
        take(w.slider, 4);
        take(w.bar, 5);
        take(w.input, 6);
        take(w.list, 7);
        take(w.label, 8);
        take(w.scroll, 9);
    }
    return w;
}

void SceneRenderer::draw_widgets(const Node& node, const Widgets& widgets, const Walk& walk) {
    Sprite* spr = widgets.sprite;
    Button* button = widgets.button;
    Toggle* toggle = widgets.toggle;
    float w = 0, h = 0;  // the node's own area, from its sprite
    if (spr) {
        w = spr->width();
        h = spr->height();
        if (w <= 0 || h <= 0) {
            const SpriteEntry& e = sprites_.lookup(spr->sprite_name());
            w = float(e.w);
            h = float(e.h);
        }
        Color c = spr->color();
        if (button && !button->is_enabled())
            c = scaled(c, 0.5f);
        if (toggle && !toggle->is_on())
            c = scaled(c, 0.6f);
        if (!spr->sprite_name().empty())
            sprite(node, walk, spr->sprite_name(), 0, 0, w, h, c);
    } else if (button && !button->normal_sprite().empty()) {
        const SpriteEntry& e = sprites_.lookup(button->normal_sprite());
        w = float(e.w);
        h = float(e.h);
        sprite(node, walk, button->normal_sprite(), 0, 0, w, h,
               button->is_enabled() ? Color{} : Color{0.5f, 0.5f, 0.5f, 1});
    }
    if (Image* img = widgets.image) {
        if (ImageTexture* it = image_texture(*img)) {
            textured(it->texture, it->id, it->w, it->h, {0, 0, it->w, it->h},
                     quad(node, walk, 0, 0, float(it->w), float(it->h)), Color{});
            if (w <= 0) {
                w = float(it->w);
                h = float(it->h);
            }
        }
    }
    if (toggle && !spr) {
        sprite(node, walk, toggle->is_on() ? "toggle_on" : "toggle_off", 0, 0, 48, 48,
               toggle->is_enabled() ? Color{} : Color{0.5f, 0.5f, 0.5f, 1});
        w = h = 48;
    }
    Slider* slider = widgets.slider;
    ProgressBar* bar = widgets.bar;
    if (slider || bar) {
        const float bw = w > 0 ? w : 300, bh = h > 0 ? std::min(h, 24.0f) : 20;
        const float v = slider ? slider->value() : bar->value();
        if (!spr)
            sprite(node, walk, "bar_back", 0, 0, bw, bh, Color{});
        if (v > 0)
            sprite(node, walk, "bar_fill", -bw / 2 + bw * v / 2, 0, bw * v, bh, Color{});
        if (slider) {
            sprite(node, walk, "knob", -bw / 2 + bw * v, 0, 36, 36, Color{});
            add_target(node, Kind::Slider, quad(node, walk, 0, 0, bw, std::max(bh, 36.0f)), walk);
        }
        if (w <= 0) {
            w = bw;
            h = bh;
        }
    }
    if (TextInput* input = widgets.input) {
        const float iw = w > 0 ? w : 400, ih = h > 0 ? h : 56;
        if (!spr)
            sprite(node, walk, "input_back", 0, 0, iw, ih, Color{});
        const float tw =
            text(node, walk, input->text(), -iw / 2 + 12, 0, Color{0.1f, 0.1f, 0.12f, 1}, false);
        if (focus_.get() == input && std::fmod(time_, 1.0) < 0.5) {
            const float x = -iw / 2 + 14 + tw;
            solid(quad(node, walk, x, 0, 2, kLabelPx + 4.0f), Color{0.1f, 0.1f, 0.12f, 1});
        }
        add_target(node, Kind::TextInput, quad(node, walk, 0, 0, iw, ih), walk);
    }
    if (TextList* list = widgets.list) {
        // The newest lines at the bottom of the area; without an area, downwards from the node.
        const auto& lines = list->lines();
        std::size_t first = 0;
        float top = 0, left = 0;
        if (h > 0) {
            const auto fit = static_cast<std::size_t>(std::max(1.0f, (h - 8) / kLineHeight));
            first = lines.size() > fit ? lines.size() - fit : 0;
            top = h / 2 - 4 - kLineHeight / 2;
            left = -w / 2 + 10;
        }
        for (std::size_t i = first; i < lines.size(); ++i)
            text(node, walk, lines[i], left, top - float(i - first) * kLineHeight, Color{}, false);
    }
    if (Label* label = widgets.label)
        text(node, walk, label->text(), 0, 0, label->color(), true);

    if (w <= 0 && widgets.label && (button || toggle)) {
        int tw = 0, th = 0;
        fonts_.measure(widgets.label->text(), kLabelPx, tw, th);
        w = float(tw);
        h = float(th);
    }
    if ((button || toggle) && w > 0 && h > 0)
        add_target(node, button ? Kind::Button : Kind::Toggle, quad(node, walk, 0, 0, w, h), walk);
    if (ScrollView* sv = widgets.scroll)
        add_target(node, Kind::ScrollView, quad(node, walk, 0, 0, sv->width(), sv->height()), walk);
}

const SceneRenderer::Target* SceneRenderer::hit(float x, float y, bool scroll_views) const {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        if ((it->kind == Kind::ScrollView) != scroll_views)
            continue;
        Node* n = it->node.get();
        if (!n || !Pointer::accepts_events(*n))
            continue;
        if (it->kind == Kind::Toggle) {
            auto* t = n->get<Toggle>();
            if (t && !t->is_enabled())
                continue;
        }
        const SDL_Point p{int(std::floor(x)), int(std::floor(y))};
        if (!SDL_PointInRect(&p, &it->clip))
            continue;
        if (quad_contains(it->quad, x, y))
            return &*it;
    }
    return nullptr;
}

void SceneRenderer::evict() {
    auto drop = [&](auto& map) {
        for (auto it = map.begin(); it != map.end();) {
            if (frame_ - it->second.used > kKeepFrames) {
                if (it->second.texture)
                    SDL_DestroyTexture(it->second.texture);
                it = map.erase(it);
            } else {
                ++it;
            }
        }
    };
    drop(texts_);
    drop(images_);
    drop(scaled_);
    drop(turned_);
    std::erase_if(tints_asked_, [&](const auto& kv) { return frame_ - kv.second > 1; });
}

}  // namespace bac::platform::sdl
