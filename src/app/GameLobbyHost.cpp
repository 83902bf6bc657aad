/*
 * Forwards the lobby's requests to the game controller, or to the table panel, sound manager or
 * settings reached through it, fetching the controller afresh from the tracked reference on each
 * call, so that after its end a call does nothing or answers false or an empty string.
 */
#include "app/GameLobbyHost.h"

#include "core/BBacaraGame.h"
#include "login/WalletLinkData.h"
#include "table/BRoom.h"
#include "ui/BSoundManager.h"

namespace bac::app {

namespace {

// Null when the controller, its table panel or the BRoom on that panel is missing, so callers need
// a single test.
BRoom* room_of(const core::BBacaraGame* game) {
    return game && game->panelRoom ? game->panelRoom->get<BRoom>() : nullptr;
}

}  // namespace

void GameLobbyHost::ClickRoomItem(const std::string& strRoomNo) {
    if (core::BBacaraGame* game = m_game.get())
        game->ClickRoomItem(strRoomNo);
}

void GameLobbyHost::GetMyBalance() {
    if (core::BBacaraGame* game = m_game.get())
        game->GetMyBalance();
}

void GameLobbyHost::PlayBgmLobby() {
    core::BBacaraGame* game = m_game.get();
    if (!game)
        return;
    if (auto* sound = ui::BSoundManager::Inst(game->scene()))
        sound->PlayBgmLobby();
}

bool GameLobbyHost::room_shown() const {
    const core::BBacaraGame* game = m_game.get();
    // Reads the panel's own flag only, not those of its parents.
    return game && game->panelRoom && game->panelRoom->active_self();
}

bool GameLobbyHost::room_has_bets() const {
    const BRoom* room = room_of(m_game.get());
    return room && room->IsBet();
}

void GameLobbyHost::leave_room() {
    if (BRoom* room = room_of(m_game.get()))
        room->OnClickLeave(nullptr);
}

bool GameLobbyHost::close_room_panel() {
    BRoom* room = room_of(m_game.get());
    return room && room->ClosePanel();
}

std::string GameLobbyHost::news_page() const {
    core::BBacaraGame* game = m_game.get();
    return game ? login::WalletLinkData::Inst(game->scene()).settings.news_page() : std::string();
}

}  // namespace bac::app
