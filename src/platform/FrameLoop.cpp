/*
 * Drives the game one frame at a time. run() repeats step() until the platform, the caller or
 * quit() ends it, sleeping between frames when paced. Each step() gathers the live behaviours into
 * live_ once and uses that same list for start, update and late update, with the tweens between
 * the last two. Hooks and HTTP callbacks come before the gathering, so behaviours they switch on
 * can still run in the same frame.
 */
#include "platform/FrameLoop.h"

#include <chrono>
#include <thread>

#include "platform/Context.h"

namespace bac::platform {

FrameLoop::FrameLoop(Context& context) : context_(context) {
    context_.clock->reset_frame_baseline();
}

namespace {

void collect_from(Node& node, std::vector<Behaviour*>& out) {
    // Stopping here drops the whole subtree, so the walk never has to look back up at parents.
    if (node.is_destroyed() || !node.active_self())
        return;
    for (auto& c : node.components())
        if (c->is_behaviour() && c->awoken() && !c->is_destroyed())
            if (auto* b = static_cast<Behaviour*>(c.get()); b->enabled())
                out.push_back(b);
    for (auto& ch : node.children())
        collect_from(*ch, out);
}

}  // namespace

void FrameLoop::collect() {
    live_.clear();
    for (auto& r : context_.scene->roots())
        collect_from(*r, live_);
}

void FrameLoop::step() {
    Clock& clock = *context_.clock;
    clock.begin_frame();
    const float dt = clock.delta_time();
    if (network_hook)
        network_hook();
    if (context_.http)
        context_.http->poll();
    // Nodes made or destroyed during the frame do not change who runs in it; destruction
    // waits for the end of the frame, so the pointers stay valid.
    collect();
    for (Behaviour* b : live_) {
        // Checked again because a behaviour earlier in the list may have switched this one off or
        // destroyed it since collect().
        if (!b->is_active_and_enabled())
            continue;
        if (!b->started())
            b->run_start();
        // run_start() may itself switch the behaviour off, and then its first update must not
        // follow.
        if (b->is_active_and_enabled())
            b->update(dt);
    }
    context_.tweener->advance(dt);
    for (Behaviour* b : live_)
        if (b->started() && b->is_active_and_enabled())
            b->late_update();
    // The raw pointers go before the flush removes the destroyed nodes they may point into.
    live_.clear();
    context_.scene->flush_destroyed();
    if (render_hook)
        render_hook();
}

void FrameLoop::run(const std::function<bool()>& keep_going) {
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    while (!quitting_) {
        if (context_.platform && context_.platform->quit_requested())
            break;
        if (keep_going && !keep_going())
            break;
        step();
        // The deadline advances from the previous deadline, not from the present, so small sleep
        // errors do not add up. At 60 fps the step is 16,666,666 ns; set_target_fps() keeps the
        // divisor above zero.
        next += std::chrono::nanoseconds(1'000'000'000LL / target_fps_);
        const auto now = clock::now();
        if (!paced_) {
            next = now;
            continue;
        }
        if (next > now) {
            std::this_thread::sleep_until(next);
        } else {
            next = now;  // late: do not try to catch up with a burst of frames
        }
    }
    quit();
}

void FrameLoop::quit() {
    if (quitting_)
        return;
    // Set before the scene is told, so a component that calls quit() from its handler returns at
    // once.
    quitting_ = true;
    context_.scene->application_quit();
}

}  // namespace bac::platform
