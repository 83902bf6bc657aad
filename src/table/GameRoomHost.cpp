/*
 * Forwards the table screen's requests to the game controller and the scene's sound manager.
 * Connection and sound manager are fetched and tested on each call: without a connection a request
 * is logged and dropped, not queued, and without a sound manager the clip is skipped.
 */
#include "table/GameRoomHost.h"

#include <spdlog/spdlog.h>
#include "core/BBacaraGame.h"
#include "transport/WebGameSocket.h"
#include "ui/BSoundManager.h"

namespace bac {

core::MyInfo& GameRoomHost::GetMyInfo() {
    return game_.m_MyInfo;
}

void GameRoomHost::SendBody(std::span<const std::uint8_t> body) {
    if (WebGameSocket* t = game_.transport())
        t->Send(body);
    else
        spdlog::error("table request not sent: no connection");
}

void GameRoomHost::EffectPlay(int iID) {
    if (auto* sm = ui::BSoundManager::Inst(scene_))
        sm->EffectPlay(iID);
}

void GameRoomHost::VoicePlay(int iID) {
    if (auto* sm = ui::BSoundManager::Inst(scene_))
        sm->VoicePlay(iID);
}

void GameRoomHost::PlayNum(int iID) {
    if (auto* sm = ui::BSoundManager::Inst(scene_))
        sm->PlayNum(iID);
}

void GameRoomHost::ShowRoom(bool bShow) {
    game_.ShowRoom(bShow);
}

}  // namespace bac
