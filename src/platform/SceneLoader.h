#pragma once
// Builds scene content from scene files (JSON, described in docs/engine.md). Loading is all or
// nothing: a bad file leaves the scene as it was and says what is wrong and where.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"

namespace bac::platform {

class SceneLoader {
  public:
    // Deepest nesting of nodes a file may have.
    static constexpr int kMaxDepth = 64;

    explicit SceneLoader(const ComponentRegistry& registry) : registry_(registry) {}

    // Adds the file's sprites, paths, templates and nodes to the scene. Returns the error, or
    // nothing on success.
    std::optional<std::string> load_text(Scene& scene, std::string_view json_text,
                                         std::string_view source_name = "scene") const;
    std::optional<std::string> load_file(Scene& scene, const std::filesystem::path& path) const;

  private:
    const ComponentRegistry& registry_;
};

}  // namespace bac::platform
