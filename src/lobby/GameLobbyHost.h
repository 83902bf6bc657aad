#pragma once
// The controller as the lobby's host: table entry and balance through BBacaraGame, the lobby
// music through the sound manager, and the table screen's bets and leave button for the back key.

#include "lobby/LobbyHost.h"

namespace bac::core {
class BBacaraGame;
}

namespace bac::lobby {

class GameLobbyHost : public LobbyHost {
  public:
    explicit GameLobbyHost(core::BBacaraGame& game) : m_game(game) {}

    void ClickRoomItem(const std::string& strRoomNo) override;
    void GetMyBalance() override;
    void PlayBgmLobby() override;
    bool room_shown() const override;
    bool room_has_bets() const override;
    void leave_room() override;

  private:
    core::BBacaraGame& m_game;
};

// Makes the controller the host of the lobby it found at start ("LobbyList"); nothing without one.
void connect_lobby(core::BBacaraGame& game);

}  // namespace bac::lobby
