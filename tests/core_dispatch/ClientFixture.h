#pragma once
// The client's scene (pop-ups, controller, lobby labels, settings dialog) on the headless
// platform, connected to an in-memory WebSocket whose server side the test plays.

#include <cstdlib>
#include <string>
#include <vector>

#include "../transport/Frames.h"
#include "app/ClientScene.h"
#include "core/BBacaraGame.h"
#include "core/GameConnection.h"
#include "platform/Label.h"
#include "platform/headless/HeadlessEnv.h"
#include "platform/headless/MemoryWebSocket.h"
#include "support/ServerTexts.h"
#include "support/SourcePath.h"
#include "transport/CMarshal.h"
#include "transport/JvCrypt.h"
#include "transport/WebGameSocket.h"

namespace bac::test {

struct Client {
    platform::HeadlessEnv env;
    WebGameSocket sock;
    platform::MemoryWebSocket* ws = nullptr;
    core::BBacaraGame* game = nullptr;
    core::GameConnection* conn = nullptr;
    int sockets_made = 0;

    static constexpr int64_t kPublic = 0x1122334455667788LL;
    static constexpr int64_t kPrivate = 0x0F0E0D0C0B0A0908LL;

    // The table screen's file is the largest; only the tests that sit at a table load it.
    struct WithTable {};
    explicit Client(WithTable) : Client({}, true) {}

    explicit Client(const std::string& extra_scene = {}, bool with_table = false) {
        app::register_client_components(env.registry);
        const std::string dir = source_path("assets/scene/");
        for (const char* f : app::kClientSceneFiles)
            if (with_table || std::string_view(f) != "room.json")
                env.load_file(dir + f);
        if (!extra_scene.empty())
            env.load(extra_scene);
        app::connect_client(env.scene);
        env.context.websocket = [this](const std::string& url) {
            auto m = std::make_unique<platform::MemoryWebSocket>(url);
            ws = m.get();
            ++sockets_made;
            return m;
        };
        game = core::BBacaraGame::Inst(env.scene);
        game->set_transport(&sock);
        conn = env.at("SingletonGame").get<core::GameConnection>();
        env.loop.network_hook = [this] { sock.update(); };
        env.step(1.0 / 60);
    }

    void connect() {
        conn->ConnectWebSocket();
        ws->open();
    }

    // The server's frame of one body, then one frame of the client.
    void serve(const std::vector<uint8_t>& body) {
        auto f = frame({body});
        ws->receive(f);
        env.step(1.0 / 60);
    }
    template <Record T>
    void serve(const T& rec) {
        serve(CMarshal::getByteFromObject(rec));
    }

    // Key message: scrambling on from here.
    void handshake() {
        connect();
        PTCONNACCEPT key;
        key.nPublicKey = kPublic;
        key.nPrivateKey = kPrivate;
        serve(key);
        server_crypt.Init(kPublic, kPrivate);
    }

    struct Sent {
        uint16_t sequence;
        std::vector<uint8_t> body;
    };
    // What the client sent since the last call, opened as the server reads it.
    std::vector<Sent> take_scrambled() {
        std::vector<Sent> out;
        for (auto& f : ws->take_sent()) {
            std::vector<uint8_t> part(f.begin() + 8, f.end());
            std::vector<uint8_t> scratch(part.size() + 8);
            auto opened = server_crypt.open(part, scratch);
            if (opened.status != JvCrypt::OpenStatus::Ok) {
                out.push_back({0xFFFF, {}});
                continue;
            }
            out.push_back({opened.sequence, {opened.body.begin(), opened.body.end()}});
        }
        return out;
    }

    std::string text(const std::string& path) const {
        return env.at(path).get<platform::Label>()->text();
    }

    JvCrypt server_crypt;
};

}  // namespace bac::test
