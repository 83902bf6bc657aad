#pragma once
// Draws the scene tree with an SDL renderer: active nodes only, in tree order, with their world
// transforms (a turn about the vertical axis shows as a horizontal squash), sprite colours and
// alpha, labels, text lists, sliders, progress bars, toggles, scroll views clipped to their
// area, text inputs with a caret and generated images. It only reads the tree; what it keeps
// (textures, the last frame and its quads, the list of tappable areas) is its own.

#include <array>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/Math.h"
#include "platform/TextInput.h"
#include "platform/Tracked.h"

namespace bac::platform {
class Scene;
class Node;
class Component;
class Image;
class Sprite;
class Button;
class Toggle;
class Slider;
class ProgressBar;
class TextInput;
class TextList;
class Label;
class ScrollView;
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
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t id = 0;
        int w = 0, h = 0;
        std::uint64_t used = 0;
    };
    struct ImageTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t id = 0;
        int w = 0, h = 0;
        std::vector<std::uint8_t> pixels;
        std::uint64_t used = 0;
    };
    // One quad to draw, as gathered by the walk of the tree and run after it.
    struct Cmd {
        SDL_Texture* tex = nullptr;          // nullptr: a solid colour
        std::uint64_t tex_id = 0;            // what the texture shows (a new id for new pixels)
        const SpriteEntry* entry = nullptr;  // the sprite, when tex is a sprite page
        int tex_w = 0, tex_h = 0;
        SDL_Rect src{};
        std::array<SDL_FPoint, 4> q{};
        SDL_Color col{};
        bool opaque = false;
        SDL_Rect clip{};
        // Which quad this is from frame to frame: its node and its place among the node's.
        const Node* node = nullptr;
        std::uint32_t index = 0;
        SDL_Rect box{};       // the pixels it may touch
        bool steady = false;  // the kept frame shows it as it is
        // Equal parameters (the identity aside) draw equal pixels.
        bool operator==(const Cmd& o) const;
    };
    struct CmdKey {
        const Node* node;
        std::uint32_t index;
        bool operator==(const CmdKey&) const = default;
    };
    struct CmdKeyHash {
        std::size_t operator()(const CmdKey& k) const {
            return std::hash<const void*>()(k.node) ^
                   (std::size_t(k.index) * 0x9E3779B97F4A7C15ull);
        }
    };
    struct Scaled {
        SDL_Texture* texture = nullptr;
        std::uint64_t used = 0;
    };
    // A sprite at a size, with a tint baked in (white: none), stretched as the blitter would:
    // by its plain stretcher or by its blending loop (they pick different source pixels).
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
        std::array<SDL_FPoint, 4> q;
        SDL_Rect clip;
        bool operator==(const TurnedKey& o) const;
    };
    struct TurnedHash {
        std::size_t operator()(const TurnedKey& k) const;
    };

    struct Walk {
        Vec3 scroll{};  // offsets of the scroll views above
        SDL_Rect clip{0, 0, kScreenWidth, kScreenHeight};
    };

    void draw_node(const Node& node, Walk walk);
    bool target_unscaled() const;
    void run(const Cmd& c);
    void run_range(std::size_t begin, std::size_t end);
    // Draws the frame into the kept one, afresh or where it changed.
    void draw_kept(std::size_t first);
    // The areas where this frame's quads from `first` on differ from the kept frame's, as
    // disjoint rectangles; false when drawing everything is as cheap or must be done.
    bool find_damage(std::size_t first);
    void merge_damage();
    // Whether the quad gives the same pixels when a smaller clip cuts it (a blit at its
    // texture's size or a fill; stretched and turned quads sample by where the clip starts).
    bool clip_exact(const Cmd& c);
    // Whether run() draws the sprite from a copy stretched (and maybe tinted) to its size.
    bool prescales(const Cmd& c, const SDL_Rect& to) const;
    ScaledKey scaled_key(const Cmd& c, const SDL_Rect& to, std::uint32_t tint) const;
    // A turned quad of a texture is filled into a copy of its box, which the blitter blends
    // onto the frame: a clip cuts that blend exactly, and a quad that stays keeps its copy.
    bool turns_by_copy(const Cmd& c) const;
    static TurnedKey turned_key(const Cmd& c, SDL_Rect& box);
    // The copy and the box it goes to; nullptr when it cannot be made (drawn as it is then).
    SDL_Texture* turned_texture(const Cmd& c, SDL_Rect& box);
    bool fill_turned(SDL_Texture* out, const Cmd& c, const TurnedKey& key, const SDL_Rect& box);
    // Marks the pre-scaled and turned copies that the kept frame still shows as in use.
    void touch_kept_copies();
    // The last command that hides everything before it, or 0.
    std::size_t first_visible() const;
    SDL_Texture* scaled_texture(const ScaledKey& key);
    // The node's drawn components, each the first live one of its kind, as Node::get finds it.
    struct Widgets {
        Sprite* sprite = nullptr;
        Button* button = nullptr;
        Toggle* toggle = nullptr;
        Image* image = nullptr;
        Slider* slider = nullptr;
        ProgressBar* bar = nullptr;
        TextInput* input = nullptr;
        TextList* list = nullptr;
        Label* label = nullptr;
        ScrollView* scroll = nullptr;
    };
    Widgets widgets(const Node& node);
    // Which of the drawn kinds a component's type is (one bit each, in Widgets' order).
    std::uint16_t kinds(const Component& c);
    void draw_widgets(const Node& node, const Widgets& w, const Walk& walk);
    // A rectangle of the node's local space (centre cx, cy) with a texture part.
    std::array<SDL_FPoint, 4> quad(const Node& node, const Walk& walk, float cx, float cy, float w,
                                   float h) const;
    void textured(SDL_Texture* tex, std::uint64_t tex_id, int tex_w, int tex_h, SDL_Rect src,
                  const std::array<SDL_FPoint, 4>& q, Color c, bool opaque = false,
                  const SpriteEntry* entry = nullptr);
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
    // Every component type met, with its kinds: a look-up by type per component instead of a
    // cast per kind.
    std::vector<std::pair<const std::type_info*, std::uint16_t>> kinds_;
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
    // The frame's commands (kept across frames to allocate nothing).
    std::vector<Cmd> cmds_;
    const Node* walk_node_ = nullptr;
    std::uint32_t walk_index_ = 0;
    SDL_Rect walk_clip_{0, 0, kScreenWidth, kScreenHeight};
    // The kept frame, the commands it shows (from kept_first_ on) and this frame's areas to
    // paint again; damage_clip_ bounds every quad run while one is painted.
    SDL_Texture* kept_ = nullptr;
    bool kept_valid_ = false;
    std::vector<Cmd> kept_cmds_;
    std::size_t kept_first_ = 0;
    std::vector<SDL_Rect> damage_;
    SDL_Rect damage_clip_{0, 0, kScreenWidth, kScreenHeight};
    std::unordered_map<CmdKey, std::size_t, CmdKeyHash> kept_at_;
    long redrawn_ = 0;
    std::unordered_map<ScaledKey, Scaled, ScaledHash> scaled_;
    std::unordered_map<TurnedKey, Scaled, TurnedHash> turned_;
    // Tinted sizes asked for, with the last frame: a tint is baked once it holds for two frames
    // (a fade asks for a new one every frame).
    std::unordered_map<ScaledKey, std::uint64_t, ScaledHash> tints_asked_;
    std::uint64_t next_id_ = 1;
    bool software_ = false;
    bool shortcuts_ = false;
    bool unscaled_ = false;    // this frame's target shows logical pixels unscaled
    bool one_to_one_ = false;  // and the shortcuts are on
    SDL_Texture* scratch_ = nullptr;
    int scratch_w_ = 0, scratch_h_ = 0;
};

// True when the point lies inside the convex quad.
bool quad_contains(const std::array<SDL_FPoint, 4>& q, float x, float y);

}  // namespace bac::platform::sdl
