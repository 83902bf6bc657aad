#pragma once
// The whole client scene: every behaviour its files name, the files themselves in the order
// they load, and the wiring of the screens to the controller. The program and every test or
// benchmark that wants the real screens build them through here, so that a new panel file,
// component kind or screen host is added in one place.

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"

namespace bac::app {

// One file per screen; widgets.json holds the definitions they share and is not loaded itself.
inline constexpr std::array<const char*, 9> kClientSceneFiles = {
    "popup.json",    "login.json", "qr.json",       "lobby.json", "shop.json",
    "exchange.json", "event.json", "settings.json", "room.json"};

// The screens drawn (and tapped) over the others, in this order: the files load the pop-ups and
// the login page first, and tree order alone would bury them under the lobby and the table.
// Modal panels lie over all of them anyway. The lobby's dealer stands over the lobby.
inline constexpr std::array<const char*, 7> kClientStacking = {
    "LobbyList", "PanelSkin", "PanelSet", "PanelRoom", "PanelLoginPage", "PanelQR", "PanelPopupM"};

void register_client_components(platform::ComponentRegistry& registry);

// Gives the screens of a loaded scene their hosts: the lobby ("LobbyList") and the table screen
// ("PanelRoom") reach the controller on "SingletonGame" through adapters owned by the screens.
// A scene without the controller leaves them without hosts.
void connect_client(platform::Scene& scene);

// Loads every client scene file from dir and connects the screens; the first loader error, or
// nullopt.
std::optional<std::string> load_client_scene(const platform::ComponentRegistry& registry,
                                             platform::Scene& scene,
                                             const std::filesystem::path& dir);

}  // namespace bac::app
