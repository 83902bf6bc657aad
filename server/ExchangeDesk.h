#pragma once
// The exchange requests of a logged-in player. A point purchase is checked against the rate and
// the token balance, waits in the wallet as a "point_purchase" request, and moves its tokens to
// points once the wallet approves it: when the player polls, or on the sweep that follows the
// wallet's clock, whichever comes first, so that an approval is neither lost nor booked twice.
// A token gain moves points to tokens at once. Result codes of the answers:
//   PTPOINTBUY_RESULT        1 opened, 2 not enough tokens, 3 amounts off the rate,
//                            4 too many purchases waiting, 0 the store failed
//   PTPOINTBUYFINISH_RESULT  -2 waiting, 1 credited, 2 the tokens were gone by the approval,
//                            3 denied in the wallet, 4 expired, 0 the store failed
//   PTTOKENGAIN_RESULT       1 exchanged, 2 not enough points, 3 amounts off the rate or not a
//                            whole number of tokens, 0 the store failed

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "protocol/SessionRecords.h"
#include "server/ExchangeStore.h"

namespace bac::server {

class GameSession;
struct ServerContext;

class ExchangeDesk {
  public:
    // The client's factors: a token gain carries points × 100000000 and tokens × 100000.
    static constexpr int64_t kGainPointsFactor = 100'000'000;
    static constexpr int64_t kGainTokensFactor = 100'000;
    static constexpr int kMaxWaiting = 4;  // purchases of one account waiting for the wallet

    ExchangeDesk(ServerContext& context, ExchangeStore& store);

    // Purchases a previous run left waiting are void: the wallet forgot them with it.
    void start();
    void point_buy(GameSession& session, const PTPOINTBUY& request);
    // False when the trade is not one of this player's.
    bool point_buy_finish(GameSession& session, const std::string& trade_id);
    void token_gain(GameSession& session, const PTTOKENGAIN& request);
    // Acts on every purchase the wallet has settled and tells its player, if logged in.
    void sweep();

    size_t waiting() const { return open_.size(); }

  private:
    // Acts on the purchase once the wallet has settled it; nullopt while it waits.
    std::optional<PTPOINTBUYFINISH_RESULT> settle(const std::string& trade_id);

    ServerContext& ctx_;
    ExchangeStore& store_;
    std::map<std::string, int64_t> open_;  // trade id -> account, waiting for the wallet
};

}  // namespace bac::server
