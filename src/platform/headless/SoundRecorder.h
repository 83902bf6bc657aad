#pragma once
// A sound output that keeps a list of what was asked of it.

#include <map>
#include <string>
#include <vector>

#include "platform/SoundOut.h"

namespace bac::platform {

class SoundRecorder : public SoundOut {
  public:
    struct Call {
        std::string op;  // "play", "stop" or "volume"
        std::string source;
        std::string clip;
        bool loop = false;
        float volume = 0;
    };

    void play(std::string_view source, std::string_view clip, bool loop) override;
    void stop(std::string_view source) override;
    void set_volume(std::string_view source, float volume) override;
    float volume(std::string_view source) const override;

    const std::vector<Call>& calls() const { return calls_; }
    // Clips played, in order, optionally on one source only.
    std::vector<std::string> played(std::string_view source = {}) const;
    void clear() { calls_.clear(); }

  private:
    std::vector<Call> calls_;
    std::map<std::string, float, std::less<>> volumes_;
};

}  // namespace bac::platform
