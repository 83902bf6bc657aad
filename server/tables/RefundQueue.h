#pragma once
// The coups whose settlement the store refused. Each stays open in the store until its stakes
// go back in one transaction; the queue retries whenever the tables ask it to, and tells every
// bettor still logged in the points they hold once a refund is booked.

#include <cstdint>
#include <vector>

#include "server/AccountStore.h"
#include "server/tables/CoupStore.h"
#include "server/tables/Seating.h"

namespace bac::server {

class RefundQueue {
  public:
    RefundQueue(AccountStore& store, CoupStore& coups, const Seating& seating)
        : store_(store), coups_(coups), seating_(seating) {}

    void add(std::int64_t coup_id) { due_.push_back({coup_id, 0}); }
    // Refunds every coup the store now takes; the others wait for the next call.
    void retry();
    bool empty() const { return due_.empty(); }

  private:
    AccountStore& store_;
    CoupStore& coups_;
    const Seating& seating_;
    struct Due {
        std::int64_t coup_id;
        int tries;
    };
    std::vector<Due> due_;
};

}  // namespace bac::server
