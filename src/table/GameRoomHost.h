#pragma once
// The table screen's host in the running client: the game controller on "SingletonGame" for
// the user's data, the send path and the lobby switch, and the sound manager for the clips.
#include "table/RoomHost.h"

namespace bac {
namespace platform {
class Scene;
}
namespace core {
class BBacaraGame;
}

class GameRoomHost : public RoomHost {
  public:
    GameRoomHost(platform::Scene& scene, core::BBacaraGame& game) : scene_(scene), game_(game) {}
    core::MyInfo& GetMyInfo() override;
    void SendBody(std::span<const std::uint8_t> body) override;
    void EffectPlay(int iID) override;
    void VoicePlay(int iID) override;
    void PlayNum(int iID) override;
    void ShowRoom(bool bShow) override;

  private:
    platform::Scene& scene_;
    core::BBacaraGame& game_;
};

}  // namespace bac
