#pragma once
// The ticker's messages between their arrival and the strips that show them: one queue read by
// the lobby strip and one by the table strip, so that each strip shows every message once, in
// arrival order. It lives on the scene object "__Singleton" (made on first use).

#include <cstddef>
#include <deque>
#include <string>

#include "platform/Component.h"

namespace bac::platform {
class Scene;
}

namespace bac::ui {

class CInstanceMsg : public platform::Cloneable<CInstanceMsg, platform::Behaviour> {
  public:
    static constexpr const char* kType = "CInstanceMsg";
    static constexpr const char* kHostName = "__Singleton";
    // A strip takes one message every few seconds; a server that sends faster than the strips
    // can show would otherwise grow the queues without end. Past this many the oldest goes.
    static constexpr std::size_t kMaxQueued = 200;

    std::deque<std::string> listMsg;      // not yet shown by the lobby strip, oldest first
    std::deque<std::string> listMsgRoom;  // not yet shown by the table strip, oldest first

    static CInstanceMsg* Inst(platform::Scene& scene);

    void Add(const std::string& strMsg);
    // The oldest message of the lobby queue, taken out of it; "" when there is none.
    std::string GetCurrentMsg();
    std::string GetCurrentRoomMsg();

    void on_application_quit() override;
};

}  // namespace bac::ui
