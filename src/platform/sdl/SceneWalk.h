#pragma once
// The walk of the scene tree into a frame's draw commands and tap areas: active nodes only, in
// tree order with the stacked roots last, each node's widgets and then its children. A scroll
// view clips its children to its area and shows them moved by its offset. Open modal panels
// come after everything else, in the order the walk met them, each over a dimmer that takes
// the taps beneath it. It only reads the tree; the textures it names come from the cache.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/TextFit.h"
#include "platform/sdl/DrawCommand.h"
#include "platform/sdl/FrameLayout.h"
#include "platform/sdl/TapTargets.h"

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
class TextureCache;

class SceneWalk {
  public:
    SceneWalk(TextureCache& textures, SpriteCatalogue& sprites, Fonts& fonts);

    // Appends the scene's quads to `out` and its controls' areas to `taps`. Roots named in
    // `stacking` come after all others, in that order. The focused input shows a caret while
    // `time` (seconds) is in the first half of a second.
    void gather(const Scene& scene, const std::vector<std::string>& stacking,
                const TextInput* focus, double time, std::vector<DrawCommand>& out,
                TapTargets& taps);
    // From the next gather() on, what each frame shows is written here too (nullptr: not).
    void record(FrameLayout* layout) { layout_ = layout; }

  private:
    struct Walk {
        Vec3 scroll{};  // offsets of the scroll views above
        SDL_Rect clip{kScreen};
        float shade = 1;       // texts within a disabled control are dimmed by this
        bool in_view = false;  // within a scroll view, whose area clips what it holds
    };
    // How much of a quad a scroll view above shows: none of it is not seen at all, and part of
    // it is cut by the view's edge as the view is meant to cut it.
    enum class Seen { None, Part, Whole };
    static Seen seen(const ScreenQuad& q, const Walk& walk);
    // The node's drawn components, each the first live one of its kind, as Node::get finds it.
    struct Widgets {
        const Sprite* sprite = nullptr;
        const Button* button = nullptr;
        const Toggle* toggle = nullptr;
        const Image* image = nullptr;
        const Slider* slider = nullptr;
        const ProgressBar* bar = nullptr;
        const TextInput* input = nullptr;
        const TextList* list = nullptr;
        const Label* label = nullptr;
        const ScrollView* scroll = nullptr;
        bool modal = false;
        bool overlay = false;
        std::uint16_t kinds = 0;  // of all its drawn components, as kinds() gives them
    };
    // The node's own area in local units, from its sprite or its widgets' defaults.
    struct Area {
        float w = 0, h = 0;
    };

    void draw_node(const Node& node, Walk walk);
    // A modal panel met by the walk, drawn after everything else.
    struct Lifted {
        const Node* node;
        Walk walk;
    };
    void draw_lifted(const Lifted& panel);
    void add_tap(const Node& node, TapKind kind, const ScreenQuad& q, const SDL_Rect& clip);
    // The label's lines, fitted into its box (worked out again only when its text or box change).
    const FittedText& fitted(const Label& label);
    void draw_label(const Node& node, const Label& label, const Walk& walk);
    Widgets widgets(const Node& node);
    // Which of the drawn kinds a component's type is (one bit each, in Widgets' order).
    std::uint16_t kinds(const Component& c);
    // The sprite, the button's own sprite, the image or the toggle's box.
    Area draw_face(const Node& node, const Widgets& w, const Walk& walk);
    // Bars, inputs, lines and labels over the face, and the tap areas.
    void draw_parts(const Node& node, const Widgets& w, const Walk& walk, Area area);
    void draw_bar(const Node& node, const Widgets& w, const Walk& walk, Area& area);
    void draw_input(const Node& node, const TextInput& input, bool has_sprite, const Walk& walk,
                    const Area& area);
    void draw_lines(const Node& node, const TextList& list, const Walk& walk, const Area& area);
    // A rectangle of the node's local space (centre cx, cy) on the screen.
    ScreenQuad quad(const Node& node, const Walk& walk, float cx, float cy, float w, float h) const;
    void textured(SDL_Texture* tex, std::uint64_t tex_id, int tex_w, int tex_h, SDL_Rect src,
                  const ScreenQuad& q, Color c, bool opaque = false,
                  const SpriteEntry* entry = nullptr);
    void sprite(const Node& node, const Walk& walk, const std::string& name, float cx, float cy,
                float w, float h, Color c);
    // Left edge at lx (or centred when centred is true), vertical centre cy, in local units;
    // the text's width.
    float text(const Node& node, const Walk& walk, const std::string& t, float lx, float cy,
               Color c, bool centred);

    TextureCache& textures_;
    SpriteCatalogue& sprites_;
    Fonts& fonts_;
    // Every component type met, with its kinds: a look-up by type per component instead of a
    // cast per kind.
    std::vector<std::pair<const std::type_info*, std::uint16_t>> kinds_;
    // What the current gather() writes and draws by.
    std::vector<DrawCommand>* out_ = nullptr;
    TapTargets* taps_ = nullptr;
    FrameLayout* layout_ = nullptr;
    std::vector<Lifted> lifted_;
    std::vector<Lifted> overlays_;  // drawn after the modal panels
    struct Fit {
        std::string text;
        float width = 0, height = 0;
        int px = 0, min_px = 0;
        FittedText fit;
        std::uint64_t used = 0;
    };
    std::unordered_map<const Label*, Fit> fits_;
    const Node* lifting_ = nullptr;  // the modal panel being drawn after the rest
    const TextInput* focus_ = nullptr;
    double time_ = 0;
    // The node being drawn, the place of its next quad and the clip it sits in.
    const Node* node_ = nullptr;
    std::uint32_t index_ = 0;
    SDL_Rect clip_{kScreen};
};

}  // namespace bac::platform::sdl
