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
#include "transport/CMarshal.h"

namespace bac::test {

// Loads the shipped scene files into env; throws with the loader's message when one is bad.
inline void load_client_scene(platform::HeadlessEnv& env) {
    app::register_client_components(env.registry);
    if (auto err = app::load_client_scene(env.registry, env.scene, source_path("assets/scene")))
        throw std::runtime_error(*err);
}

// The server's answer that seats the player at the table.
inline PTTABLE_IN_RESULT seated(int table) {
    PTTABLE_IN_RESULT in;
    in.byTableNo = static_cast<std::uint8_t>(table);
    in.nResult = 1;
    return in;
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

    // A server message straight into the controller's channel dispatch.
    template <Record T>
    void deliver(const T& rec) {
        game->ReceiveChannelPacket(CMarshal::getByteFromObject(rec));
    }
    // The same, then one frame.
    template <Record T>
    void serve(const T& rec) {
        deliver(rec);
        env.step(1.0 / 60);
    }
    void sit_at(int table) { deliver(seated(table)); }
};

}  // namespace bac::test
