#pragma once
// The life of the connection to the game server, on the scene object "SingletonGame" beside the
// controller: opening the WebSocket to the address of the endpoint settings, the once-per-frame
// watchdog that turns a closed connection into the disconnect pop-up, and that pop-up's OK,
// which leads back to the login page. Nothing here reconnects by itself.

#include <string>

#include "platform/Component.h"

namespace bac::core {

class BBacaraGame;

class GameConnection : public platform::Cloneable<GameConnection, platform::Behaviour> {
  public:
    static constexpr const char* kType = "GameConnection";

    static constexpr const char* kRegionText = "This service is not available in your region.";
    static constexpr const char* kDisconnectText =
        "Disconnected from server. \r\nPlease try connecting again.";
    // Shown from the opening of a connection until the server's key message or its failure.
    static constexpr const char* kWaitingPanel = "PanelConnecting";

    // Opens a new connection (the old handle, if any, is dropped).
    void WaitstartClient();
    void ConnectWebSocket() { WaitstartClient(); }
    void ShowPopup();
    void OnCloseDoLogin(platform::Node* obj);
    void ShowWaiting(bool shown);

    // The watchdog: runs after all other work of the frame.
    void late_update() override;

  private:
    BBacaraGame* game() const;
};

}  // namespace bac::core
