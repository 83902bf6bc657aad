#pragma once
// One logged-in connection's side of the shop: the catalogue and the inventory after login,
// purchases, the skin in use, and the mints and burns that wait for the player's consent in the
// wallet. Each request is answered with the records the client expects; the store does the rest.
//
// A mint or burn is acted on once the wallet approved it: when the client polls for it, on the
// session's tick, or when the connection goes away, whichever comes first, so that a consent
// given in the wallet is never lost because the client stopped polling. A denied or expired
// request changes nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/SessionRecords.h"
#include "protocol/ShopRecords.h"
#include "server/shop/ShopStore.h"

namespace bac::server {

class GameSession;
struct ServerContext;

class ShopDesk {
  public:
    ShopDesk(GameSession& session, ServerContext& ctx);

    // Right after the login result: the catalogue, then the inventory (its skin in use is the
    // lobby's dealer).
    void logged_in(int64_t account_id, const std::string& account_name);

    // Each answers one request; a text back means the body is one the session must not take.
    const char* buy(const PTSHOP_GOODS_BUY_REQ& req);
    const char* inventory_list(const PTBALANCE& req);
    const char* use(const PTSHOP_SKIN_USE_REQ& req);
    const char* mint(const PTNFT_ITEM_MINT_QR_REQ& req);
    const char* mint_check(const PTNFT_CHECK_MINT_QR_REQ& req);
    const char* nft_list(const PTNFT_LIST_REQ& req);
    const char* burn(const PTNFT_BURN_QR_REQ& req);
    const char* burn_check(const PTNFT_BURN_QR_CHECK_REQ& req);

    // Acts on every approval that came in since.
    void tick();
    // The connection is going: acts on the approvals, and the wallet forgets the rest.
    void closed();

    // A few settled requests may wait for their poll; beyond that the oldest is dropped.
    static constexpr size_t kMaxWaiting = 64;

  private:
    struct Waiting {
        bool burn = false;
        int64_t target = 0;  // the inventory index of a mint, the token of a burn
        std::string trade_id;
        MintTicket ticket;
        std::optional<int32_t> result;  // acted on: the answer its poll gets
        std::string why;                // and the reason of a refusal
    };

    Waiting* find(bool burn, const std::string& trade_id);
    Waiting* waiting_for(bool burn, int64_t target);
    void keep(Waiting w);
    void drop(Waiting* w);
    void poll(bool burn, const std::string& trade_id);
    // Acts on a settled request and takes it from the wallet, except an approval the store
    // could not book, which waits there for the next try; true when the store changed (the
    // inventory list is due).
    bool settle(Waiting& w);
    bool settle_all();
    void answer_check(const Waiting& w);
    void send_inventory();

    GameSession& session_;
    ServerContext& ctx_;
    int64_t account_id_ = 0;
    std::string account_name_;
    std::vector<Waiting> waiting_;
};

}  // namespace bac::server
