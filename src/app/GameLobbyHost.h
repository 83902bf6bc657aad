#pragma once
// The controller as the lobby's host: table entry and balance through BBacaraGame, the lobby
// music through the sound manager, and the table screen's bets and leave button for the back key.
// Once the controller is gone the lobby's requests go nowhere.

#include "lobby/LobbyHost.h"
#include "platform/Tracked.h"

namespace bac::core {
class BBacaraGame;
}

namespace bac::app {

class GameLobbyHost : public lobby::LobbyHost {
  public:
    explicit GameLobbyHost(core::BBacaraGame& game) : m_game(&game) {}

    void ClickRoomItem(const std::string& strRoomNo) override;
    void GetMyBalance() override;
    void PlayBgmLobby() override;
    bool room_shown() const override;
    bool room_has_bets() const override;
    void leave_room() override;
    bool close_room_panel() override;
    std::string news_page() const override;

  private:
    platform::Ref<core::BBacaraGame> m_game;
};

}  // namespace bac::app
