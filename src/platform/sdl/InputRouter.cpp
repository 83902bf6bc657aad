/*
 * Turns SDL events into presses, clicks, hovers, scrolls, slider drags and text edits on scene
 * nodes. Targets come from the renderer's tap areas, so what can be hit is what the renderer has
 * recorded there. A press decides the gesture: pointer_down() remembers a slider, a pressed
 * control and a scroll view under the pointer, pointer_move() follows the slider or turns the
 * press into a scroll, and pointer_up() clears them and may click. Keys and typed text go to the
 * focused input, which the renderer holds; without one, keys go to on_key.
 */
#include "platform/sdl/InputRouter.h"

#include <cmath>
#include <string>

#include "platform/Node.h"
#include "platform/Pointer.h"
#include "platform/Scene.h"
#include "platform/ScrollView.h"
#include "platform/Slider.h"
#include "platform/TextInput.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/TapTargets.h"

namespace bac::platform::sdl {

InputRouter::InputRouter(Scene& scene, SceneRenderer& renderer)
    : scene_(scene), renderer_(renderer) {}

void InputRouter::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                pointer_down(float(e.button.x), float(e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                pointer_up(float(e.button.x), float(e.button.y), e.button.clicks);
            break;
        case SDL_MOUSEMOTION:
            pointer_move(float(e.motion.x), float(e.motion.y));
            break;
        // The position is that of the last press or move, so a wheel turn before either uses the
        // initial values. One notch with wheel.y of 1 changes the offset by -40.
        case SDL_MOUSEWHEEL:
            // A wheel turn scrolls the view under the pointer like a short drag.
            if (const auto* t = renderer_.taps().hit(last_x_, last_y_, true))
                if (auto* sv = t->node->get<ScrollView>())
                    sv->set_offset(sv->offset() + Vec3{0, -40.0f * float(e.wheel.y), 0});
            break;
        case SDL_TEXTINPUT:
            type_text(e.text.text);
            break;
        case SDL_KEYDOWN:
            key(e.key.keysym.sym);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && on_focus)
                on_focus(true);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && on_focus)
                on_focus(false);
            break;
        default:
            break;
    }
}

void InputRouter::pointer_down(float x, float y) {
    down_ = true;
    dragging_ = false;
    down_x_ = last_x_ = x;
    down_y_ = last_y_ = y;
    pressed_.reset();
    slider_.reset();
    scroll_.reset();
    // The control and the scroll view are looked up separately, so a drag that begins on a button
    // can still scroll the view around it.
    const auto* t = renderer_.taps().hit(x, y, false);
    if (const auto* s = renderer_.taps().hit(x, y, true))
        scroll_ = s->node;
    // scroll_ is already set at this point, so dragging from an empty spot or a blocker still
    // scrolls.
    if (!t || t->kind == TapKind::Blocker) {
        renderer_.set_focus(nullptr);
        return;
    }
    Node* n = t->node.get();
    if (t->kind == TapKind::TextInput) {
        renderer_.set_focus(n->get<TextInput>());
        SDL_StartTextInput();
    } else {
        renderer_.set_focus(nullptr);
    }
    // A slider takes its value at once from the press position. Returning before pressed_ is set
    // means that it gets no press or click.
    if (t->kind == TapKind::Slider) {
        slider_ = n;
        drag_slider(*n, x);
        return;
    }
    pressed_ = n;
    Pointer::press(*n, true);
}

void InputRouter::pointer_move(float x, float y) {
    // The step is taken before the last position is overwritten; scrolling adds these steps one by
    // one.
    const float dx = x - last_x_, dy = y - last_y_;
    last_x_ = x;
    last_y_ = y;
    // Hover changes only while the button is up, and only when the node under the pointer differs
    // from the scene's current one.
    if (!down_) {
        const auto* t = renderer_.taps().hit(x, y, false);
        Node* over = t && t->kind != TapKind::Blocker ? t->node.get() : nullptr;
        if (over != scene_.hovered())
            Pointer::hover(scene_, over);
        return;
    }
    if (Node* s = slider_.get()) {
        drag_slider(*s, x);
        return;
    }
    // The distance is measured from the press point, not the last move, so many small steps add
    // up. Once dragging_ is set it holds until the next press, even if the pointer returns to its
    // start.
    if (!dragging_ && std::hypot(x - down_x_, y - down_y_) > kDragSlop && scroll_) {
        dragging_ = true;
        // The press becomes a scroll: the control hears its release but no click.
        if (Node* p = pressed_.get())
            Pointer::press(*p, false);
        pressed_.reset();
    }
    if (dragging_)
        if (Node* s = scroll_.get())
            if (auto* sv = s->get<ScrollView>())
                sv->set_offset(sv->offset() + Vec3{dx, -dy, 0});
}

