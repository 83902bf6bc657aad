#pragma once
// Builds scene content from scene files (JSON with comments, described in docs/engine.md).
// Loading is all or nothing: a bad file leaves the scene as it was and says what is wrong and
// where.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"

namespace bac::platform {

class SceneLoader {
  public:
    // Deepest nesting of nodes a file may have.
    static constexpr int kMaxDepth = 64;
    // Deepest nesting of JSON values (arrays and objects) a file may have: far more than 64
    // levels of nodes need, few enough that copying and walking a value stays cheap.
    static constexpr int kMaxJsonDepth = 200;
    // Deepest chain of definitions using definitions.
    static constexpr int kMaxUseDepth = 16;
    // What expanding the definitions of one file may copy, in JSON values: far above any real
    // screen, low enough that definitions using each other many times over stay cheap.
    static constexpr std::size_t kMaxExpansion = 100'000;

    explicit SceneLoader(const ComponentRegistry& registry) : registry_(registry) {}

    // Adds the file's sprites, paths, templates and nodes to the scene. Returns the error, or
    // nothing on success.
    std::optional<std::string> load_text(Scene& scene, std::string_view json_text,
                                         std::string_view source_name = "scene") const;
    std::optional<std::string> load_file(Scene& scene, const std::filesystem::path& path) const;

    // A scene file as the loader builds it: comments dropped, the definitions of the files it
    // includes read from `folder`, and every node that uses a definition replaced by the plain
    // node it stands for. Without a folder a file may not include others.
    static std::optional<std::string> expand_text(std::string_view json_text,
                                                  std::string_view source_name,
                                                  const std::filesystem::path& folder,
                                                  nlohmann::json& out);
    static std::optional<std::string> expand_file(const std::filesystem::path& path,
                                                  nlohmann::json& out);

  private:
    std::optional<std::string> build(Scene& scene, const nlohmann::json& doc,
                                     const std::string& source) const;
    const ComponentRegistry& registry_;
};

}  // namespace bac::platform
