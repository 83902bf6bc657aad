#pragma once
// SoundOut through SDL_mixer. Clips are the WAV files of one folder, named by their file name
// without ".wav" ("bgm0", "effect3", "voice12"), loaded on first use. Each source gets a mixer
// channel of its own: the five sources of the sound manager first, others as they come. When
// no audio device can be opened the output stays silent (logged once) and still keeps the
// volumes, so the game behaves the same.

#include <map>
#include <string>
#include <string_view>

#include "platform/SoundOut.h"

struct Mix_Chunk;

namespace bac::platform::sdl {

class SdlSound : public SoundOut {
  public:
    static constexpr int kChannels = 16;

    explicit SdlSound(std::string clip_dir);
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    bool audible() const { return open_; }

    void play(std::string_view source, std::string_view clip, bool loop) override;
    void stop(std::string_view source) override;
    void set_volume(std::string_view source, float volume) override;
    float volume(std::string_view source) const override;

    // The clip last started on a source, empty when stopped (also while silent).
    std::string playing(std::string_view source) const;

  private:
    int channel(std::string_view source);
    Mix_Chunk* clip(std::string_view name);

    std::string dir_;
    bool open_ = false;
    bool own_audio_ = false;
    std::map<std::string, int, std::less<>> channels_;
    std::map<std::string, float, std::less<>> volumes_;
    std::map<std::string, std::string, std::less<>> playing_;
    std::map<std::string, Mix_Chunk*, std::less<>> clips_;
};

}  // namespace bac::platform::sdl
