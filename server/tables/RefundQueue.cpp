#include "server/tables/RefundQueue.h"

#include <spdlog/spdlog.h>

#include "protocol/SessionRecords.h"
#include "server/GameSession.h"
#include "transport/CMarshal.h"

namespace bac::server {

void RefundQueue::retry() {
    for (auto it = due_.begin(); it != due_.end();) {
        std::vector<std::pair<int64_t, Money>> refunded;
        try {
            refunded = coups_.refund_coup(*it);
        } catch (const std::exception& e) {
            spdlog::warn("refund of coup {} waits: {}", *it, e.what());
            ++it;
            continue;
        }
        spdlog::info("refunded the stakes of coup {} to {} bettors", *it, refunded.size());
        it = due_.erase(it);
        for (const auto& [account, points] : refunded) {
            GameSession* s = seating_.session_of(account);
            auto held = store_.find(account);
            if (s && held) {
                PTBALANCE_RESULT res;
                res.nResult = 1;
                res.nPoint = points;
                res.nBalance = held->tokens;
                s->send_body(CMarshal::getByteFromObject(res));
            }
        }
    }
}

}  // namespace bac::server
