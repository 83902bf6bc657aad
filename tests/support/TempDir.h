#pragma once
// A fresh directory under the system's temporary folder (TMPDIR is honoured) or under `base`,
// removed with its content at the end.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace bac::test {

class TempDir {
  public:
    explicit TempDir(const std::string& prefix = "bac-test",
                     const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        // mkdtemp, not a name of our own: two test programs run at once never share a folder.
        std::string name = (base / (prefix + "-XXXXXX")).string();
        if (mkdtemp(name.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary directory from " + name);
        }
        m_path = name;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

  private:
    std::filesystem::path m_path;
};

}  // namespace bac::test
