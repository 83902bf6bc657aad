/*
 * Plays clips on five named sources and reads and sets their volumes through the SoundOut of the
 * scene's context. The output is looked up anew on each call; when there is none, playing and
 * setting do nothing and volumes read as 0. Effects, voice lines and numbers are played once,
 * while music loops. The volumes form three groups, each read from a single source but written to
 * all sources of the group.
 */
#include "ui/BSoundManager.h"

#include <algorithm>

#include "platform/Context.h"
#include "platform/SingletonHost.h"
#include "platform/SoundOut.h"

namespace bac::ui {

using namespace bac::platform;

namespace {

// Builds names from the stem and a zero-based index: "bgm" with two clips gives "bgm0" and "bgm1".
template <std::size_t N>
void number_clips(std::array<std::string, N>& clips, const char* stem) {
    for (std::size_t i = 0; i < N; ++i)
        clips[i] = stem + std::to_string(i);
}

}  // namespace

BSoundManager::BSoundManager() {
    number_clips(clipBgmLobby, "bgm");
    number_clips(clipEffect, "effect");
    number_clips(clipVoice, "voice");
}

BSoundManager* BSoundManager::Inst(Scene& scene) {
    return platform::find_host_component<BSoundManager>(scene, kHostName);
}

SoundOut* BSoundManager::out() const {
    return scene().has_context() ? context().sound : nullptr;
}

void BSoundManager::play_once(const std::string& source, const std::string& clip) {
    if (SoundOut* s = out()) {
        // Only this source is cut off; clips on the other sources play on.
        s->stop(source);
        s->play(source, clip, false);
    }
}

void BSoundManager::EffectPlay(int iID) {
    // The sign is checked before the cast, since a negative id would turn into a huge index. With
    // nine effects, ids 0 to 8 play and others are silently ignored.
    if (iID >= 0 && iID < static_cast<int>(clipEffect.size()))
        play_once(audioEffect, clipEffect[static_cast<std::size_t>(iID)]);
}

void BSoundManager::VoicePlay(int iID) {
    if (iID >= 0 && iID < static_cast<int>(clipVoice.size()))
        play_once(audioVoice, clipVoice[static_cast<std::size_t>(iID)]);
}

void BSoundManager::PlayNum(int iId) {
    // Numbers use the same clip array as VoicePlay, so an id means the same clip in both; only the
    // source differs.
    if (iId >= 0 && iId < static_cast<int>(clipVoice.size()))
        play_once(audioNum, clipVoice[static_cast<std::size_t>(iId)]);
}

void BSoundManager::PlayBgmLobby() {
    if (SoundOut* s = out()) {
        // Both music sources are stopped, whichever was playing, so that lobby and table music do
        // not sound together.
        s->stop(audioBGMLobby);
        s->stop(audioBGMGame);
        s->play(audioBGMLobby, clipBgmLobby[0], true);
    }
}

void BSoundManager::PlayBgmGame() {
    if (SoundOut* s = out()) {
        s->stop(audioBGMLobby);
        s->stop(audioBGMGame);
        // The table music is the second entry of clipBgmLobby, which holds both tracks in spite of
        // its name.
        s->play(audioBGMGame, clipBgmLobby[1], true);
    }
}

float BSoundManager::MusicVolume() const {
    SoundOut* s = out();
    // The lobby source speaks for both music sources, which holds as long as volumes are changed
    // through SetMusicVolume.
    return s ? s->volume(audioBGMLobby) : 0.f;
}

float BSoundManager::VoiceVolume() const {
    SoundOut* s = out();
    return s ? s->volume(audioVoice) : 0.f;
}

float BSoundManager::EffectVolume() const {
    SoundOut* s = out();
    return s ? s->volume(audioEffect) : 0.f;
}

void BSoundManager::SetMusicVolume(float v) {
    if (SoundOut* s = out()) {
        s->set_volume(audioBGMLobby, v);
        s->set_volume(audioBGMGame, v);
    }
}

void BSoundManager::SetVoiceVolume(float v) {
    if (SoundOut* s = out()) {
        s->set_volume(audioVoice, v);
        // The spoken numbers have no volume setting of their own and follow the voice.
        s->set_volume(audioNum, v);
    }
}

void BSoundManager::SetEffectVolume(float v) {
    if (SoundOut* s = out())
        s->set_volume(audioEffect, v);
}

void BSoundManager::on_application_quit() {
    forget_host_component(*this);
}

void BSoundManager::describe(nlohmann::json& out) const {
    out["music"] = MusicVolume();
    out["voice"] = VoiceVolume();
    out["effect"] = EffectVolume();
}

const FieldTable& BSoundManager::field_table() {
    static const FieldTable table{
        BAC_FIELDS(BSoundManager, audioBGMLobby, audioBGMGame, audioEffect, audioVoice, audioNum,
                   clipBgmLobby, clipEffect, clipVoice),
    };
    return table;
}

}  // namespace bac::ui