// The gesture's state is cleared before any handler runs, so handlers find the router idle. The
// local ref is tested again after press() and click(), since a handler may remove the node that p
// points to.
void InputRouter::pointer_up(float x, float y, int clicks) {
    down_ = false;
    slider_.reset();
    scroll_.reset();
    Node* p = pressed_.get();
    pressed_.reset();
    if (!p)
        return;
    Ref<Node> ref(p);
    Pointer::press(*p, false);
    // A click only when the pointer is let go over the control it pressed.
    const auto* t = renderer_.taps().hit(x, y, false);
    if (!ref || !t || t->node.get() != p)
        return;
    Pointer::click(*p);
    // Exactly 2 is tested, so a third quick click gives a plain click. The second one sends click
    // first, then double_click.
    if (clicks == 2 && ref)
        Pointer::double_click(*p);
}

// The value is the pointer's share of the slider's width on screen: with edges at 100 and 300, x =
// 150 gives 0.25. Past the right edge, x = 350 passes 1.25 to set_value().
void InputRouter::drag_slider(Node& node, float x) {
    const TapTarget* t = renderer_.taps().area_of(node);
    if (!t)
        return;
    const float x0 = t->quad[0].x, x1 = t->quad[1].x;
    // An area less than a pixel wide would divide by zero or magnify the slightest move.
    if (std::abs(x1 - x0) < 1)
        return;
    if (auto* s = node.get<Slider>())
        s->set_value((x - x0) / (x1 - x0));
}

void InputRouter::type_text(const char* utf8) {
    if (TextInput* in = renderer_.focus())
        in->set_text(in->text() + utf8);
}

void InputRouter::key(SDL_Keycode k) {
    // Back is handled before the focus is looked up, so it works the same while a text is being
    // edited.
    if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
        if (on_back)
            on_back();
        return;
    }
    TextInput* in = renderer_.focus();
    if (!in) {
        if (!on_key)
            return;
        // Zero-filled, so the longest name, "f12", still has its terminator.
        char name[4] = {};
        if (k > ' ' && k < 127) {
            name[0] = static_cast<char>(k >= 'A' && k <= 'Z' ? k - 'A' + 'a' : k);
        } else if (k >= SDLK_KP_1 && k <= SDLK_KP_9) {
            // Keypad digits 1 to 9 give the same names as the digit row.
            name[0] = static_cast<char>('1' + (k - SDLK_KP_1));
        } else if (k >= SDLK_F1 && k <= SDLK_F9) {
            name[0] = 'f';
            name[1] = static_cast<char>('1' + (k - SDLK_F1));
        } else if (k >= SDLK_F10 && k <= SDLK_F12) {
            name[0] = 'f';
            name[1] = '1';
            // F10 to F12 differ only in the last digit: F11 gives '0' + 1, hence "f11".
            name[2] = static_cast<char>('0' + (k - SDLK_F10));
        } else {
            return;
        }
        on_key(name);
        return;
    }
    if (k == SDLK_BACKSPACE && !in->text().empty()) {
        std::string t = in->text();
        // Steps back over UTF-8 continuation bytes (10xxxxxx) to remove a whole code point. For
        // the bytes C3 A9, cut moves from A9 to C3 and both go.
        std::size_t cut = t.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80)
            --cut;
        t.erase(cut);
        in->set_text(std::move(t));
    } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
        renderer_.set_focus(nullptr);
        SDL_StopTextInput();
    }
}

}  // namespace bac::platform::sdl
