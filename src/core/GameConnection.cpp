/*
 * Opens the client's socket and reports its loss. WaitstartClient hands a new client to the
 * controller's transport; from then on late_update polls the transport's m_bConnectResult once a
 * frame. A nonzero flag together with a socket that is neither open nor connecting raises the
 * pop-up, whose OK button runs OnCloseDoLogin.
 */
#include "core/GameConnection.h"

#include <spdlog/spdlog.h>

#include "core/BBacaraGame.h"
#include "platform/Context.h"
#include "platform/Node.h"
#include "shop/BSkinManager.h"
#include "ui/PopupMamager.h"
#include "ui/PoupOkCancle.h"

namespace bac::core {

using namespace bac::platform;
using Kind = ui::PopupMamager::POPUPTYPE;

BBacaraGame* GameConnection::game() const {
    return node().get<BBacaraGame>();
}

void GameConnection::WaitstartClient() {
    BBacaraGame* g = game();
    WebGameSocket* transport = g ? g->transport() : nullptr;
    if (!transport || !context().websocket) {
        spdlog::error("no game connection can be opened: the client has no network");
        return;
    }
    const std::string& url = g->m_webInfol.m_strWebProxyAndroid;
    auto client = context().websocket(url);
    if (!client) {
        spdlog::error("WS error: cannot open {}", url);
        // The failure is not shown here: the nonzero flag leaves it to late_update. The value 1
        // selects the general disconnect text, since only 4403 selects the region text.
        transport->m_bConnectResult.store(1);
        return;
    }
    // Dropping the old client first stops its callbacks; only then is the receive state
    // cleared, so that half a frame left over from a dead connection cannot glue itself to
    // the first frame of the new one.
    transport->set_socket(nullptr);
    transport->Init();
    transport->set_socket(std::move(client));
    ShowWaiting(true);
    transport->socket()->connect();
}

void GameConnection::ShowWaiting(bool shown) {
    if (Node* panel = scene().find(kWaitingPanel))
        panel->set_active(shown);
}

void GameConnection::late_update() {
    BBacaraGame* g = game();
    WebGameSocket* transport = g ? g->transport() : nullptr;
    if (!transport || transport->m_bConnectResult.load() == 0)
        return;
    auto* ws = transport->socket();
    const auto state = ws ? ws->state() : WebSocketClient::State::Closed;
    // A set flag alone is not enough: while a socket is open or still connecting the flag stays
    // set and the pop-up waits. A transport without a socket counts as closed.
    if (state == WebSocketClient::State::Open || state == WebSocketClient::State::Connecting)
        return;
    ShowPopup();
    // Cleared only after ShowPopup, which reads the flag to choose its text. Left set, it would
    // raise the pop-up again on every frame.
    transport->m_bConnectResult.store(0);
}

void GameConnection::ShowPopup() {
    BBacaraGame* g = game();
    if (!g)
        return;
    // The login mark and the waiting panel are reset before the pop-up manager is looked at, so
    // this happens even when no pop-up can be shown.
    g->m_MyInfo.m_bLogin = false;
    ShowWaiting(false);
    const int flag = g->transport() ? g->transport()->m_bConnectResult.load() : 1;
    const char* text = flag == 4403 ? kRegionText : kDisconnectText;
    if (!g->m_PopupManager)
        return;
    Node* panel = g->m_PopupManager->Show(Kind::DISCONNECT, text, 500);
    if (!panel)
        return;
    if (auto* oc = panel->get<ui::PoupOkCancle>(); oc && oc->delOk)
        oc->delOk->SetInputDelegate([this](Node* obj) { OnCloseDoLogin(obj); });
}

void GameConnection::OnCloseDoLogin(Node*) {
    BBacaraGame* g = game();
    if (!g)
        return;
    if (g->m_PopupManager)
        g->m_PopupManager->Hide(Kind::DISCONNECT);
    if (g->m_objLogInPage)
        g->m_objLogInPage->set_active(true);
    if (auto* skin = shop::BSkinManager::Find(scene()))
        skin->HideDiller();
}

}  // namespace bac::core
