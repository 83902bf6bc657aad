#pragma once
// The whole client scene: every behaviour its files name and the files themselves, in the
// order they load. The program and every test or benchmark that wants the real screens build
// them through here, so that a new panel file or component kind is added in one place.

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"

namespace bac::core {

inline constexpr std::array<const char*, 5> kClientSceneFiles = {
    "popup.json", "login.json", "qr.json", "client.json", "room.json"};

void register_client_components(platform::ComponentRegistry& registry);

// Loads every client scene file from dir; the first loader error, or nullopt.
std::optional<std::string> load_client_scene(const platform::ComponentRegistry& registry,
                                             platform::Scene& scene,
                                             const std::filesystem::path& dir);

}  // namespace bac::core
