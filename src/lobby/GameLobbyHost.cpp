/*
 * Passes the lobby's requests on to the game controller and answers its questions about the table
 * screen. connect_lobby installs a GameLobbyHost in the lobby list; the host keeps only a
 * reference to the controller, which must therefore outlive it.
 */
#include "lobby/GameLobbyHost.h"

#include <memory>

#include "core/BBacaraGame.h"
#include "lobby/BLobbyList.h"
#include "table/BRoom.h"
#include "ui/BSoundManager.h"

namespace bac::lobby {

namespace {

// Looked up at each call, so a missing panel or one without a BRoom reads as no table:
// room_has_bets gives false and leave_room does nothing.
BRoom* room_of(const core::BBacaraGame& game) {
    return game.panelRoom ? game.panelRoom->get<BRoom>() : nullptr;
}

}  // namespace

void GameLobbyHost::ClickRoomItem(const std::string& strRoomNo) {
    m_game.ClickRoomItem(strRoomNo);
}

void GameLobbyHost::GetMyBalance() {
    m_game.GetMyBalance();
}

void GameLobbyHost::PlayBgmLobby() {
    if (auto* sound = ui::BSoundManager::Inst(m_game.scene())) {
        sound->PlayBgmLobby();
    }
}

bool GameLobbyHost::room_shown() const {
    return m_game.panelRoom && m_game.panelRoom->active_self();
}

bool GameLobbyHost::room_has_bets() const {
    const BRoom* room = room_of(m_game);
    return room && room->IsBet();
}

void GameLobbyHost::leave_room() {
    if (BRoom* room = room_of(m_game)) {
        room->OnClickLeave(nullptr);
    }
}

void connect_lobby(core::BBacaraGame& game) {
    auto* list = game.m_LobbyList ? game.m_LobbyList->get<BLobbyList>() : nullptr;
    if (list) {
        list->set_host(std::make_shared<GameLobbyHost>(game));
    }
}

}  // namespace bac::lobby
