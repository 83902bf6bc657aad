#include "platform/headless/SoundRecorder.h"

namespace bac::platform {

void SoundRecorder::play(std::string_view source, std::string_view clip, bool loop) {
    calls_.push_back({"play", std::string(source), std::string(clip), loop, volume(source)});
}

void SoundRecorder::stop(std::string_view source) {
    calls_.push_back({"stop", std::string(source), {}, false, volume(source)});
}

void SoundRecorder::set_volume(std::string_view source, float v) {
    volumes_[std::string(source)] = v;
    calls_.push_back({"volume", std::string(source), {}, false, v});
}

float SoundRecorder::volume(std::string_view source) const {
    auto it = volumes_.find(source);
    return it == volumes_.end() ? 1.0f : it->second;
}

std::vector<std::string> SoundRecorder::played(std::string_view source) const {
    std::vector<std::string> out;
    for (auto& c : calls_)
        if (c.op == "play" && (source.empty() || c.source == source))
            out.push_back(c.clip);
    return out;
}

}  // namespace bac::platform
