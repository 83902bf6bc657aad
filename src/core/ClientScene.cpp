/*
 * Sets up the client scene in two steps: a registry is filled with the component kinds, then the
 * scene files are loaded against that registry. Registration therefore has to come before loading.
 */
#include "core/ClientScene.h"

#include "core/CoreComponents.h"
#include "login/LoginComponents.h"
#include "platform/SceneLoader.h"
#include "roads/RoadComponents.h"
#include "table/TableComponents.h"
#include "ui/UiComponents.h"

namespace bac::core {

void register_client_components(platform::ComponentRegistry& registry) {
    ui::register_ui_components(registry);
    register_core_components(registry);
    login::register_login_components(registry);
    roads::register_road_components(registry);
    table::register_table_components(registry);
}

std::optional<std::string> load_client_scene(const platform::ComponentRegistry& registry,
                                             platform::Scene& scene,
                                             const std::filesystem::path& dir) {
    const platform::SceneLoader loader(registry);
    for (const char* f : kClientSceneFiles) {
        // The order of kClientSceneFiles is the load order. The first error ends the loop, and
        // whatever earlier files put into the scene is not taken out again here.
        if (auto err = loader.load_file(scene, dir / f)) {
            return err;
        }
    }
    return std::nullopt;
}

}  // namespace bac::core
