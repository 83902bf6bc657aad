/*
 * Walks the scene tree and turns what it shows into draw commands, tap areas and, when recording,
 * layout items. gather() takes the plain roots, then the stacked ones, then the modal panels and
 * overlays set aside on the way, so that later commands lie over earlier ones. draw_node() queues
 * a node's face, its parts and then its children. Clip, scroll and shade are inherited by value in
 * Walk, while clip_, node_ and index_ are members that textured() writes into each command; a
 * node's own quads therefore have to be queued before its children are walked.
 */
#include "platform/sdl/SceneWalk.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <type_traits>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Modal.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "platform/ScrollView.h"
#include "platform/Slider.h"
#include "platform/Sprite.h"
#include "platform/TextInput.h"
#include "platform/Toggle.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/SpriteCatalogue.h"
#include "platform/sdl/TextureCache.h"

namespace bac::platform::sdl {

namespace {

// Distance from one line to the next in text lists; labels take theirs from the fitted text.
constexpr float kLineHeight = 32;
// The kinds draw_face() draws by itself: a sprite and an image (bits as in Widgets).
constexpr std::uint16_t kFaceKinds = 1u << 0 | 1u << 3;
// Colour of a text input's text and caret.
constexpr Color kInk{0.1f, 0.1f, 0.12f, 1};
// Tint for the disabled faces that have no Sprite component: a button's normal sprite and the
// stock toggle picture.
constexpr Color kGreyed{0.5f, 0.5f, 0.5f, 1};
// How bright a disabled control's face and texts are drawn.
constexpr float kDisabledFace = 0.35f;
constexpr float kDisabledText = 0.5f;

// Clamping comes first so that the cast cannot wrap; 0.5 becomes 127.5 and rounds to 128.
SDL_Color to_sdl(Color c) {
    auto ch = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Alpha stays as it is, so a darkened colour covers as much as before.
Color darkened(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

}  // namespace

SceneWalk::SceneWalk(TextureCache& textures, SpriteCatalogue& sprites, Fonts& fonts)
    : textures_(textures), sprites_(sprites), fonts_(fonts) {}

// Appends to out and taps without clearing them, which is the caller's part. Both are kept as
// pointers for the length of the walk.
void SceneWalk::gather(const Scene& scene, const std::vector<std::string>& stacking,
                       const TextInput* focus, double time, std::vector<DrawCommand>& out,
                       TapTargets& taps) {
    out_ = &out;
    taps_ = &taps;
    focus_ = focus;
    time_ = time;
    clip_ = kScreen;
    lifted_.clear();
    overlays_.clear();
    lifting_ = nullptr;
    // Fits are keyed by the label's address, which is not followed here, so entries of labels that
    // are gone simply age out.
    if (textures_.frame() % 60 == 0)
        std::erase_if(fits_, [&](const auto& kv) {
            return textures_.frame() - kv.second.used > TextureCache::kKeepFrames;
        });
    if (layout_)
        layout_->clear();
    auto stacked = [&](const Node& root) {
        return std::find(stacking.begin(), stacking.end(), root.name()) != stacking.end();
    };
    for (auto& root : scene.roots())
        if (!stacked(*root))
            draw_node(*root, Walk{});
    // Roots that share a listed name are all drawn, in tree order. The names should be distinct,
    // as each entry draws its roots again.
    for (const auto& name : stacking)
        for (auto& root : scene.roots())
            if (root->name() == name)
                draw_node(*root, Walk{});
    // A panel lifted may lift others within it; they come after it.
    for (std::size_t i = 0; i < lifted_.size(); ++i)
        draw_lifted(lifted_[i]);
    // Loops by index because draw_node() may append to the list while it runs. Setting lifting_
    // lets the node itself pass the test that put it aside, while other overlays inside it are put
    // aside in turn.
    for (std::size_t i = 0; i < overlays_.size(); ++i) {
        const Lifted& o = overlays_[i];
        lifting_ = o.node;
        draw_node(*o.node, o.walk);
    }
    lifting_ = nullptr;
}

// Nothing may read `panel` after draw_node() is called, as the list it lives in can grow during
// that call; the walk is passed by value for the same reason.
void SceneWalk::draw_lifted(const Lifted& panel) {
    const Node& node = *panel.node;
    // textured() reads these members, and this quad is queued outside draw_node(), which normally
    // sets them.
    clip_ = kScreen;
    node_ = &node;
    index_ = 0;
    // The dimmer: first of the panel's quads, over everything drawn so far.
    const ScreenQuad screen{SDL_FPoint{0, 0}, SDL_FPoint{float(kScreenWidth), 0},
                            SDL_FPoint{float(kScreenWidth), float(kScreenHeight)},
                            SDL_FPoint{0, float(kScreenHeight)}};
    textured(nullptr, 0, 0, 0, {}, screen, Color{0, 0, 0, Modal::kDim});
    if (layout_) {
        LayoutItem item;
        item.kind = LayoutItem::Kind::Dimmer;
        item.node = &node;
        item.quad = screen;
        item.box = screen;
        layout_->push_back(std::move(item));
    }
    // Added after the areas below the panel and before the panel's own, so it lies between them.
    add_tap(node, TapKind::Blocker, screen, kScreen);
    lifting_ = &node;
    draw_node(node, panel.walk);
    lifting_ = nullptr;
}

void SceneWalk::add_tap(const Node& node, TapKind kind, const ScreenQuad& q, const SDL_Rect& clip) {
    taps_->add(node, kind, q, clip);
    if (!layout_)
        return;
    LayoutItem item;
    item.kind = LayoutItem::Kind::Control;
    item.node = &node;
    item.quad = q;
    item.box = q;
    item.tap = kind;
    layout_->push_back(std::move(item));
}

// Outside a scroll view everything counts as whole. For a clip from x 100 to 300, a quad from 40
// to 100 only touches the edge and is None, 80 to 120 is Part, and 100 to 300 is Whole. A turned
// quad is judged by the box around its corners.
SceneWalk::Seen SceneWalk::seen(const ScreenQuad& q, const Walk& walk) {
    if (!walk.in_view)
        return Seen::Whole;
    const QuadBounds b = bounds(q);
    const SDL_Rect& c = walk.clip;
    if (b.x1 <= float(c.x) || b.x0 >= float(c.x + c.w) || b.y1 <= float(c.y) ||
        b.y0 >= float(c.y + c.h))
        return Seen::None;
    const bool whole = b.x0 >= float(c.x) && b.x1 <= float(c.x + c.w) && b.y0 >= float(c.y) &&
                       b.y1 <= float(c.y + c.h);
    return whole ? Seen::Whole : Seen::Part;
}

// The walk is a copy, so what a node changes in it reaches its children but not its siblings.
void SceneWalk::draw_node(const Node& node, Walk walk) {
    if (node.is_destroyed() || !node.active_self())
        return;
    if (walk.clip.w <= 0 || walk.clip.h <= 0)
        return;
    const Widgets w = widgets(node);
    // The walk is stored as it stands, so a node drawn later keeps the clip, scroll and shade of
    // its ancestors. A node that is both modal and overlay is treated as modal.
    if ((w.modal || w.overlay) && &node != lifting_) {
        (w.modal ? lifted_ : overlays_).push_back({&node, walk});
        return;
    }
    clip_ = walk.clip;
    node_ = &node;
    index_ = 0;
    // Has to come before anything is drawn, as draw_label() reads it. Children inherit it, and a
    // disabled control inside another is darkened twice, to 0.5 * 0.5 = 0.25 of the shade above.
    if ((w.button && !w.button->is_enabled()) || (w.toggle && !w.toggle->is_enabled()))
        walk.shade *= kDisabledText;
    Area area = draw_face(node, w, walk);
    // Most nodes are a sprite alone, and skip the rest.
    if (w.kinds & ~kFaceKinds)
        draw_parts(node, w, walk, area);
    // Changed only after the view's own face and parts are queued, so the view itself does not
    // move with its content. Nested views add their offsets, and their clips can only shrink.
    if (auto* sv = w.scroll) {
        // Children show through the view's area only, moved by how far it is scrolled.
        const QuadBounds b = bounds(quad(node, walk, 0, 0, sv->width(), sv->height()));
        // Position rounds down and size rounds up, each by itself: 10.4 to 110.6 gives x 10 and
        // width 101.
        const SDL_Rect area{int(std::floor(b.x0)), int(std::floor(b.y0)),
                            int(std::ceil(b.x1 - b.x0)), int(std::ceil(b.y1 - b.y0))};
        walk.clip = intersect(walk.clip, area);
        walk.scroll = walk.scroll + sv->offset();
        walk.in_view = true;
    }
    for (auto& child : node.children())
        draw_node(*child, walk);
}

// Works out the bits once for each concrete type and remembers them, including 0 for a type that
// draws nothing, because the casts are costly for every component in every frame. A derived class
// also gets the bits of its bases.
std::uint16_t SceneWalk::kinds(const Component& c) {
    const std::type_info* type = &typeid(c);
    for (const auto& [t, k] : kinds_)
        if (t == type)
            return k;
    const Component* p = &c;
    // The position in this list is the bit number. widgets() and kFaceKinds use the same numbers,
    // so a new kind goes at the end, and the result has room for 16.
    const bool is[] = {dynamic_cast<const Sprite*>(p) != nullptr,
                       dynamic_cast<const Button*>(p) != nullptr,
                       dynamic_cast<const Toggle*>(p) != nullptr,
                       dynamic_cast<const Image*>(p) != nullptr,
                       dynamic_cast<const Slider*>(p) != nullptr,
                       dynamic_cast<const ProgressBar*>(p) != nullptr,
                       dynamic_cast<const TextInput*>(p) != nullptr,
                       dynamic_cast<const TextList*>(p) != nullptr,
                       dynamic_cast<const Label*>(p) != nullptr,
                       dynamic_cast<const ScrollView*>(p) != nullptr,
                       dynamic_cast<const Modal*>(p) != nullptr,
                       dynamic_cast<const Overlay*>(p) != nullptr};
    std::uint16_t k = 0;
    for (std::size_t i = 0; i < std::size(is); ++i)
        if (is[i])
            k |= std::uint16_t(1u << i);
    kinds_.emplace_back(type, k);
    return k;
}

// The first live component of a kind wins; modal and overlay are only noted as present.
SceneWalk::Widgets SceneWalk::widgets(const Node& node) {
    Widgets w;
    for (const auto& c : node.components()) {
        if (c->is_destroyed())
            continue;
        const std::uint16_t k = kinds(*c);
        if (!k)
            continue;
        w.kinds |= k;
        const Component* p = c.get();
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
        w.modal = w.modal || (k >> 10 & 1);
        w.overlay = w.overlay || (k >> 11 & 1);
    }
    return w;
}

// The order is the stacking: a label goes over a bar, an input or a list on the same node.
// draw_bar() may fill in an empty area, which the tap area below then uses.
void SceneWalk::draw_parts(const Node& node, const Widgets& w, const Walk& walk, Area area) {
    if (w.slider || w.bar)
        draw_bar(node, w, walk, area);
    if (w.input)
        draw_input(node, *w.input, w.sprite != nullptr, walk, area);
    if (w.list)
        draw_lines(node, *w.list, walk, area);
    if (w.label)
        draw_label(node, *w.label, walk);

    const bool control = w.button || w.toggle;
    if (area.w <= 0 && w.label && control) {
        // A control with nothing but a label is tapped on its text.
        int tw = 0, th = 0;
        fonts_.measure(w.label->text(), TextureCache::kLabelPx, tw, th);
        area = {float(tw), float(th)};
    }
    // A control whose area is still empty gets no tap area, and a node with both controls counts
    // as a button. Disabled controls are added too, as is_enabled() is not asked here.
    if (control && area.w > 0 && area.h > 0)
        add_tap(node, w.button ? TapKind::Button : TapKind::Toggle,
                quad(node, walk, 0, 0, area.w, area.h), walk.clip);
    // Added before the children are walked, so the areas of controls inside the view come later
    // and lie over it.
    if (const ScrollView* sv = w.scroll)
        add_tap(node, TapKind::ScrollView, quad(node, walk, 0, 0, sv->width(), sv->height()),
                walk.clip);
}

// Returns the size that the node's other parts and its tap area go by. A Sprite component decides
// it first, by its own size or else the catalogue's; without one it is the button's normal sprite,
// then the image.
SceneWalk::Area SceneWalk::draw_face(const Node& node, const Widgets& w, const Walk& walk) {
    Area a;
    const Sprite* spr = w.sprite;
    const Button* button = w.button;
    const Toggle* toggle = w.toggle;
    if (spr) {
        a = {spr->width(), spr->height()};
        if (a.w <= 0 || a.h <= 0) {
            const SpriteEntry& e = sprites_.lookup(spr->sprite_name());
            a = {float(e.w), float(e.h)};
        }
        // A disabled control is dark and faded, a toggle that is off a little darker than
        // one that is on, and one that is on (the chip picked) lies on a glow.
        Color c = spr->color();
        // A white face when disabled comes out as 0.35 grey with alpha 0.8; a toggle that is
        // merely off keeps its alpha.
        const bool disabled =
            (button && !button->is_enabled()) || (toggle && !toggle->is_enabled());
        if (disabled)
            c = Color{c.r * kDisabledFace, c.g * kDisabledFace, c.b * kDisabledFace, c.a * 0.8f};
        else if (toggle && !toggle->is_on())
            c = darkened(c, 0.8f);
        // Queued before the face so that it lies behind it: at 1.2 times the size, a face 100 wide
        // shows 10 of glow on either side.
        if (toggle && toggle->is_on() && !disabled)
            sprite(node, walk, "select_glow", 0, 0, a.w * 1.2f, a.h * 1.2f, Color{});
        if (!spr->sprite_name().empty())
            sprite(node, walk, spr->sprite_name(), 0, 0, a.w, a.h, c);
        if (toggle && disabled)
            sprite(node, walk, "disabled_mark", 0, 0, a.w * 0.8f, a.h * 0.8f, Color{});
    } else if (button && !button->normal_sprite().empty()) {
        const SpriteEntry& e = sprites_.lookup(button->normal_sprite());
        a = {float(e.w), float(e.h)};
        sprite(node, walk, button->normal_sprite(), 0, 0, a.w, a.h,
               button->is_enabled() ? Color{} : kGreyed);
    }
    if (w.image) {
        if (const ImageTexture* it = textures_.image(*w.image)) {
            textured(it->texture.get(), it->id, it->w, it->h, {0, 0, it->w, it->h},
                     quad(node, walk, 0, 0, float(it->w), float(it->h)), Color{});
            // The image sets the area only where the sprite or button left none.
            if (a.w <= 0)
                a = {float(it->w), float(it->h)};
        }
    }
    // The stock picture replaces the area even when an image has already set one.
    if (toggle && !spr) {
        sprite(node, walk, toggle->is_on() ? "toggle_on" : "toggle_off", 0, 0, 48, 48,
               toggle->is_enabled() ? Color{} : kGreyed);
        a = {48, 48};
    }
    return a;
}

void SceneWalk::draw_bar(const Node& node, const Widgets& w, const Walk& walk, Area& area) {
    // A sprite's height is capped at 24 for the bar, and without an area the bar is 300 by 20.
    const float bw = area.w > 0 ? area.w : 300, bh = area.h > 0 ? std::min(area.h, 24.0f) : 20;
    const float v = w.slider ? w.slider->value() : w.bar->value();
    if (!w.sprite)
        sprite(node, walk, "bar_back", 0, 0, bw, bh, Color{});
    // The fill grows from the left end: with bw 300 and v 0.25 it is 75 wide and centred at
    // -112.5, so it spans -150 to -75, and the knob sits at -75. Zero has to be skipped, because
    // sprite() takes a width of 0 as a request for the picture's own size.
    if (v > 0)
        sprite(node, walk, "bar_fill", -bw / 2 + bw * v / 2, 0, bw * v, bh, Color{});
    if (w.slider) {
        sprite(node, walk, "knob", -bw / 2 + bw * v, 0, 36, 36, Color{});
        // At least as high as the knob, so that a thin bar can still be grabbed by it.
        add_tap(node, TapKind::Slider, quad(node, walk, 0, 0, bw, std::max(bh, 36.0f)), walk.clip);
    }
    if (area.w <= 0)
        area = {bw, bh};
}

void SceneWalk::draw_input(const Node& node, const TextInput& input, bool has_sprite,
                           const Walk& walk, const Area& area) {
    const float iw = area.w > 0 ? area.w : 400, ih = area.h > 0 ? area.h : 56;
    if (!has_sprite)
        sprite(node, walk, "input_back", 0, 0, iw, ih, Color{});
    // The text starts 12 in from the left edge. Its width places the caret, and is 0 for empty
    // text, which leaves the caret at the start.
    const float tw = text(node, walk, input.text(), -iw / 2 + 12, 0, kInk, false);
    // Shown in the first half of every second. The caret is 2 wide and centred 2 past the text,
    // which leaves a gap of 1.
    if (focus_ == &input && std::fmod(time_, 1.0) < 0.5) {
        const float x = -iw / 2 + 14 + tw;
        textured(nullptr, 0, 0, 0, {}, quad(node, walk, x, 0, 2, TextureCache::kLabelPx + 4.0f),
                 kInk);
    }
    add_tap(node, TapKind::TextInput, quad(node, walk, 0, 0, iw, ih), walk.clip);
}

void SceneWalk::draw_lines(const Node& node, const TextList& list, const Walk& walk,
                           const Area& area) {
    // The newest lines at the bottom of the area; without an area, downwards from the node.
    const auto& lines = list.lines();
    std::size_t first = 0;
    float top = 0, left = 0;
    if (area.h > 0) {
        // An area 200 high fits (200 - 8) / 32 = 6 lines, so of 10 lines the first 4 are left out
        // and the rest sit at 80, 48 and so on down to -80. The lower bound of 1 keeps a line in a
        // very low area and stops a negative number from being converted to an unsigned one.
        const auto fit = static_cast<std::size_t>(std::max(1.0f, (area.h - 8) / kLineHeight));
        first = lines.size() > fit ? lines.size() - fit : 0;
        top = area.h / 2 - 4 - kLineHeight / 2;
        left = -area.w / 2 + 10;
    }
    for (std::size_t i = first; i < lines.size(); ++i)
        text(node, walk, lines[i], left, top - float(i - first) * kLineHeight, Color{}, false);
}

// cx and cy are the centre in the node's own space, where y points up. The scroll is added after
// the node's transform, so it moves the quad in world units whatever the node's scale or turn. The
// painter relies on this corner order.
ScreenQuad SceneWalk::quad(const Node& node, const Walk& walk, float cx, float cy, float w,
                           float h) const {
    const float hw = w / 2, hh = h / 2;
    // Top left, top right, bottom right, bottom left on screen.
    const Vec3 local[4] = {
        {cx - hw, cy + hh, 0}, {cx + hw, cy + hh, 0}, {cx + hw, cy - hh, 0}, {cx - hw, cy - hh, 0}};
    ScreenQuad out{};
    for (int i = 0; i < 4; ++i)
        out[std::size_t(i)] = to_screen(node.transform_point(local[i]) + walk.scroll);
    return out;
}

void SceneWalk::textured(SDL_Texture* tex, std::uint64_t tex_id, int tex_w, int tex_h, SDL_Rect src,
                         const ScreenQuad& q, Color c, bool opaque, const SpriteEntry* entry) {
    DrawCommand cmd;
    cmd.col = to_sdl(c);
    // Tested after rounding, so an alpha of 0.001 is dropped while 0.002 rounds to 1 and stays. A
    // dropped quad takes no index.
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
    cmd.clip = clip_;
    cmd.node = node_;
    cmd.index = index_++;
    // The part of the screen the quad can touch; the painter uses it to pick the commands for an
    // area.
    cmd.box = touched(q, intersect(clip_, kScreen));
    out_->push_back(cmd);
}

void SceneWalk::sprite(const Node& node, const Walk& walk, const std::string& name, float cx,
                       float cy, float w, float h, Color c) {
    const SpriteEntry& e = sprites_.lookup(name);
    // One missing dimension is enough to take both from the catalogue.
    if (w <= 0 || h <= 0) {
        w = float(e.w);
        h = float(e.h);
    }
    const ScreenQuad q = quad(node, walk, cx, cy, w, h);
    // The command keeps a pointer to the entry, so the entry has to stay in place for as long as
    // commands are held, which includes the kept ones of the last frame.
    textured(textures_.page(e.page), TextureCache::page_id(e.page), SpriteCatalogue::kPageSize,
             SpriteCatalogue::kPageSize, {e.x, e.y, e.w, e.h}, q, c, textures_.is_opaque(e), &e);
    // Layout items are made only while recording, and not for pictures that are invisible or
    // scrolled fully out of view.
    const Seen part = layout_ && c.a > 0 ? seen(q, walk) : Seen::None;
    if (part != Seen::None) {
        LayoutItem item;
        item.kind = LayoutItem::Kind::Picture;
        item.node = &node;
        item.quad = q;
        item.box = q;
        item.clipped = part == Seen::Part;
        item.view = walk.clip;
        item.alpha = std::clamp(c.a, 0.0f, 1.0f);
        item.covering = item.alpha >= 0.95f && textures_.is_opaque_inside(e);
        layout_->push_back(std::move(item));
    }
}

// Fits the text again only when something that affects the fit has changed; colour and alignment
// do not, and draw_label() reads them each time. Comparing every value also covers a new label at
// the address of an old one.
const FittedText& SceneWalk::fitted(const Label& label) {
    Fit& f = fits_[&label];
    f.used = textures_.frame();
    if (f.text != label.text() || f.width != label.width() || f.height != label.height() ||
        f.px != label.size() || f.min_px != label.min_size() || f.fit.lines.empty()) {
        f.text = label.text();
        f.width = label.width();
        f.height = label.height();
        f.px = label.size();
        f.min_px = label.min_size();
        f.fit = fit_text(f.text, TextBox{f.width, f.height, f.px, f.min_px}, fonts_);
    }
    return f.fit;
}

void SceneWalk::draw_label(const Node& node, const Label& label, const Walk& walk) {
    if (label.text().empty())
        return;
    const FittedText& f = fitted(label);
    const float lh = float(f.line_height);
    const float top = float(f.lines.size() - 1) * lh / 2;
    const float bw = label.width();
    // Where a line of width w sits across the box.
    auto across = [&](float w) {
        if (bw <= 0 || label.align() == Label::Align::Center)
            return 0.0f;
        return label.align() == Label::Align::Left ? (w - bw) / 2 : (bw - w) / 2;
    };
    float tallest = 0;
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
        // An empty line draws nothing but keeps its place, since positions go by i.
        if (f.lines[i].empty())
            continue;
        const TextTexture* tt = textures_.text(f.lines[i], f.px);
        if (!tt)
            continue;
        const float w = float(tt->w), h = float(tt->h);
        tallest = std::max(tallest, h);
        textured(tt->texture.get(), tt->id, tt->w, tt->h, {0, 0, tt->w, tt->h},
                 quad(node, walk, across(w), top - float(i) * lh, w, h),
                 darkened(label.color(), walk.shade));
    }
    if (!layout_)
        return;
    LayoutItem item;
    item.kind = LayoutItem::Kind::Text;
    item.node = &node;
    const float ink_h = float(f.lines.size() - 1) * lh + tallest;
    item.quad = quad(node, walk, across(float(f.width)), 0, float(f.width), ink_h);
    const Seen part = seen(item.quad, walk);
    if (part == Seen::None)
        return;
    item.clipped = part == Seen::Part;
    item.view = walk.clip;
    item.has_box = bw > 0;
    // A label without a height is given the height of one line at its asked size; without a width
    // the text's own quad serves as the box.
    item.box = item.has_box ? quad(node, walk, 0, 0, bw,
                                   label.height() > 0 ? label.height()
                                                      : float(fonts_.line_height(label.size())))
                            : item.quad;
    item.cut = f.cut;
    item.text = label.text();
    layout_->push_back(std::move(item));
}

// lx is the centre of the text when centred, otherwise its left edge. Returns the width taken, or
// 0 when there is nothing to draw. Unlike draw_label(), it does not apply the walk's shade.
float SceneWalk::text(const Node& node, const Walk& walk, const std::string& t, float lx, float cy,
                      Color c, bool centred) {
    if (t.empty())
        return 0;
    const TextTexture* tt = textures_.text(t);
    if (!tt)
        return 0;
    const float w = float(tt->w), h = float(tt->h);
    const float cx = centred ? lx : lx + w / 2;
    textured(tt->texture.get(), tt->id, tt->w, tt->h, {0, 0, tt->w, tt->h},
             quad(node, walk, cx, cy, w, h), c);
    return w;
}

}  // namespace bac::platform::sdl
