#pragma once
// One frame, in this order: the network hand-off (at most one message to the game), finished
// HTTP transfers, behaviour start and update, tweens, late updates, removal of destroyed
// nodes, render.

#include <cstdint>
#include <functional>
#include <vector>

namespace bac::platform {

struct Context;
class Behaviour;

class FrameLoop {
  public:
    static constexpr int kDefaultFps = 60;

    explicit FrameLoop(Context& context);

    std::function<void()> network_hook;
    std::function<void()> render_hook;

    // Runs one frame with the frame time the clock measured since the last one.
    void step();
    // Runs frames at the target rate until the platform asks to quit or keep_going says no;
    // then delivers the quit to the scene.
    void run(const std::function<bool()>& keep_going = {});
    // Tells every component the application is quitting.
    void quit();
    bool quitting() const { return quitting_; }

    void set_target_fps(int fps) { target_fps_ = fps > 0 ? fps : kDefaultFps; }
    // Unpaced, run() starts each frame as soon as the last one ends (a replay on its own clock
    // that nobody watches).
    void set_paced(bool paced) { paced_ = paced; }

  private:
    void collect();

    Context& context_;
    std::vector<Behaviour*> live_;
    int target_fps_ = kDefaultFps;
    bool quitting_ = false;
    bool paced_ = true;
};

}  // namespace bac::platform
