#pragma once
#include <string_view>

namespace bac::platform {

// Named sound sources ("bgm_lobby", "effect", "voice", …) that play named clips. Playing on a
// source stops what that source played before; sources play at once over each other.
class SoundOut {
  public:
    virtual ~SoundOut() = default;
    virtual void play(std::string_view source, std::string_view clip, bool loop) = 0;
    virtual void stop(std::string_view source) = 0;
    virtual void set_volume(std::string_view source, float volume) = 0;  // 0..1
    virtual float volume(std::string_view source) const = 0;
};

}  // namespace bac::platform
