#pragma once
// The client with its shipped scene and a hidden software window, fed by a game server that
// the test plays over an in-memory connection, and the walk through every screen and state a
// player meets, in the order a session meets them.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "LayoutCheck.h"
#include "platform/headless/HeadlessEnv.h"
#include "platform/headless/MemoryWebSocket.h"
#include "platform/sdl/Window.h"
#include "transport/CMarshal.h"
#include "transport/WebGameSocket.h"

namespace bac::core {
class BBacaraGame;
}

namespace bac::test::layout {

class LayoutClient {
  public:
    LayoutClient();
    ~LayoutClient();

    platform::HeadlessEnv env;
    WebGameSocket sock;
    platform::MemoryWebSocket* ws = nullptr;
    core::BBacaraGame* game = nullptr;
    std::unique_ptr<platform::sdl::Window> window;

    // One body from the server, then one frame.
    void serve(std::span<const uint8_t> body);
    template <Record T>
    void serve(const T& record) {
        serve(CMarshal::getByteFromObject(record));
    }
    // Frames of 1/60 s, each drawn as the window draws it.
    void frames(double seconds);
    // A player's tap: press and release at the middle of where the last frame drew the
    // control; false (with the reason) when no area of it takes the tap there.
    bool tap(const std::string& path, std::string& why);
    void tap(const std::string& path);
    // Draws the frame that the checks read.
    void draw();
    // What the last draw showed.
    Frame frame() const;
    // Saves the current frame as a PNG; false with the reason.
    bool save(const std::string& file, std::string& error);
};

// One state of the walk: how to get there from the state before.
struct ClientState {
    std::string name;
    // The modal panel that must be open on top, or empty.
    std::string modal;
    std::function<void(LayoutClient&)> enter;
};

// Login with notices of every kind, the QR code, the lobby with its mini roads, the shop (goods,
// purchase, inventory, NFTs, their dialogs) and the lobby's dealer after it, the exchange's two
// pages and the lobby's ticker, the settings and the exit question, the table's event ranking,
// the table through two rounds (stakes on every spot, the deal with
// three cards each, a win, the winners, a loss), the scoreboard panel and the disconnect.
std::vector<ClientState> client_states();

}  // namespace bac::test::layout
