#pragma once
// The shop beside the accounts: every purchase with its ledger row, the item it bought, and the
// item's moves between the inventory and the wallet as an NFT. An item is one row that is in
// exactly one place at a time (the inventory or, minted, an NFT with its token); a purchase,
// a mint and a burn each commit whole or not at all, so audit() can re-derive every purchase
// from the ledger and every item's place from its moves.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/AccountStore.h"
#include "server/shop/Catalogue.h"

namespace bac::server {

// An item in a player's inventory.
struct InventoryItem {
    int64_t index = 0;  // nInven_Index: never 1, which the client keeps for its built-in dealer
    int32_t item_id = 0;
    std::string name;
    int64_t expires_at = 0;  // Unix seconds
    bool in_use = false;
};

// An item held as an NFT.
struct HeldNft {
    int64_t token_id = 0;
    int64_t index = 0;
    int32_t item_id = 0;
    std::string name;
};

// What a mint hands the wallet, kept with the move.
struct MintTicket {
    std::string trade_id;
    std::string image_hash;
    std::string meta_hash;
};

struct BoughtItem {
    int64_t purchase_id = 0;
    int64_t index = 0;
    int64_t points_after = 0;
};

// A purchase, mint or burn of one player, as recall shows it.
struct ShopEvent {
    int64_t at = 0;    // Unix seconds
    std::string kind;  // "purchase", "mint" or "burn"
    int64_t index = 0;
    int32_t item_id = 0;
    std::string name;
    int64_t price = 0;     // purchase
    int32_t days = 0;      // purchase
    int64_t token_id = 0;  // mint, burn
    std::string trade_id;  // mint, burn
};

struct ShopAuditReport {
    std::vector<std::string> problems;
    int64_t purchases = 0;
    int64_t in_inventory = 0;  // expired ones included
    int64_t as_nft = 0;
};

class ShopStore {
  public:
    // The inventory list has 30 places and the client keeps one for its built-in dealer.
    static constexpr int kInventoryMax = 29;
    static constexpr int kNftMax = 30;

    explicit ShopStore(AccountStore& accounts);

    // Takes the price from the account's points and puts the item into its inventory until now
    // + days, in one transaction with the ledger row. nullopt (nothing written) when the points
    // are short or the inventory is full.
    std::optional<BoughtItem> buy(int64_t account_id, const Goods& goods, int64_t now);

    // The items in the inventory that have not expired, by index; at most kInventoryMax.
    std::vector<InventoryItem> inventory(int64_t account_id, int64_t now);
    std::optional<InventoryItem> inventory_item(int64_t account_id, int64_t index, int64_t now);
    // Puts that item into use (and every other out of it); nullopt puts them all out of use.
    // False when the item is not in the inventory or has expired.
    bool use(int64_t account_id, std::optional<int64_t> index, int64_t now);

    std::vector<HeldNft> nfts(int64_t account_id);
    std::optional<HeldNft> nft(int64_t account_id, int64_t token_id);

    // The item leaves the inventory and becomes an NFT with a fresh token id, keeping the time
    // it had left. nullopt (nothing written) when the item is no longer in the inventory, has
    // expired, is in use, or the account holds kNftMax NFTs.
    std::optional<int64_t> mint(int64_t account_id, int64_t index, const MintTicket& ticket,
                                int64_t now);
    // The NFT goes back into the inventory with the time it had left. False (nothing written)
    // when the account does not hold that token or its inventory is full.
    bool burn(int64_t account_id, int64_t token_id, const std::string& trade_id, int64_t now);

    // Each purchase against its ledger row and its item, each item's place against its moves.
    ShopAuditReport audit();
    // A player's purchases, mints and burns, the latest first.
    std::vector<ShopEvent> recall(const std::string& account_name, int limit = 20);

  private:
    int live_items(int64_t account_id, int64_t now);
    // False for a file that no server with a shop has run on (looked at as it is).
    bool has_tables();

    AccountStore& accounts_;
    SQLite::Database& db_;
};

}  // namespace bac::server
