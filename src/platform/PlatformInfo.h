#pragma once
#include <string>

namespace bac::platform {

enum class PlatformKind { Desktop, Android, Web };

struct ScreenSize {
    int width = 0, height = 0;
};

class PlatformInfo {
  public:
    virtual ~PlatformInfo() = default;
    virtual PlatformKind kind() const = 0;
    virtual std::string app_version() const = 0;
    virtual ScreenSize screen_size() const = 0;
    // Asks the program to end after the current frame.
    virtual void quit() = 0;
    virtual bool quit_requested() const = 0;
};

}  // namespace bac::platform
