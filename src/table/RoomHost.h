#pragma once
// What the table screen asks of the game controller: the user's data, the send path, the sound
// manager's three play calls and the switch between lobby and table. The controller sets itself
// as the host when the scene starts; without a host the screen keeps its own empty user data
// and plays and sends nothing, which is how a scene file is previewed on its own.
#include <cstdint>
#include <span>
#include "session/MyInfo.h"
#include "ui/SoundClips.h"

namespace bac {

class RoomHost {
  public:
    virtual ~RoomHost() = default;
    virtual session::MyInfo& GetMyInfo() = 0;
    // One marshalled record, through the controller's SendVX.
    virtual void SendBody(std::span<const std::uint8_t> body) = 0;
    // BSoundManager.EffectPlay, VoicePlay and PlayNum.
    virtual void EffectPlay(int iID) = 0;
    virtual void VoicePlay(int iID) = 0;
    virtual void PlayNum(int iID) = 0;
    // BBacaraGame.ShowRoom.
    virtual void ShowRoom(bool bShow) = 0;
};

}  // namespace bac
