#pragma once
// The client's own scene (every component kind and scene file the program loads) in a test's
// headless environment, with the controller and the table screen at hand.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/ClientScene.h"
#include "core/BBacaraGame.h"
#include "platform/headless/HeadlessEnv.h"
#include "support/SourcePath.h"
#include "table/BRoom.h"

namespace bac::test {

// Loads the shipped scene files into env; throws with the loader's message when one is bad.
inline void load_client_scene(platform::HeadlessEnv& env) {
    app::register_client_components(env.registry);
    if (auto err = app::load_client_scene(env.registry, env.scene, source_path("assets/scene")))
        throw std::runtime_error(*err);
}

// The scene after its first frame.
struct ClientScene {
    platform::HeadlessEnv env;
    core::BBacaraGame* game = nullptr;
    BRoom* room = nullptr;

    ClientScene() {
        load_client_scene(env);
        game = core::BBacaraGame::Inst(env.scene);
        room = BRoom::Find(env.scene);
        env.step(1.0 / 60);
    }
};

}  // namespace bac::test
