#pragma once
// Files of the source tree and programs of the build tree by their paths below each. Both folders
// are compiled in (cmake/BacHelpers.cmake), so a test runs from anywhere without settings.

#include <string>

namespace bac::test {

// "assets/scene/room.json" → the file in this checkout.
inline std::string source_path(const std::string& relative) {
    return std::string(BAC_TEST_SOURCE_DIR) + "/" + relative;
}

// "server/baccarat-server" → the program of the build tree the test belongs to.
inline std::string built_program(const std::string& relative) {
    return std::string(BAC_TEST_BINARY_DIR) + "/" + relative;
}

}  // namespace bac::test
