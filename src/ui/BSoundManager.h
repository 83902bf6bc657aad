#pragma once
// The game's five sound sources and their clips: lobby and table music, effects, the announcer's
// voice lines and the spoken numbers (a source of their own, so that a number can overlap a
// voice line). Clip names and source names come from the scene; the counts are fixed because
// the callers index the clips.

#include <array>
#include <string>

#include "platform/Component.h"

namespace bac::platform {
class Scene;
class SoundOut;
}  // namespace bac::platform

namespace bac::ui {

class BSoundManager : public platform::Cloneable<BSoundManager, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BSoundManager";
    static constexpr const char* kHostName = "SingletonGame";

    // The manager on the scene's "SingletonGame"; nullptr when the host has none. Throws
    // platform::SingletonHostMissing when the scene has no such host.
    static BSoundManager* Inst(platform::Scene& scene);

    std::string audioBGMLobby = "bgm_lobby";
    std::string audioBGMGame = "bgm_game";
    std::string audioEffect = "effect";
    std::string audioVoice = "voice";
    std::string audioNum = "num";

    std::array<std::string, 2> clipBgmLobby;
    std::array<std::string, 9> clipEffect;
    std::array<std::string, 18> clipVoice;

    BSoundManager();

    void EffectPlay(int iID);
    void VoicePlay(int iID);
    void PlayNum(int iId);
    void PlayBgmLobby();
    void PlayBgmGame();

    // Volumes 0..1 of the channels the settings dialog shows.
    float MusicVolume() const;
    float VoiceVolume() const;
    float EffectVolume() const;
    void SetMusicVolume(float v);
    void SetVoiceVolume(float v);
    void SetEffectVolume(float v);

    void on_application_quit() override;
    void describe(nlohmann::json& out) const override;
    static const platform::FieldTable& field_table();

  private:
    platform::SoundOut* out() const;
    void play_once(const std::string& source, const std::string& clip);
};

}  // namespace bac::ui
