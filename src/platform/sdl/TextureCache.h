#pragma once
// The renderer's textures: the sprite pages, label texts, generated images (QR codes), sprites
// pre-scaled (and maybe tinted) to the size they are drawn at, and copies of turned quads. Each
// is held by a handle that frees it, so dropping an entry or the cache frees its texture. Texts,
// images and copies not used for kKeepFrames frames are dropped by evict().

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/DrawCommand.h"

namespace bac::platform {
class Image;
}

namespace bac::platform::sdl {

class Fonts;
class SpriteCatalogue;
struct SpriteEntry;

struct TextureFree {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using Texture = std::unique_ptr<SDL_Texture, TextureFree>;

// A texture of the renderer that can be drawn into, in ARGB8888, with the given blend mode;
// empty when the renderer cannot make one.
Texture make_target_texture(SDL_Renderer* renderer, int w, int h, SDL_BlendMode mode);

struct TextTexture {
    Texture texture;
    std::uint64_t id = 0;
    int w = 0, h = 0;
    std::uint64_t used = 0;
};

struct ImageTexture {
    Texture texture;
    std::uint64_t id = 0;
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;
    std::uint64_t used = 0;
};

struct CopyTexture {
    Texture texture;
    std::uint64_t used = 0;
};

// A sprite at a size, with a tint baked in (white: none), stretched as the blitter would: by
// its plain stretcher or by its blending loop (they pick different source pixels).
struct ScaledKey {
    const SpriteEntry* entry;
    int w, h;
    std::uint32_t tint;
    bool plain_stretch;
    bool operator==(const ScaledKey&) const = default;
};
struct ScaledHash {
    std::size_t operator()(const ScaledKey& k) const {
        return std::hash<const void*>()(k.entry) ^ (std::size_t(k.w) << 20) ^
               (std::size_t(k.h) << 40) ^ (std::size_t(k.tint) * 0x9E3779B97F4A7C15ull) ^
               std::size_t(k.plain_stretch);
    }
};

// A turned quad of a texture and its clip, by where they lie within the quad's box: the
// triangle filler gives the same pixels for them wherever the box is.
struct TurnedKey {
    std::uint64_t tex_id;
    SDL_Rect src;
    std::uint32_t col;
    ScreenQuad q;
    SDL_Rect clip;
    bool operator==(const TurnedKey& o) const {
        return tex_id == o.tex_id && same_rect(src, o.src) && col == o.col &&
               same_rect(clip, o.clip) && same_quad(q, o.q);
    }
};
struct TurnedHash {
    std::size_t operator()(const TurnedKey& k) const;
};

class TextureCache {
  public:
    static constexpr std::uint64_t kKeepFrames = 300;
    static constexpr int kLabelPx = 26;

    // Uploads the sprite pages.
    TextureCache(SDL_Renderer* renderer, Fonts& fonts, SpriteCatalogue& sprites);

    // What is asked for from now on counts as used in the next frame.
    void next_frame() { ++frame_; }
    std::uint64_t frame() const { return frame_; }

    // Sprite page i (nullptr when it could not be uploaded); it shows as texture id i + 1.
    SDL_Texture* page(int i) const {
        return i >= 0 && i < int(pages_.size()) ? pages_[std::size_t(i)].get() : nullptr;
    }
    static std::uint64_t page_id(int i) { return std::uint64_t(i) + 1; }
    // Whether every pixel of the sprite is fully opaque (worked out once per sprite).
    bool is_opaque(const SpriteEntry& e);
    // The same but for a rim of a sixteenth of its size (rounded corners): whether it hides
    // what lies under its middle (worked out once per sprite).
    bool is_opaque_inside(const SpriteEntry& e);
    // A text at a size in pixels, white; nullptr when it cannot be drawn.
    const TextTexture* text(const std::string& t, int px = kLabelPx);
    // The image's pixels, uploaded again only when they change; nullptr for no image.
    const ImageTexture* image(const Image& image);
    // The sprite stretched (and tinted) as the key says; nullptr when it cannot be made.
    SDL_Texture* scaled(const ScaledKey& key);
    bool has_scaled(const ScaledKey& key) const { return scaled_.count(key) != 0; }
    // The copy of a turned quad, w x h, drawn by fill(texture) the first time it is asked
    // for; nullptr when it could not be made (not tried again while the entry lasts).
    template <class Fill>
    SDL_Texture* turned(const TurnedKey& key, int w, int h, Fill&& fill);
    // Marks a copy that the kept frame still shows as in use.
    void touch(const ScaledKey& key);
    void touch(const TurnedKey& key);

    // Drops the texts, images and copies not used for kKeepFrames frames.
    void evict();
    // Textures held now, the pages among them.
    std::size_t textures() const;

  private:
    SDL_Renderer* renderer_;
    Fonts& fonts_;
    SpriteCatalogue& sprites_;
    std::uint64_t frame_ = 0;
    std::uint64_t next_id_ = 1;
    std::vector<Texture> pages_;
    std::unordered_map<const SpriteEntry*, bool> opaque_, opaque_inside_;
    // By size, then by text.
    std::unordered_map<int, std::unordered_map<std::string, TextTexture>> texts_;
    std::unordered_map<const Image*, ImageTexture> images_;
    std::unordered_map<ScaledKey, CopyTexture, ScaledHash> scaled_;
    std::unordered_map<TurnedKey, CopyTexture, TurnedHash> turned_;
};

template <class Fill>
SDL_Texture* TextureCache::turned(const TurnedKey& key, int w, int h, Fill&& fill) {
    auto [it, fresh] = turned_.try_emplace(key);
    it->second.used = frame_;
    if (!fresh)
        return it->second.texture.get();
    Texture made = make_target_texture(renderer_, w, h, SDL_BLENDMODE_BLEND);
    if (made && fill(made.get()))
        it->second.texture = std::move(made);
    return it->second.texture.get();
}

}  // namespace bac::platform::sdl
