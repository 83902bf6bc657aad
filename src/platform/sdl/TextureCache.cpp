#include "platform/sdl/TextureCache.h"

#include <spdlog/spdlog.h>

#include "platform/Image.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/SpriteCatalogue.h"

namespace bac::platform::sdl {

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

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Texture blended_texture(SDL_Renderer* renderer, SDL_Surface* from) {
    Texture t(SDL_CreateTextureFromSurface(renderer, from));
    if (t)
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    return t;
}

}  // namespace

Texture make_target_texture(SDL_Renderer* renderer, int w, int h, SDL_BlendMode mode) {
    Texture t(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
    if (t)
        SDL_SetTextureBlendMode(t.get(), mode);
    return t;
}

std::size_t TurnedHash::operator()(const TurnedKey& k) const {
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

TextureCache::TextureCache(SDL_Renderer* renderer, Fonts& fonts, SpriteCatalogue& sprites)
    : renderer_(renderer), fonts_(fonts), sprites_(sprites) {
    next_id_ = page_id(sprites_.page_count());
    for (int i = 0; i < sprites_.page_count(); ++i) {
        Texture t = blended_texture(renderer_, sprites_.page(i));
        if (!t)
            spdlog::warn("window: cannot upload sprite page {}: {}", i, SDL_GetError());
        pages_.push_back(std::move(t));
    }
}

namespace {

// Whether every pixel of the sprite's part of its page, inset by `inset` of its size on each
// side, has full alpha (the pages are ARGB8888 surfaces).
bool opaque_within(const SpriteCatalogue& sprites, const SpriteEntry& e, float inset) {
    const SDL_Surface* page = e.page < sprites.page_count() ? sprites.page(e.page) : nullptr;
    if (!page || e.w <= 0 || e.h <= 0 || e.x < 0 || e.y < 0 || e.x + e.w > page->w ||
        e.y + e.h > page->h)
        return false;
    const int dx = int(float(e.w) * inset), dy = int(float(e.h) * inset);
    bool all = true;
    for (int y = e.y + dy; y < e.y + e.h - dy && all; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
                              static_cast<const std::uint8_t*>(page->pixels) + y * page->pitch) +
                          e.x;
        for (int x = dx; x < e.w - dx && all; ++x)
            all = (row[x] >> 24) == 0xFF;
    }
    return all;
}

}  // namespace

bool TextureCache::is_opaque(const SpriteEntry& e) {
    auto [it, fresh] = opaque_.try_emplace(&e, false);
    if (fresh)
        it->second = opaque_within(sprites_, e, 0);
    // A sprite whose every pixel has full alpha needs no blend.
    return it->second;
}

bool TextureCache::is_opaque_inside(const SpriteEntry& e) {
    auto [it, fresh] = opaque_inside_.try_emplace(&e, false);
    if (fresh)
        it->second = opaque_within(sprites_, e, 1.0f / 16);
    return it->second;
}

const TextTexture* TextureCache::text(const std::string& t, int px) {
    auto& texts = texts_[px];
    auto it = texts.find(t);
    if (it == texts.end()) {
        // A text that cannot be drawn is remembered too, so that it is not tried every frame.
        TextTexture made;
        if (Surface s{fonts_.render(t, px)}) {
            made.texture = blended_texture(renderer_, s.get());
            made.w = s->w;
            made.h = s->h;
            made.id = next_id_++;
        }
        it = texts.emplace(t, std::move(made)).first;
    }
    it->second.used = frame_;
    return it->second.texture ? &it->second : nullptr;
}

const ImageTexture* TextureCache::image(const Image& image) {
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
    slot.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                         SDL_TEXTUREACCESS_STATIC, d.width, d.height));
    if (!slot.texture)
        return nullptr;
    SDL_UpdateTexture(slot.texture.get(), nullptr, d.rgba.data(), d.width * 4);
    SDL_SetTextureBlendMode(slot.texture.get(), SDL_BLENDMODE_BLEND);
    slot.w = d.width;
    slot.h = d.height;
    slot.id = next_id_++;
    slot.pixels = d.rgba;
    return &slot;
}

SDL_Texture* TextureCache::scaled(const ScaledKey& key) {
    const SpriteEntry& e = *key.entry;
    const int w = key.w, h = key.h;
    auto [it, fresh] = scaled_.try_emplace(key);
    it->second.used = frame_;
    if (!fresh)
        return it->second.texture.get();
    SDL_Surface* page = e.page < sprites_.page_count() ? sprites_.page(e.page) : nullptr;
    if (!page || e.w <= 0 || e.h <= 0 || w > 4 * kScreenWidth || h > 4 * kScreenHeight)
        return nullptr;
    // A view of the sprite's part of the page, stretched as the renderer stretches it, with no
    // blending.
    Surface part{SDL_CreateRGBSurfaceWithFormatFrom(
        static_cast<std::uint8_t*>(page->pixels) + e.y * page->pitch + e.x * 4, e.w, e.h, 32,
        page->pitch, SDL_PIXELFORMAT_ARGB8888)};
    // The renderer stretches a smoothed texture by the linear stretcher into a copy, then
    // blits that; a nearest-pixel one by the blending loop (which another format forces), or
    // by the plain stretcher where the screen's edge cuts it.
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (SDL_Texture* t = this->page(e.page))
        SDL_GetTextureScaleMode(t, &mode);
    const bool linear = mode != SDL_ScaleModeNearest;
    Surface out{SDL_CreateRGBSurfaceWithFormat(
        0, w, h, 32,
        linear || key.plain_stretch ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888)};
    if (!part || !out)
        return nullptr;
    SDL_SetSurfaceBlendMode(part.get(), SDL_BLENDMODE_NONE);
    SDL_Rect all{0, 0, w, h};
    const int stretched = linear ? SDL_SoftStretchLinear(part.get(), nullptr, out.get(), &all)
                                 : SDL_BlitScaled(part.get(), nullptr, out.get(), &all);
    Surface argb{stretched == 0 ? SDL_ConvertSurfaceFormat(out.get(), SDL_PIXELFORMAT_ARGB8888, 0)
                                : nullptr};
    if (!argb)
        return nullptr;
    if (key.tint != kNoTint)
        bake_tint(argb.get(), key.tint);
    it->second.texture = blended_texture(renderer_, argb.get());
    return it->second.texture.get();
}

void TextureCache::touch(const ScaledKey& key) {
    if (auto it = scaled_.find(key); it != scaled_.end())
        it->second.used = frame_;
}

void TextureCache::touch(const TurnedKey& key) {
    if (auto it = turned_.find(key); it != turned_.end())
        it->second.used = frame_;
}

void TextureCache::evict() {
    // Erasing an entry frees its texture.
    auto drop = [&](auto& map) {
        std::erase_if(map, [&](const auto& kv) { return frame_ - kv.second.used > kKeepFrames; });
    };
    for (auto& [px, texts] : texts_)
        drop(texts);
    std::erase_if(texts_, [](const auto& kv) { return kv.second.empty(); });
    drop(images_);
    drop(scaled_);
    drop(turned_);
}

std::size_t TextureCache::textures() const {
    std::size_t n = 0;
    auto count = [&](const auto& map) {
        for (const auto& [k, v] : map)
            n += v.texture != nullptr;
    };
    for (const Texture& t : pages_)
        n += t != nullptr;
    for (const auto& [px, texts] : texts_)
        count(texts);
    count(images_);
    count(scaled_);
    count(turned_);
    return n;
}

}  // namespace bac::platform::sdl
