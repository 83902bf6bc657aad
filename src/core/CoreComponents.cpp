#include "core/CoreComponents.h"

#include "core/BBacaraGame.h"
#include "core/BIndexDefind.h"
#include "core/GameConnection.h"
#include "lobby/LobbyComponents.h"
#include "roads/RoadComponents.h"

namespace bac::core {

void register_core_components(platform::ComponentRegistry& registry) {
    registry.add<BIndexDefind>();
    registry.add<BDataInfo>();
    // The lobby and its mini roads live in the client's scene beside the controller.
    roads::register_road_components(registry);
    lobby::register_lobby_components(registry);
    registry.add<BBacaraGame>();
    registry.add<GameConnection>();
}

}  // namespace bac::core
