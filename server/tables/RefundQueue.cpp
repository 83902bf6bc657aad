/*
 * Goes through the coups waiting for a refund and offers each one to the coup store once per pass.
 * An entry leaves the list when the store answers, whether it refunded the coup or found it not
 * open; an exception keeps it for the next pass.
 */
#include "server/tables/RefundQueue.h"

#include <spdlog/spdlog.h>

#include "protocol/SessionRecords.h"
#include "server/GameSession.h"
#include "transport/CMarshal.h"

namespace bac::server {

void RefundQueue::retry() {
    for (auto it = due_.begin(); it != due_.end();) {
        std::optional<std::vector<std::pair<int64_t, Money>>> refunded;
        try {
            refunded = coups_.refund_coup(it->coup_id);
        } catch (const std::exception& e) {
            // Said once per coup: a store that stays full would otherwise fill the log too.
            if (it->tries++ == 0) {
                spdlog::warn("refund of coup {} waits: {}", it->coup_id, e.what());
            }
            ++it;
            continue;
        }
        // Copied first because erase() destroys the entry, while the log lines below still need
        // its id.
        const std::int64_t coup_id = it->coup_id;
        it = due_.erase(it);
        if (!refunded) {
            spdlog::warn("refund of coup {} dropped: the coup is not open", coup_id);
            continue;
        }
        spdlog::info("refunded the stakes of coup {} to {} bettors", coup_id, refunded->size());
        for (const auto& [account, points] : *refunded) {
            GameSession* s = seating_.session_of(account);
            auto held = store_.find(account);
            // The refund is booked by now, so a bettor without a connection just gets no message.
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
