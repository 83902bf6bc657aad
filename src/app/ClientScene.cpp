/*
 * Fills a component registry, loads the screen files into a scene, and hands the screens their
 * adapters to the game controller. The registry has to be filled first, since the loader makes the
 * files' components from it, and the hosts come last, since they are attached to nodes that the
 * files create. The first file that fails ends the load with its error, before a host is set.
 */
#include "app/ClientScene.h"

#include <memory>

#include "app/GameLobbyHost.h"
#include "app/GameRoomHost.h"
#include "app/GameShopHost.h"
#include "core/BBacaraGame.h"
#include "core/GameConnection.h"
#include "lobby/BLobbyList.h"
#include "lobby/LobbyComponents.h"
#include "login/LoginComponents.h"
#include "platform/SceneLoader.h"
#include "roads/RoadComponents.h"
#include "session/BIndexDefind.h"
#include "shop/ShopComponents.h"
#include "shop/ShopHost.h"
#include "table/BRoom.h"
#include "table/TableComponents.h"
#include "ui/UiComponents.h"

namespace bac::app {

void register_client_components(platform::ComponentRegistry& registry) {
    ui::register_ui_components(registry);
    registry.add<session::BIndexDefind, session::BDataInfo>();
    roads::register_road_components(registry);
    lobby::register_lobby_components(registry);
    login::register_login_components(registry);
    table::register_table_components(registry);
    shop::register_shop_components(registry);
    registry.add<core::BBacaraGame, core::GameConnection>();
}

void connect_client(platform::Scene& scene) {
    platform::Node* host = scene.find(core::BBacaraGame::kHostName);
    core::BBacaraGame* game = host ? host->get<core::BBacaraGame>() : nullptr;
    // The adapters are built from a reference to the game, so without one no screen gets a host.
    if (!game)
        return;
    if (platform::Node* n = scene.find("LobbyList"))
        if (auto* list = n->get<BLobbyList>())
            list->set_host(std::make_shared<GameLobbyHost>(*game));
    if (BRoom* room = BRoom::Find(scene))
        room->SetHost(std::make_shared<GameRoomHost>(scene, *game));
    shop::set_shop_host(scene, std::make_shared<GameShopHost>(*game));
}

std::optional<std::string> load_client_scene(const platform::ComponentRegistry& registry,
                                             platform::Scene& scene,
                                             const std::filesystem::path& dir) {
    const platform::SceneLoader loader(registry);
    for (const char* f : kClientSceneFiles) {
        // Files loaded before the failing one stay in the scene; nothing here removes them.
        if (auto err = loader.load_file(scene, dir / f)) {
            return err;
        }
    }
    connect_client(scene);
    return std::nullopt;
}

}  // namespace bac::app
