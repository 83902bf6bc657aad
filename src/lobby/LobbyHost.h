#pragma once
// What the lobby asks of the game controller: the table-entry and balance requests, the lobby
// music, and the state of the table screen that the back key acts on. The controller sets itself
// as the host when the scene starts; without one the lobby fills its list and shows its pop-ups
// but sends nothing, which is how a scene file is previewed on its own.

#include <string>

namespace bac::lobby {

class LobbyHost {
  public:
    virtual ~LobbyHost() = default;
    // BBacaraGame.ClickRoomItem: PTTABLE_IN for the table named by the entry ("01"..."10").
    virtual void ClickRoomItem(const std::string& strRoomNo) = 0;
    // BBacaraGame.GetMyBalance: the balance request; the answer rewrites m_labelMoney.
    virtual void GetMyBalance() = 0;
    // BSoundManager.PlayBgmLobby.
    virtual void PlayBgmLobby() = 0;
    // The table screen (BBacaraGame.panelRoom) is shown.
    virtual bool room_shown() const = 0;
    // BRoom.IsBet: the player has stakes on the running round.
    virtual bool room_has_bets() const = 0;
    // BRoom.OnClickLeave.
    virtual void leave_room() = 0;
    // The back key at the table first closes a panel open over it (the history, the
    // scoreboard); true when it closed one, and the table stays.
    virtual bool close_room_panel() { return false; }
    // The game's news page (the website origin's "/news/list.vexa"), which the exit question's OK
    // opens where the program does not quit.
    virtual std::string news_page() const = 0;
};

}  // namespace bac::lobby
