/*
 * Copies each arriving message into two bounded queues and hands them out one at a time, so that
 * taking from one queue leaves the other as it was.
 */
#include "ui/CInstanceMsg.h"

#include <spdlog/spdlog.h>

#include "platform/SingletonHost.h"

namespace bac::ui {

namespace {

void push_capped(std::deque<std::string>& queue, const std::string& msg, const char* which) {
    // Making room before the push keeps the size at 200 or less: the 201st waiting message pushes
    // out the first.
    if (queue.size() >= CInstanceMsg::kMaxQueued) {
        queue.pop_front();
        spdlog::warn("ticker: the {} strip is {} messages behind; its oldest is dropped", which,
                     CInstanceMsg::kMaxQueued);
    }
    queue.push_back(msg);
}

std::string take(std::deque<std::string>& queue) {
    // front() on an empty deque is undefined. A queued empty message looks the same to the caller
    // as an empty queue.
    if (queue.empty())
        return {};
    std::string msg = std::move(queue.front());
    queue.pop_front();
    return msg;
}

}  // namespace

CInstanceMsg* CInstanceMsg::Inst(platform::Scene& scene) {
    return platform::find_or_create_host_component<CInstanceMsg>(scene, kHostName);
}

void CInstanceMsg::Add(const std::string& strMsg) {
    // The queues fill and drop separately, so a slow strip loses messages without costing the
    // other any.
    push_capped(listMsg, strMsg, "lobby");
    push_capped(listMsgRoom, strMsg, "table");
}

std::string CInstanceMsg::GetCurrentMsg() {
    return take(listMsg);
}

std::string CInstanceMsg::GetCurrentRoomMsg() {
    return take(listMsgRoom);
}

void CInstanceMsg::on_application_quit() {
    platform::forget_host_component(*this);
}

}  // namespace bac::ui
