#pragma once
// Turns the window's events into the scene's input: mouse and touch taps go to the topmost
// active, enabled button or toggle under the pointer (press, release, click, double click and
// hover), drags scroll scroll views and move sliders, typing goes to the focused text input,
// Escape and the Android back key are the back key, and focus changes are reported. What lies
// under the pointer is asked of the renderer's tap areas of the last frame (TapTargets).

#include <functional>
#include <string_view>

#include <SDL.h>

#include "platform/Tracked.h"

namespace bac::platform {
class Scene;
class Node;
}  // namespace bac::platform

namespace bac::platform::sdl {

class SceneRenderer;

class InputRouter {
  public:
    // A press that moves farther than this (screen pixels) is a drag, not a tap.
    static constexpr float kDragSlop = 10;

    InputRouter(Scene& scene, SceneRenderer& renderer);

    std::function<void()> on_back;
    std::function<void(bool)> on_focus;
    // A key pressed while no text input has the focus, named by its character in lower case
    // ("p", "1", "[") or "f1" ... "f12"; the number keys of the keypad are the digits.
    std::function<void(std::string_view)> on_key;

    // Positions are logical screen pixels (the renderer's logical size maps them already).
    void handle(const SDL_Event& event);

    void pointer_down(float x, float y);
    void pointer_move(float x, float y);
    void pointer_up(float x, float y, int clicks);
    void type_text(const char* utf8);
    void key(SDL_Keycode key);

  private:
    void drag_slider(Node& node, float x);

    Scene& scene_;
    SceneRenderer& renderer_;
    Ref<Node> pressed_;
    Ref<Node> scroll_;
    Ref<Node> slider_;
    bool down_ = false;
    bool dragging_ = false;
    float down_x_ = 0, down_y_ = 0, last_x_ = 0, last_y_ = 0;
};

}  // namespace bac::platform::sdl
