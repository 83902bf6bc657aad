/*
 * Registers the lobby list and its entry type with the component registry.
 */
#include "lobby/LobbyComponents.h"

#include "lobby/BLobbyList.h"
#include "lobby/BLobbyListItem.h"

namespace bac::lobby {

void register_lobby_components(platform::ComponentRegistry& registry) {
    registry.add<BLobbyList, BLobbyListItem>();
}

}  // namespace bac::lobby
