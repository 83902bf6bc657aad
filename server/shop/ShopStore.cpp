/*
 * Stores what accounts buy and moves each item between the inventory and NFT form, in three SQLite
 * tables: purchases, items and moves. A purchase writes its own row, the balance change and the
 * item in one transaction; a mint or burn updates the item's row and appends a move. The caller
 * passes the time in Unix seconds, and the queries judge expiry by it, so expired rows stay stored
 * and merely stop matching. The audit replays the moves against the stored places and checks the
 * purchases against the ledger, so a change of place or token must record its move in the same
 * transaction.
 */
#include "server/shop/ShopStore.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <map>

namespace bac::server {
namespace shop_store {

// Being 64-bit, it also makes the product of days and seconds in buy 64-bit.
constexpr int64_t kDay = 86'400;
// Inventory indexes start above the client's own index 1 of its built-in dealer.
constexpr int64_t kFirstIndex = 101;

// Links a ledger row to its purchase, as in "purchase 42". The audit takes the id back out by
// skipping the nine characters before it, so the wording must change in both places together.
std::string purchase_reference(int64_t purchase_id) {
    return fmt::format("purchase {}", purchase_id);
}

// Reads by position, so the column order must stay that of kItemColumns.
InventoryItem read_item(SQLite::Statement& q) {
    InventoryItem it;
    it.index = q.getColumn(0).getInt64();
    it.item_id = q.getColumn(1).getInt();
    it.name = q.getColumn(2).getString();
    it.expires_at = q.getColumn(3).getInt64();
    it.in_use = q.getColumn(4).getInt() != 0;
    return it;
}

// Reads by position from kNftColumns, where the token comes first and the inventory index second.
HeldNft read_nft(SQLite::Statement& q) {
    HeldNft n;
    n.token_id = q.getColumn(0).getInt64();
    n.index = q.getColumn(1).getInt64();
    n.item_id = q.getColumn(2).getInt();
    n.name = q.getColumn(3).getString();
    return n;
}

// Callers append their own ending, whose placeholder is the third one, after the account and the
// time. An item whose expires_at equals now no longer matches.
constexpr const char* kItemColumns =
    "SELECT id, goods_id, name, expires_at, in_use FROM shop_items "
    "WHERE account_id = ? AND place = 'inventory' AND expires_at > ? ";
// There is no expiry condition here, because an item's time stands still while it is an NFT and
// its expires_at is then out of date.
constexpr const char* kNftColumns =
    "SELECT token_id, id, goods_id, name FROM shop_items WHERE account_id = ? AND place = 'nft' ";

// Opens no transaction of its own: mint and burn call it inside theirs, so that the item's new
// place and the move that explains it are stored together or not at all.
void add_move(SQLite::Database& db, int64_t index, const char* kind, int64_t token,
              const MintTicket& ticket, int64_t now) {
    SQLite::Statement ins(db,
                          "INSERT INTO shop_moves(item_row, kind, token_id, trade_id, image_hash, "
                          "meta_hash, at) VALUES(?, ?, ?, ?, ?, ?, ?)");
    ins.bind(1, index);
    ins.bind(2, kind);
    ins.bind(3, token);
    ins.bind(4, ticket.trade_id);
    ins.bind(5, ticket.image_hash);
    ins.bind(6, ticket.meta_hash);
    ins.bind(7, now);
    ins.exec();
}

}  // namespace shop_store

// Works on the account store's own database, which lets a purchase and its balance change share
// one transaction. An inspected file gets no tables created, which is why audit and recall ask
// has_tables first.
ShopStore::ShopStore(AccountStore& accounts) : accounts_(accounts), db_(accounts.db()) {
    if (accounts.inspecting()) {
        return;  // a file looked at as it is: audit and recall
    }
    // Name, price and days are copied at the time of purchase, so the row does not depend on the
    // catalogue afterwards. The checks make an insert with a zero price or zero days throw. An
    // existing table is left as it is, so a column added here does not reach older files.
    db_.exec(
        "CREATE TABLE IF NOT EXISTS shop_purchases("
        " id INTEGER PRIMARY KEY,"
        " account_id INTEGER NOT NULL REFERENCES accounts(id),"
        " goods_id INTEGER NOT NULL,"
        " name TEXT NOT NULL,"
        " price INTEGER NOT NULL CHECK(price > 0),"
        " days INTEGER NOT NULL CHECK(days > 0),"
        " at INTEGER NOT NULL)");
    db_.exec("CREATE INDEX IF NOT EXISTS shop_purchases_account ON shop_purchases(account_id, id)");
    // id is the inventory index the client sends back; expires_at counts while the item is in
    // the inventory, remaining keeps the seconds it had left while it is an NFT.
    db_.exec(
        "CREATE TABLE IF NOT EXISTS shop_items("
        " id INTEGER PRIMARY KEY,"
        " purchase_id INTEGER NOT NULL UNIQUE REFERENCES shop_purchases(id),"
        " account_id INTEGER NOT NULL REFERENCES accounts(id),"
        " goods_id INTEGER NOT NULL,"
        " name TEXT NOT NULL,"
        " place TEXT NOT NULL CHECK(place IN ('inventory', 'nft')),"
        " expires_at INTEGER NOT NULL,"
        " remaining INTEGER NOT NULL DEFAULT 0,"
        " token_id INTEGER UNIQUE,"
        " in_use INTEGER NOT NULL DEFAULT 0)");
    db_.exec("CREATE INDEX IF NOT EXISTS shop_items_account ON shop_items(account_id, place)");
    // Rows are only appended by this code. The audit replays them in id order, and mint derives
    // the next token from them, so deleting old moves would break both.
    db_.exec(
        "CREATE TABLE IF NOT EXISTS shop_moves("
        " id INTEGER PRIMARY KEY,"
        " item_row INTEGER NOT NULL REFERENCES shop_items(id),"
        " kind TEXT NOT NULL CHECK(kind IN ('mint', 'burn')),"
        " token_id INTEGER NOT NULL,"
        " trade_id TEXT NOT NULL,"
        " image_hash TEXT NOT NULL,"
        " meta_hash TEXT NOT NULL,"
        " at INTEGER NOT NULL)");
    db_.exec("CREATE INDEX IF NOT EXISTS shop_moves_item ON shop_moves(item_row, id)");
}

// Counts what takes up inventory room: expired items and NFTs do not. The count yields one row
// even for an account without items, so the step's result needs no check.
int ShopStore::live_items(int64_t account_id, int64_t now) {
    SQLite::Statement q(db_,
                        "SELECT COUNT(*) FROM shop_items WHERE account_id = ? AND "
                        "place = 'inventory' AND expires_at > ?");
    q.bind(1, account_id);
    q.bind(2, now);
    q.executeStep();
    return q.getColumn(0).getInt();
}

// Returns nothing when the inventory is full or the balance change is refused. Either way the
// transaction ends without a commit and is rolled back. The room is counted inside the
// transaction, so count and insert see the same state.
std::optional<BoughtItem> ShopStore::buy(int64_t account_id, const Goods& goods, int64_t now) {
    SQLite::Transaction tx(db_);
    if (live_items(account_id, now) >= kInventoryMax) {
        return std::nullopt;
    }
    // The purchase is stored before it is paid for, because the ledger row's reference needs its
    // id.
    SQLite::Statement ins(db_,
                          "INSERT INTO shop_purchases(account_id, goods_id, name, price, days, at) "
                          "VALUES(?, ?, ?, ?, ?, ?)");
    ins.bind(1, account_id);
    ins.bind(2, goods.id);
    ins.bind(3, goods.name);
    ins.bind(4, goods.price);
    ins.bind(5, goods.days);
    ins.bind(6, now);
    ins.exec();
    BoughtItem bought;
    // Has to be read before the next insert on this connection, which would replace the value.
    bought.purchase_id = db_.getLastInsertRowid();
    auto after =
        accounts_.change_balance_within(account_id, Currency::Points, -goods.price, "purchase",
                                        shop_store::purchase_reference(bought.purchase_id));
    if (!after) {
        return std::nullopt;  // the purchase row goes with the transaction
    }
    bought.points_after = *after;
    // An empty table gives NULL and so the first index, 101; with 107 as the highest id the next
    // is 108. NFTs and expired items still count, as their rows remain, so their indexes are not
    // handed out again.
    SQLite::Statement next(db_, "SELECT COALESCE(MAX(id) + 1, ?) FROM shop_items");
    next.bind(1, shop_store::kFirstIndex);
    next.executeStep();
    // Lifts the result to 101 even if the table holds only lower ids.
    bought.index = std::max(next.getColumn(0).getInt64(), shop_store::kFirstIndex);
    SQLite::Statement item(db_,
                           "INSERT INTO shop_items(id, purchase_id, account_id, goods_id, name, "
                           "place, expires_at) VALUES(?, ?, ?, ?, ?, 'inventory', ?)");
    item.bind(1, bought.index);
    item.bind(2, bought.purchase_id);
    item.bind(3, account_id);
    item.bind(4, goods.id);
    item.bind(5, goods.name);
    // A skin of 7 days bought at time t expires at t + 604800.
    item.bind(6, now + goods.days * shop_store::kDay);
    item.exec();
    tx.commit();
    return bought;
}

// Ordered by index, which is the order of buying, so an item burned back from an NFT returns to
// its old position in the list.
std::vector<InventoryItem> ShopStore::inventory(int64_t account_id, int64_t now) {
    std::vector<InventoryItem> out;
    SQLite::Statement q(db_, std::string(shop_store::kItemColumns) + "ORDER BY id LIMIT ?");
    q.bind(1, account_id);
    q.bind(2, now);
    q.bind(3, kInventoryMax);
    while (q.executeStep()) {
        out.push_back(shop_store::read_item(q));
    }
    return out;
}

// An index that belongs to another account, has expired or is now an NFT gives the same empty
// result as one that does not exist. use and mint rely on this as their check of ownership and
// expiry.
std::optional<InventoryItem> ShopStore::inventory_item(int64_t account_id, int64_t index,
                                                       int64_t now) {
    SQLite::Statement q(db_, std::string(shop_store::kItemColumns) + "AND id = ?");
    q.bind(1, account_id);
    q.bind(2, now);
    q.bind(3, index);
    if (!q.executeStep()) {
        return std::nullopt;
    }
    return shop_store::read_item(q);
}

// Puts one item in use, or none when no index is given.
bool ShopStore::use(int64_t account_id, std::optional<int64_t> index, int64_t now) {
    SQLite::Transaction tx(db_);
    // Without this check an index that is not a live item of the account would match no row below,
    // and the update would silently take the current skin out of use.
    if (index && !inventory_item(account_id, *index, now)) {
        return false;
    }
    // One update covers all of the account's rows: the comparison gives 1 for the chosen item and
    // 0 for the others, so at most one is in use afterwards.
    SQLite::Statement up(db_, "UPDATE shop_items SET in_use = (id = ?) WHERE account_id = ?");
    // Item ids start at 101, so 0 matches none and clears the mark everywhere.
    up.bind(1, index.value_or(0));
    up.bind(2, account_id);
    up.exec();
    tx.commit();
    return true;
}

std::vector<HeldNft> ShopStore::nfts(int64_t account_id) {
    std::vector<HeldNft> out;
    SQLite::Statement q(db_, std::string(shop_store::kNftColumns) + "ORDER BY token_id LIMIT ?");
    q.bind(1, account_id);
    q.bind(2, kNftMax);
    while (q.executeStep()) {
        out.push_back(shop_store::read_nft(q));
    }
    return out;
}

// Finds the token only under the account that holds it, and gives burn the inventory index of the
// row to update.
std::optional<HeldNft> ShopStore::nft(int64_t account_id, int64_t token_id) {
    SQLite::Statement q(db_, std::string(shop_store::kNftColumns) + "AND token_id = ?");
    q.bind(1, account_id);
    q.bind(2, token_id);
    if (!q.executeStep()) {
        return std::nullopt;
    }
    return shop_store::read_nft(q);
}

// Turns a live inventory item into an NFT and returns its new token. An item that is missing,
// expired or in use, or an account already at kNftMax, gets nothing and changes nothing.
std::optional<int64_t> ShopStore::mint(int64_t account_id, int64_t index, const MintTicket& ticket,
                                       int64_t now) {
    SQLite::Transaction tx(db_);
    auto item = inventory_item(account_id, index, now);
    if (!item || item->in_use) {
        return std::nullopt;
    }
    SQLite::Statement held(
        db_, "SELECT COUNT(*) FROM shop_items WHERE account_id = ? AND place = 'nft'");
    held.bind(1, account_id);
    held.executeStep();
    if (held.getColumn(0).getInt() >= kNftMax) {
        return std::nullopt;
    }
    // A token id is never given twice, not even after its NFT was burned.
    SQLite::Statement next(
        db_, "SELECT COALESCE(MAX(token_id), 0) + 1 FROM shop_moves WHERE kind = 'mint'");
    // The number comes from the moves, not the items, because a burn clears the item's token. With
    // tokens 1 and 2 minted and 2 burned, the moves still give 3, while the items would give 2
    // again.
    next.executeStep();
    const int64_t token = next.getColumn(0).getInt64();
    // Stops the clock by storing the seconds left. An item expiring at 1000000 and minted at
    // 400000 keeps 600000. The result is above zero, since inventory_item matched only an expiry
    // later than now.
    SQLite::Statement up(db_,
                         "UPDATE shop_items SET place = 'nft', token_id = ?, remaining = ? - ?, "
                         "in_use = 0 WHERE id = ?");
    up.bind(1, token);
    up.bind(2, item->expires_at);
    up.bind(3, now);
    up.bind(4, index);
    up.exec();
    shop_store::add_move(db_, index, "mint", token, ticket, now);
    tx.commit();
    return token;
}

// Brings an NFT back as an inventory item under its old index. It is refused, with nothing
// changed, when the account does not hold the token or its inventory is full.
bool ShopStore::burn(int64_t account_id, int64_t token_id, const std::string& trade_id,
                     int64_t now) {
    SQLite::Transaction tx(db_);
    auto held = nft(account_id, token_id);
    if (!held || live_items(account_id, now) >= kInventoryMax) {
        return false;
    }
    // SQLite evaluates the right-hand sides on the old row, so remaining is added before it is
    // zeroed. With 600000 seconds left, a burn at 2000000 gives an expiry of 2600000.
    SQLite::Statement up(db_,
                         "UPDATE shop_items SET place = 'inventory', token_id = NULL, "
                         "expires_at = ? + remaining, remaining = 0 WHERE id = ?");
    up.bind(1, now);
    up.bind(2, held->index);
    up.exec();
    shop_store::add_move(db_, held->index, "burn", token_id, MintTicket{trade_id, "", ""}, now);
    tx.commit();
    return true;
}

// Only reads, and gathers every mismatch as text instead of stopping at the first. It matches
// ledger rows to purchases, purchases to items, and items to their moves.
ShopAuditReport ShopStore::audit() {
    ShopAuditReport report;
    auto& problems = report.problems;

    // What the ledger took for each purchase: (account, currency) -> (sum, rows).
    struct Taken {
        int64_t account = 0;
        std::string currency;
        int64_t sum = 0;
        int rows = 0;
    };
    // Keyed by purchase id. A list with more than one entry means that the purchase was charged to
    // several accounts or currencies.
    std::map<int64_t, std::vector<Taken>> ledger;
    {
        SQLite::Statement q(db_,
                            "SELECT reference, account_id, currency, SUM(amount), COUNT(*) "
                            "FROM ledger WHERE kind = 'purchase' "
                            "GROUP BY reference, account_id, currency");
        while (q.executeStep()) {
            const std::string ref = q.getColumn(0).getString();
            int64_t id = 0;
            const char* end = ref.data() + ref.size();
            auto [p, ec] = ref.starts_with("purchase ")
                               ? std::from_chars(ref.data() + 9, end, id)
                               : std::from_chars_result{ref.data(), std::errc::invalid_argument};
            // The whole rest of the text must be a number: "purchase 42" gives 42, while "purchase
            // 42x" stops before the end and is reported, as is a number too large for 64 bits.
            if (ec != std::errc{} || p != end) {
                problems.push_back(
                    fmt::format("ledger purchase row \"{}\" names no purchase", ref));
                continue;
            }
            ledger[id].push_back({q.getColumn(1).getInt64(), q.getColumn(2).getString(),
                                  q.getColumn(3).getInt64(), q.getColumn(4).getInt()});
        }
    }

    if (!has_tables()) {
        // A file from before the shop: nothing was bought there, so no purchase row may be.
        for (const auto& [id, rows] : ledger) {
            problems.push_back(
                fmt::format("ledger row \"purchase {}\" of a purchase not stored", id));
        }
        return report;
    }

    {
        // The left join keeps a purchase whose item is missing, with NULL in the item's columns.
        // As purchase_id is unique among items, each purchase comes up once.
        SQLite::Statement q(db_,
                            "SELECT p.id, p.account_id, p.goods_id, p.name, p.price, i.id, "
                            "i.account_id, i.goods_id FROM shop_purchases p "
                            "LEFT JOIN shop_items i ON i.purchase_id = p.id ORDER BY p.id");
        while (q.executeStep()) {
            ++report.purchases;
            const int64_t id = q.getColumn(0).getInt64();
            const int64_t account = q.getColumn(1).getInt64();
            const int32_t goods = q.getColumn(2).getInt();
            const int64_t price = q.getColumn(4).getInt64();
            const std::string what = fmt::format("purchase {} (account {}, {} for {} BP)", id,
                                                 account, q.getColumn(3).getString(), price);
            auto taken = ledger.find(id);
            if (taken == ledger.end()) {
                problems.push_back(what + ": no ledger row");
            } else {
                const auto& t = taken->second;
                // A price of 500 needs exactly one ledger row of -500 BP on the buyer's account.
                // Two such rows would be reported as 1000 taken in 2 rows.
                if (t.size() != 1 || t[0].rows != 1 || t[0].account != account ||
                    t[0].currency != "BP" || t[0].sum != -price) {
                    int64_t sum = 0;
                    int rows = 0;
                    for (const auto& x : t) {
                        sum += x.sum;
                        rows += x.rows;
                    }
                    problems.push_back(
                        fmt::format("{}: the ledger took {} in {} rows, not one row of the account",
                                    what, -sum, rows));
                }
                // Matched entries are removed, so what remains after the loop is ledger rows whose
                // purchase does not exist.
                ledger.erase(taken);
            }
            if (q.getColumn(5).isNull()) {
                problems.push_back(what + ": its item is lost");
            } else if (q.getColumn(6).getInt64() != account || q.getColumn(7).getInt() != goods) {
                problems.push_back(fmt::format("{}: item {} is another account's or skin's", what,
                                               q.getColumn(5).getInt64()));
            }
        }
    }
    for (const auto& [id, rows] : ledger) {
        problems.push_back(fmt::format("ledger row \"purchase {}\" of a purchase not stored", id));
    }

    // Each item's place replayed from its moves: bought into the inventory, minted out of it
    // under a fresh token, burned back under the same token.
    struct Item {
        // place, token and in_use are what the item's row says; the derived pair starts as a
        // freshly bought item and is changed by the replay alone.
        bool bought = true;
        std::string place;
        std::optional<int64_t> token;
        bool in_use = false;
        std::string derived = "inventory";
        std::optional<int64_t> derived_token;
    };
    std::map<int64_t, Item> items;
    {
        SQLite::Statement q(db_,
                            "SELECT i.id, i.place, i.token_id, i.in_use, p.id FROM shop_items i "
                            "LEFT JOIN shop_purchases p ON p.id = i.purchase_id");
        while (q.executeStep()) {
            Item& it = items[q.getColumn(0).getInt64()];
            it.place = q.getColumn(1).getString();
            if (!q.getColumn(2).isNull()) {
                it.token = q.getColumn(2).getInt64();
            }
            it.in_use = q.getColumn(3).getInt() != 0;
            it.bought = !q.getColumn(4).isNull();
        }
    }
    {
        // The replay needs the moves in the order they were written, which is the order of their
        // ids.
        SQLite::Statement q(db_, "SELECT item_row, kind, token_id, id FROM shop_moves ORDER BY id");
        while (q.executeStep()) {
            const int64_t index = q.getColumn(0).getInt64();
            const std::string kind = q.getColumn(1).getString();
            const int64_t token = q.getColumn(2).getInt64();
            auto found = items.find(index);
            if (found == items.end()) {
                problems.push_back(
                    fmt::format("{} of token {}: item {} is not stored", kind, token, index));
                continue;
            }
            Item& it = found->second;
            // A mint is accepted only from the inventory and a burn only for the token now held.
            // Mint 5, burn 5, mint 6 ends as NFT 6. A move that does not fit is reported and
            // leaves the derived state as it was, so later moves are judged from the last valid
            // one.
            if (kind == "mint" && it.derived == "inventory") {
                it.derived = "nft";
                it.derived_token = token;
            } else if (kind == "burn" && it.derived == "nft" && it.derived_token == token) {
                it.derived = "inventory";
                it.derived_token.reset();
            } else {
                problems.push_back(
                    fmt::format("item {}: a {} of token {} while it was {}", index, kind, token,
                                it.derived == "nft" ? fmt::format("NFT {}", *it.derived_token)
                                                    : std::string("in the inventory")));
            }
        }
    }
    for (const auto& [index, it] : items) {
        if (!it.bought) {
            problems.push_back(fmt::format("item {}: bought by no purchase", index));
        }
        const bool nft = it.place == "nft";
        (nft ? report.as_nft : report.in_inventory) += 1;
        // An NFT must have a token and an inventory item must have none, whatever the moves say.
        if (nft != it.token.has_value()) {
            problems.push_back(fmt::format(
                "item {}: {} {}", index, nft ? "an NFT without a token" : "in the inventory",
                nft ? "" : fmt::format("yet holding token {}", it.token.value_or(0))));
        }
        // Compares the stored state with the replayed one, which catches a row changed without a
        // move, or a move without its change.
        if (it.place != it.derived || it.token != it.derived_token) {
            problems.push_back(fmt::format(
                "item {}: stored as {} but its moves leave it {}", index,
                it.token ? fmt::format("NFT {}", *it.token) : std::string("in the inventory"),
                it.derived_token ? fmt::format("NFT {}", *it.derived_token)
                                 : std::string("in the inventory")));
        }
        if (nft && it.in_use) {
            problems.push_back(fmt::format("item {}: in use as an NFT", index));
        }
    }
    {
        // The replay looks at one item at a time and so cannot notice the same token minted for
        // two different items; this query can.
        SQLite::Statement q(db_,
                            "SELECT token_id, COUNT(*) FROM shop_moves WHERE kind = 'mint' "
                            "GROUP BY token_id HAVING COUNT(*) > 1");
        while (q.executeStep()) {
            problems.push_back(fmt::format("token {} minted {} times", q.getColumn(0).getInt64(),
                                           q.getColumn(1).getInt()));
        }
    }
    return report;
}

// The constructor creates the tables unless the file is being inspected, so a false answer is
// expected for an inspected file that had no shop.
bool ShopStore::has_tables() {
    // One table without the others is damage, which the queries on them report.
    return db_.tableExists("shop_purchases") || db_.tableExists("shop_items") ||
           db_.tableExists("shop_moves");
}

// Lists an account's purchases, mints and burns, newest first. An unknown name gives an empty
// list, and a negative limit means no limit to SQLite.
std::vector<ShopEvent> ShopStore::recall(const std::string& account_name, int limit) {
    std::vector<ShopEvent> out;
    if (!has_tables()) {
        return out;  // a file from before the shop
    }
    // Both halves must yield the same eleven columns. The third is a rank, 0 for purchases and 1
    // for moves: within the same second a mint is listed above the purchase it followed, and the
    // row id in the last column settles ties within a half. A purchase whose item is missing shows
    // index 0.
    SQLite::Statement q(
        db_,
        "SELECT 'purchase', p.at, 0, COALESCE(i.id, 0), p.goods_id, p.name, p.price, p.days, 0, "
        "'', p.id FROM shop_purchases p JOIN accounts a ON a.id = p.account_id "
        "LEFT JOIN shop_items i ON i.purchase_id = p.id WHERE a.name = ? "
        "UNION ALL "
        "SELECT m.kind, m.at, 1, i.id, i.goods_id, i.name, 0, 0, m.token_id, m.trade_id, m.id "
        "FROM shop_moves m JOIN shop_items i ON i.id = m.item_row "
        "JOIN accounts a ON a.id = i.account_id WHERE a.name = ? "
        "ORDER BY 2 DESC, 3 DESC, 11 DESC LIMIT ?");
    q.bind(1, account_name);
    q.bind(2, account_name);
    q.bind(3, limit);
    while (q.executeStep()) {
        ShopEvent e;
        e.kind = q.getColumn(0).getString();
        e.at = q.getColumn(1).getInt64();
        // Column 2 is the sorting rank and is skipped, so the positions from here on are one ahead
        // of the fields filled.
        e.index = q.getColumn(3).getInt64();
        e.item_id = q.getColumn(4).getInt();
        e.name = q.getColumn(5).getString();
        e.price = q.getColumn(6).getInt64();
        e.days = q.getColumn(7).getInt();
        e.token_id = q.getColumn(8).getInt64();
        e.trade_id = q.getColumn(9).getString();
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace bac::server
