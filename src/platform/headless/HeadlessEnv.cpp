/*
 * Wires the test services into one Context and drives frames by hand. Time moves only through
 * step(), which run_for() repeats, and loader errors and missing nodes become exceptions.
 */
#include "platform/headless/HeadlessEnv.h"

#include <stdexcept>

namespace bac::platform {

namespace {

// Stores pointers to the environment's own members, so the context is valid only while that object
// lives.
Context make_context(HeadlessEnv& e) {
    Context c;
    c.clock = &e.clock;
    c.scene = &e.scene;
    c.tweener = &e.tweener;
    c.sound = &e.sound;
    c.http = &e.http;
    c.qr = &e.qr;
    c.urls = &e.urls;
    c.platform = &e.platform;
    c.android = &e.android;
    c.random = &e.random;
    // Yields a null client, so there is no connection to use here.
    c.websocket = [](const std::string&) { return std::unique_ptr<WebSocketClient>(); };
    return c;
}

}  // namespace

// Members are built in declaration order: the services exist before context, and context before
// loop.
HeadlessEnv::HeadlessEnv(std::int64_t start_local_ticks)
    : clock(start_local_ticks), context(make_context(*this)), loop(context) {
    scene.set_context(&context);
}

void HeadlessEnv::step(double dt) {
    // The clock moves first, so the frame sees the new time.
    clock.advance(dt);
    loop.step();
}

void HeadlessEnv::run_for(double seconds, double fps) {
    const double frame = 1.0 / fps;
    double left = seconds;
    // At 50 fps, 0.05 s gives frames of 0.02, 0.02 and 0.01; the tolerance avoids an extra frame
    // for a rounding remainder.
    while (left > 1e-12) {
        const double dt = left < frame ? left : frame;
        step(dt);
        left -= dt;
    }
}

void HeadlessEnv::load(std::string_view json_text) {
    if (auto err = SceneLoader(registry).load_text(scene, json_text))
        throw std::runtime_error(*err);
}

void HeadlessEnv::load_file(const std::string& path) {
    if (auto err = SceneLoader(registry).load_file(scene, path))
        throw std::runtime_error(*err);
}

Node& HeadlessEnv::at(std::string_view path) const {
    Node* n = scene.find(path);
    if (!n)
        throw std::runtime_error("no node at " + std::string(path));
    return *n;
}

}  // namespace bac::platform
