#pragma once
// The table screen's host in the running client: the game controller for the user's data, the
// send path and the lobby switch, and the sound manager for the clips. Once the controller is
// gone the screen falls back to empty user data and sends nothing, as it does without a host.
#include "platform/Tracked.h"
#include "session/MyInfo.h"
#include "table/RoomHost.h"

namespace bac {
namespace platform {
class Scene;
}
namespace core {
class BBacaraGame;
}
namespace ui {
class BSoundManager;
}
}  // namespace bac

namespace bac::app {

class GameRoomHost : public RoomHost {
  public:
    GameRoomHost(platform::Scene& scene, core::BBacaraGame& game);
    session::MyInfo& GetMyInfo() override;
    void SendBody(std::span<const std::uint8_t> body) override;
    void EffectPlay(int iID) override;
    void VoicePlay(int iID) override;
    void PlayNum(int iID) override;
    void ShowRoom(bool bShow) override;

  private:
    // The scene's sound manager while the controller lives.
    ui::BSoundManager* sound() const;

    platform::Scene& scene_;
    platform::Ref<core::BBacaraGame> game_;
    session::MyInfo orphan_info_;
};

}  // namespace bac::app
