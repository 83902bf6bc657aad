#pragma once
// Draws the scene tree with an SDL renderer: active nodes only, in tree order, with their world
// transforms (a turn about the vertical axis shows as a horizontal squash), sprite colours and
// alpha, labels, text lists, sliders, progress bars, toggles, scroll views clipped to their
// area, text inputs with a caret and generated images. It only reads the tree; what it keeps
// (textures, the list of tappable areas of the last frame) is its own.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/Math.h"
#include "platform/TextInput.h"
#include "platform/Tracked.h"

namespace bac::platform {
class Scene;
class Node;
class Image;
}  // namespace bac::platform

namespace bac::platform::sdl {

class Fonts;
class SpriteCatalogue;
struct SpriteEntry;

// The logical screen: 1280 x 720, origin in the middle, y upwards (scene units are pixels).
inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 720;

class SceneRenderer {
  public:
    static constexpr int kLabelPx = 26;

    SceneRenderer(SDL_Renderer* renderer, Fonts& fonts, SpriteCatalogue& sprites);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws the scene on the renderer's current target; time (seconds) blinks the caret.
    void draw(const Scene& scene, double time);
    // Stacking of the panels: roots named here are drawn after (over) all others, in this
    // order; the rest keep their tree order. Taps follow the same stacking.
    void set_stacking(std::vector<std::string> root_names) { stacking_ = std::move(root_names); }

    enum class Kind { Button, Toggle, TextInput, Slider, ScrollView };
    struct Target {
        Ref<Node> node;
        Kind kind;
        std::array<SDL_FPoint, 4> quad;  // screen corners
        SDL_Rect clip;                   // the scroll view area it sits in (or the screen)
    };
    // Areas that take the pointer, in drawing order (the last is on top), as of the last draw.
    const std::vector<Target>& targets() const { return targets_; }
    // The topmost target under a screen point whose node still takes events.
    const Target* hit(float x, float y, bool scroll_views) const;

    // The text input that shows a caret.
    void set_focus(TextInput* input) { focus_ = input; }
    TextInput* focus() const { return focus_.get(); }

    static SDL_FPoint to_screen(Vec3 world) {
        return {kScreenWidth / 2.0f + world.x, kScreenHeight / 2.0f - world.y};
    }
    // Quads drawn by the last draw(), and the geometry calls they took.
    int quads_drawn() const { return quads_; }
    int batches_drawn() const { return batches_; }

  private:
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t used = 0;
    };
    struct ImageTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::vector<std::uint8_t> pixels;
        std::uint64_t used = 0;
    };
    struct Walk {
        Vec3 scroll{};  // offsets of the scroll views above
        SDL_Rect clip{0, 0, kScreenWidth, kScreenHeight};
    };

    void draw_node(const Node& node, Walk walk);
    void draw_widgets(const Node& node, const Walk& walk);
    // A rectangle of the node's local space (centre cx, cy) with a texture part.
    std::array<SDL_FPoint, 4> quad(const Node& node, const Walk& walk, float cx, float cy, float w,
                                   float h) const;
    void textured(SDL_Texture* tex, int tex_w, int tex_h, SDL_Rect src,
                  const std::array<SDL_FPoint, 4>& q, Color c, bool opaque = false);
    void sprite(const Node& node, const Walk& walk, const std::string& name, float cx, float cy,
                float w, float h, Color c);
    void solid(const std::array<SDL_FPoint, 4>& q, Color c);
    // Whether every pixel of the sprite is fully opaque (worked out once per sprite).
    bool is_opaque(const SpriteEntry& e);
    // Left edge at lx (or centred when centred is true), vertical centre cy, in local units.
    float text(const Node& node, const Walk& walk, const std::string& t, float lx, float cy,
               Color c, bool centred);
    TextTexture* text_texture(const std::string& t);
    ImageTexture* image_texture(const Image& image);
    void add_target(const Node& node, Kind kind, const std::array<SDL_FPoint, 4>& q,
                    const Walk& walk);
    // Quads of one texture under one clip go to the renderer in one call, in drawing order.
    void set_clip(const SDL_Rect& clip);
    void flush();
    void evict();

    SDL_Renderer* renderer_;
    Fonts& fonts_;
    SpriteCatalogue& sprites_;
    std::vector<SDL_Texture*> pages_;
    std::unordered_map<std::string, TextTexture> texts_;
    std::unordered_map<const Image*, ImageTexture> images_;
    std::unordered_map<const SpriteEntry*, bool> opaque_;
    std::vector<Target> targets_;
    Ref<TextInput> focus_;
    std::uint64_t frame_ = 0;
    double time_ = 0;
    int quads_ = 0;
    int batches_ = 0;
    std::vector<std::string> stacking_;
    // The batch being gathered (kept across frames so that drawing allocates nothing).
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batch_texture_ = nullptr;
    SDL_Rect clip_{0, 0, kScreenWidth, kScreenHeight};
};

// True when the point lies inside the convex quad.
bool quad_contains(const std::array<SDL_FPoint, 4>& q, float x, float y);

}  // namespace bac::platform::sdl
