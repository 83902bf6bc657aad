/*
 * Plays named WAV clips through SDL_mixer, one mixer channel per source, so a new clip replaces
 * the one its source was playing. Starting a clip looks up the source's channel, then the chunk
 * cached by name, then the volume stored for that source. What was asked for is recorded apart
 * from the mixer calls, which are skipped unless the constructor managed to open the device.
 */
#include "platform/sdl/SdlSound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace bac::platform::sdl {

namespace {

// The sources of the sound manager, in its order: lobby music, table music, effects, voice
// lines and spoken numbers.
constexpr const char* kKnownSources[] = {"bgm_lobby", "bgm_table", "effect", "voice", "num"};

// Accepts 1 to 63 ASCII letters, digits, underscores or hyphens; a dot or slash is refused.
bool clip_name_ok(std::string_view name) {
    // Clip names become file names: no separators, no way out of the folder.
    return !name.empty() && name.size() < 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

}  // namespace

SdlSound::SdlSound(std::string clip_dir) : dir_(std::move(clip_dir)) {
    // The map's size before each insertion is the channel number, so these sources get 0 to 4.
    for (const char* s : kKnownSources)
        channels_.emplace(s, static_cast<int>(channels_.size()));
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            spdlog::warn("sound: no audio device ({}); playing silent", SDL_GetError());
            return;
        }
        // Remembered so that the destructor shuts the audio subsystem down only if this object
        // started it, even when opening the mixer fails below.
        own_audio_ = true;
    }
    if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
        spdlog::warn("sound: no audio device ({}); playing silent", Mix_GetError());
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

SdlSound::~SdlSound() {
    if (open_) {
        // Channels must stop before the chunks they play are freed, and the chunks go before the
        // mixer closes.
        Mix_HaltChannel(-1);
        for (auto& [n, c] : clips_)
            if (c)
                Mix_FreeChunk(c);
        Mix_CloseAudio();
    }
    if (own_audio_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlSound::channel(std::string_view source) {
    if (auto it = channels_.find(source); it != channels_.end())
        return it->second;
    // Entries are never removed, so the size is always the next free channel; a seventeenth source
    // gets -1.
    if (channels_.size() >= kChannels)
        return -1;
    const int c = static_cast<int>(channels_.size());
    channels_.emplace(std::string(source), c);
    return c;
}

Mix_Chunk* SdlSound::clip(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end())
        return it->second;
    Mix_Chunk* chunk = nullptr;
    if (!clip_name_ok(name)) {
        spdlog::warn("sound: refusing clip name '{}'", name);
    } else {
        const std::string path = dir_ + "/" + std::string(name) + ".wav";
        chunk = Mix_LoadWAV(path.c_str());
        if (!chunk)
            spdlog::warn("sound: cannot load {}: {}", path, Mix_GetError());
    }
    // A refused or failed name is stored as null too, so it is neither tried nor logged again.
    clips_.emplace(std::string(name), chunk);
    return chunk;
}

void SdlSound::play(std::string_view source, std::string_view clip_name, bool loop) {
    const int ch = channel(source);
    if (ch < 0) {
        spdlog::warn("sound: too many sources; '{}' is not played", source);
        return;
    }
    playing_[std::string(source)] = std::string(clip_name);
    if (!open_)
        return;
    Mix_HaltChannel(ch);
    if (Mix_Chunk* c = clip(clip_name)) {
        Mix_Volume(ch, static_cast<int>(std::lround(volume(source) * MIX_MAX_VOLUME)));
        Mix_PlayChannel(ch, c, loop ? -1 : 0);
    }
}

void SdlSound::stop(std::string_view source) {
    if (auto it = playing_.find(source); it != playing_.end())
        it->second.clear();
    if (!open_)
        return;
    if (auto it = channels_.find(source); it != channels_.end())
        Mix_HaltChannel(it->second);
}

void SdlSound::set_volume(std::string_view source, float v) {
    // NaN and both infinities become 0, since clamp would let NaN through; 1.7 becomes 1.
    v = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
    volumes_[std::string(source)] = v;
    const int ch = channel(source);
    // Scales to the mixer's range of 0 to 128: 0.5 gives 64.
    if (open_ && ch >= 0)
        Mix_Volume(ch, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

float SdlSound::volume(std::string_view source) const {
    auto it = volumes_.find(source);
    return it == volumes_.end() ? 1.0f : it->second;
}

std::string SdlSound::playing(std::string_view source) const {
    auto it = playing_.find(source);
    return it == playing_.end() ? std::string() : it->second;
}

}  // namespace bac::platform::sdl
