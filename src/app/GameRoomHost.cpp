/*
 * Connects the table screen to the controller's user data, socket and lobby switch and to the
 * scene's sound manager, looking the controller up again on each call because it may be gone by
 * then.
 */
#include "app/GameRoomHost.h"

#include <spdlog/spdlog.h>

#include "core/BBacaraGame.h"
#include "transport/WebGameSocket.h"
#include "ui/BSoundManager.h"

namespace bac::app {

GameRoomHost::GameRoomHost(platform::Scene& scene, core::BBacaraGame& game)
    : scene_(scene), game_(&game) {}

session::MyInfo& GameRoomHost::GetMyInfo() {
    core::BBacaraGame* game = game_.get();
    // The result is a reference, so the fallback has to be a member that outlives the call.
    return game ? game->m_MyInfo : orphan_info_;
}

void GameRoomHost::SendBody(std::span<const std::uint8_t> body) {
    core::BBacaraGame* game = game_.get();
    if (WebGameSocket* t = game ? game->transport() : nullptr)
        t->Send(body);
    else
        spdlog::error("table request not sent: no connection");
}

ui::BSoundManager* GameRoomHost::sound() const {
    // The controller is tested although the lookup needs only the scene: without it no clip is
    // played.
    return game_ ? ui::BSoundManager::Inst(scene_) : nullptr;
}

void GameRoomHost::EffectPlay(int iID) {
    if (auto* sm = sound())
        sm->EffectPlay(iID);
}

void GameRoomHost::VoicePlay(int iID) {
    if (auto* sm = sound())
        sm->VoicePlay(iID);
}

void GameRoomHost::PlayNum(int iID) {
    if (auto* sm = sound())
        sm->PlayNum(iID);
}

void GameRoomHost::ShowRoom(bool bShow) {
    if (core::BBacaraGame* game = game_.get())
        game->ShowRoom(bShow);
}

}  // namespace bac::app
