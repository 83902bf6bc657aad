/*
 * Serves the shop for one game connection: the catalogue, purchases, the skin in use, and turning
 * skins into NFTs and back. Buying and using are booked in the store at once. Minting and burning
 * first open a request in the wallet and keep an entry in waiting_; once the wallet approves,
 * settle() books it, reached from a client poll, from the timer or from another shop request. A
 * login must come first, since it sets the account the other calls act for. After an action
 * changes the inventory, the list is sent again behind the answer.
 */
#include "server/shop/ShopDesk.h"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/GameSession.h"
#include "server/ServerContext.h"
#include "server/SessionText.h"
#include "server/shop/ShopService.h"

namespace bac::server {
namespace shop_desk {

// The hash fields hold 50 bytes: the first 48 of SHA-256's 64 hex digits, 192 bits.
constexpr size_t kHashDigits = 48;

// SHA-256 gives 32 bytes, written as 64 hex digits, of which the first 48 are returned. A failing
// digest throws, so no caller goes on with an empty hash.
std::string short_sha256(const std::string& text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    if (EVP_Digest(text.data(), text.size(), md, &len, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    std::string hex;
    for (unsigned i = 0; i < len; ++i) {
        hex += fmt::format("{:02x}", md[i]);
    }
    return hex.substr(0, kHashDigits);
}

template <Record R>
void send(GameSession& session, const R& record) {
    session.send_body(CMarshal::getByteFromObject(record));
}

}  // namespace shop_desk

ShopDesk::ShopDesk(GameSession& session, ServerContext& ctx) : session_(session), ctx_(ctx) {}

// Remembers the account, then sends the catalogue and the inventory unasked. Without a shop it
// leaves account_id_ alone, and tick() does nothing without a shop either.
void ShopDesk::logged_in(int64_t account_id, const std::string& account_name) {
    if (!ctx_.shop) {
        return;
    }
    account_id_ = account_id;
    account_name_ = account_name;
    const auto& goods = ctx_.shop->goods();
    PTSHOP_INFO_RESULT info;
    // The record has a fixed number of slots, so the count is cut to what fits and the loop stays
    // inside both lists.
    info.nGoodsCount = static_cast<int32_t>(std::min(goods.size(), info.items.size()));
    for (int32_t i = 0; i < info.nGoodsCount; ++i) {
        auto& e = info.items[static_cast<size_t>(i)];
        e.nItemID = goods[static_cast<size_t>(i)].id;
        e.nItemPrice = goods[static_cast<size_t>(i)].price;
        e.nDays = goods[static_cast<size_t>(i)].days;
        put_text(e.szItemName, goods[static_cast<size_t>(i)].name);
    }
    shop_desk::send(session_, info);
    send_inventory();
}

void ShopDesk::send_inventory() {
    const auto items = ctx_.shop->store().inventory(account_id_, ctx_.shop->now());
    std::optional<int32_t> worn;
    // The skin in use has to be known before the list is filled, because another copy of it may
    // come earlier in the list.
    for (const auto& it : items) {
        if (it.in_use) {
            worn = it.item_id;
        }
    }
    PTSHOP_INVEN_LIST_RESULT list;
    list.nCount = static_cast<int32_t>(std::min(items.size(), list.items.size()));
    for (int32_t i = 0; i < list.nCount; ++i) {
        const auto& it = items[static_cast<size_t>(i)];
        auto& e = list.items[static_cast<size_t>(i)];
        e.nInven_Index = it.index;
        e.nItemID = it.item_id;
        e.nExpireTime = it.expires_at;
        put_text(e.szItemName, it.name);
        // The order of the tests decides. With two copies of one skin, the one in use gets 10 and
        // the other 11, but if the other's mint is still pending it gets -1 instead. An approved
        // or settled mint no longer blocks its item here.
        const Waiting* mint = waiting_for(false, it.index);
        if (it.in_use) {
            e.nState = 10;
        } else if (mint && !mint->result &&
                   ctx_.wallet.outcome(mint->trade_id) == WalletSimulator::Outcome::Pending) {
            e.nState = -1;  // no use, no second mint while the wallet is asked
        } else if (worn == it.item_id) {
            e.nState = 11;  // another copy of the skin in use: its look is on, it can take over
        } else {
            e.nState = 0;
        }
    }
    shop_desk::send(session_, list);
}

// Buys one item and answers with the result, then on success the new balance and the inventory.
// Refusals travel in the result record, so the return value is null in either case.
const char* ShopDesk::buy(const PTSHOP_GOODS_BUY_REQ& req) {
    auto& store = ctx_.shop->store();
    const Goods* goods = find_goods(ctx_.shop->goods(), req.nItemID);
    std::optional<BoughtItem> bought;
    // Set in advance to the reason that holds if the store returns nothing; the branches below
    // replace it when something else stopped the purchase.
    const char* why = goods ? "points short or inventory full" : "no such goods";
    // The write allowance is asked for first, so a request for unknown goods uses it up as well.
    if (!session_.take_store_write()) {
        why = "too many requests at once";
    } else if (goods) {
        try {
            bought = store.buy(account_id_, *goods, ctx_.shop->now());
        } catch (const std::exception& e) {
            // Nothing of it was written; the player hears of the failure rather than nothing.
            spdlog::error("game connection {}: purchase of goods {} failed: {}", session_.id(),
                          req.nItemID, e.what());
            why = "the store failed";
        }
    }
    PTSHOP_GOODS_BUY_RESULT res;
    res.nResult = bought ? 1 : 2;
    shop_desk::send(session_, res);
    if (!bought) {
        spdlog::info("game connection {}: purchase of goods {} refused ({})", session_.id(),
                     req.nItemID, why);
        return nullptr;
    }
    spdlog::info("game connection {}: bought {} (item {}) for {} BP, {} BP left", session_.id(),
                 goods->name, bought->index, goods->price, bought->points_after);
    PTBALANCE_RESULT balance;
    balance.nResult = 1;
    balance.nPoint = bought->points_after;
    // The store reports only the points left after the purchase, so the tokens are looked up for
    // the same record; an account that is not found shows a default account's tokens.
    balance.nBalance = ctx_.store.find(account_id_).value_or(Account{}).tokens;
    shop_desk::send(session_, balance);
    send_inventory();
    return nullptr;
}

const char* ShopDesk::inventory_list(const PTBALANCE&) {
    settle_all();
    send_inventory();
    return nullptr;
}

const char* ShopDesk::use(const PTSHOP_SKIN_USE_REQ& req) {
    settle_all();  // the list follows in any case
    std::optional<int64_t> index;
    // Index -1 asks for the built-in skin and reaches the store as an empty optional.
    if (req.nInven_Index != -1) {
        index = req.nInven_Index;
    }
    const Waiting* mint = index ? waiting_for(false, *index) : nullptr;
    const bool minting = mint && !mint->result &&
                         ctx_.wallet.outcome(mint->trade_id) == WalletSimulator::Outcome::Pending;
    PTSHOP_SKIN_USE_RESULT res;
    res.nResult = 0;
    try {
        // The order of the operands matters: an item being minted is refused without using up a
        // write, and the store is not touched once the allowance is gone. If the store throws,
        // nResult keeps its 0.
        res.nResult = !minting && session_.take_store_write() &&
                              ctx_.shop->store().use(account_id_, index, ctx_.shop->now())
                          ? 1
                          : 0;
    } catch (const std::exception& e) {
        spdlog::error("game connection {}: skin use failed: {}", session_.id(), e.what());
    }
    spdlog::info("game connection {}: skin {} {}", session_.id(),
                 index ? fmt::format("item {}", *index) : std::string("built-in"),
                 res.nResult == 1 ? "in use" : "refused");
    shop_desk::send(session_, res);
    send_inventory();
    return nullptr;
}

// Finds an entry by the trade id the client polls with. The pointer leads into waiting_, so it is
// no longer valid after keep() or drop().
ShopDesk::Waiting* ShopDesk::find(bool burn, const std::string& trade_id) {
    for (auto& w : waiting_) {
        if (w.burn == burn && w.trade_id == trade_id) {
            return &w;
        }
    }
    return nullptr;
}

// Finds an entry by what it acts on: an inventory index for a mint, a token id for a burn. The two
// number ranges may overlap, so the flag is compared too; a mint of item 5 is not a burn of token
// 5.
ShopDesk::Waiting* ShopDesk::waiting_for(bool burn, int64_t target) {
    for (auto& w : waiting_) {
        if (w.burn == burn && w.target == target) {
            return &w;
        }
    }
    return nullptr;
}

void ShopDesk::keep(Waiting w) {
    waiting_.push_back(std::move(w));
    // Settled requests nobody polls for pile up no further than this.
    while (waiting_.size() > kMaxWaiting) {
        // New entries go to the back, so the first settled one is the oldest. If none is settled,
        // the oldest open request gives way, and drop() withdraws it from the wallet as well.
        auto settled = std::find_if(waiting_.begin(), waiting_.end(),
                                    [](const Waiting& x) { return x.result.has_value(); });
        drop(settled != waiting_.end() ? &*settled : &waiting_.front());
    }
}

// Removes one entry, and with it a request that is still open in the wallet. A settled entry has
// nothing left there. The pointer must lead into waiting_, because its distance from the start
// gives the position to erase.
void ShopDesk::drop(Waiting* w) {
    if (!w->result) {
        ctx_.wallet.forget(w->trade_id);
    }
    waiting_.erase(waiting_.begin() + (w - waiting_.data()));
}

const char* ShopDesk::mint(const PTNFT_ITEM_MINT_QR_REQ& req) {
    // An approval still to act on may be this item's; the list it changes follows the answer.
    const bool changed = settle_all();
    auto& store = ctx_.shop->store();
    const int64_t index = req.nInven_Index;
    PTNFT_ITEM_MINT_QR_RESULT res;
    // Each refusal ends the same way: log, answer with the reason, then the inventory if settling
    // at the top changed it. It returns nullptr so that the callers can return its result
    // directly.
    auto refuse = [&](const char* why) {
        spdlog::info("game connection {}: mint of item {} refused: {}", session_.id(), index, why);
        res.nResult = -1;
        put_text(res.szErrMsg, why);
        shop_desk::send(session_, res);
        if (changed) {
            send_inventory();
        }
        return nullptr;
    };
    // Each mint opens a request in the wallet.
    if (!session_.take_store_write()) {
        return refuse(kTooManyRequests);
    }
    // Looked up after settle_all(), so an item whose earlier mint has just been booked is judged
    // by its new state.
    auto item = store.inventory_item(account_id_, index, ctx_.shop->now());
    if (!item) {
        return refuse("This skin is not in your inventory.");
    }
    if (item->in_use) {
        return refuse("Put the skin away before minting it.");
    }
    // A pending mint blocks a second one. An entry past that point is removed to make room, so an
    // item has at most one mint entry and waiting_for() is unambiguous.
    if (Waiting* w = waiting_for(false, index)) {
        if (!w->result && ctx_.wallet.outcome(w->trade_id) == WalletSimulator::Outcome::Pending) {
            return refuse("A mint of this skin is already waiting.");
        }
        drop(w);
    }
    // Checked before the wallet is asked, so that the player is not made to approve a mint for
    // which there is no room.
    if (store.nfts(account_id_).size() >= static_cast<size_t>(ShopStore::kNftMax)) {
        return refuse("You hold as many NFTs as there can be.");
    }
    MintTicket ticket;
    ticket.trade_id = random_hex_id();
    const std::string picture = picture_of(item->item_id, item->name);
    ticket.image_hash = shop_desk::short_sha256(picture);
    // The trade id is part of the metadata, so two mints of the same skin share an image hash but
    // differ in their metadata hash. The JSON library keeps keys sorted, which makes the dumped
    // text, and so the hash, repeatable.
    const nlohmann::json meta = {{"name", item->name},
                                 {"item_id", item->item_id},
                                 {"image", picture},
                                 {"image_hash", ticket.image_hash},
                                 {"trade_id", ticket.trade_id}};
    ticket.meta_hash = shop_desk::short_sha256(meta.dump());
    ctx_.wallet.add("mint", account_name_, ticket.trade_id,
                    fmt::format("mint {} (item {})", item->name, index),
                    WalletSimulator::Clock::now());
    // The entry starts without a result, which marks it as open until settle() fills one in.
    keep({false, index, ticket.trade_id, ticket, std::nullopt, ""});
    spdlog::info("game connection {}: mint of item {} waits for the wallet (trade {})",
                 session_.id(), index, ticket.trade_id);
    res.nResult = 1;
    put_text(res.szTradeID, ticket.trade_id);
    put_text(res.szImageHash, ticket.image_hash);
    put_text(res.szMetaHash, ticket.meta_hash);
    put_text(res.szName, item->name);
    shop_desk::send(session_, res);
    if (changed) {
        send_inventory();
    }
    return nullptr;
}

// Asks the wallet to turn a token back into an inventory item. It follows the same steps as
// mint(), but the limit that counts is the inventory's, since the item comes back there.
const char* ShopDesk::burn(const PTNFT_BURN_QR_REQ& req) {
    const bool changed = settle_all();
    auto& store = ctx_.shop->store();
    const int64_t token = req.nTokenID;
    PTNFT_BURN_QR_RESULT res;
    res.nTokenID = token;
    auto refuse = [&](const char* why) {
        spdlog::info("game connection {}: burn of token {} refused: {}", session_.id(), token, why);
        res.nResult = -1;
        put_text(res.szErrMsg, why);
        shop_desk::send(session_, res);
        if (changed) {
            send_inventory();
        }
        return nullptr;
    };
    if (!session_.take_store_write()) {
        return refuse(kTooManyRequests);
    }
    auto held = store.nft(account_id_, token);
    if (!held) {
        return refuse("You do not hold this NFT.");
    }
    // The client's burn check carries only the token id, so the trade id is that number as text:
    // token 42 waits under "42", and burn_check() builds the same string.
    const std::string trade_id = std::to_string(token);
    if (Waiting* w = waiting_for(true, token)) {
        if (!w->result && ctx_.wallet.outcome(w->trade_id) == WalletSimulator::Outcome::Pending) {
            return refuse("A burn of this NFT is already waiting.");
        }
        // The new request will reuse this trade id, so the old entry and its wallet request must
        // be gone before add() is called.
        drop(w);
    }
    if (store.inventory(account_id_, ctx_.shop->now()).size() >=
        static_cast<size_t>(ShopStore::kInventoryMax)) {
        return refuse("Your inventory is full.");
    }
    ctx_.wallet.add("burn", account_name_, trade_id, fmt::format("burn token {}", token),
                    WalletSimulator::Clock::now());
    keep({true, token, trade_id, MintTicket{trade_id, "", ""}, std::nullopt, ""});
    spdlog::info("game connection {}: burn of token {} (item {}) waits for the wallet",
                 session_.id(), token, held->index);
    res.nResult = 1;
    put_text(res.szItemName, held->name);
    shop_desk::send(session_, res);
    if (changed) {
        send_inventory();
    }
    return nullptr;
}

// Moves one entry forward if the wallet has decided. Returns true only when the store booked a
// mint or burn, which tells the caller that the inventory must be sent again; a refusal sets
// w.result to 0 but returns false. While the request is pending, w.result stays empty.
bool ShopDesk::settle(Waiting& w) {
    if (w.result) {
        return false;
    }
    const char* what = w.burn ? "burn" : "mint";
    auto outcome = ctx_.wallet.outcome(w.trade_id);
    if (outcome == WalletSimulator::Outcome::Pending) {
        return false;
    }
    // The wallet does not know the request, so there is nothing to take out of it and the entry is
    // closed as failed.
    if (!outcome) {
        w.result = 0;
        w.why = "The wallet has no such request.";
        return false;
    }
    auto& store = ctx_.shop->store();
    const int64_t now = ctx_.shop->now();
    // Any decision other than an approval needs no booking, so the request leaves the wallet at
    // once and its outcome becomes the reason.
    if (*outcome != WalletSimulator::Outcome::Approved) {
        ctx_.wallet.take(w.trade_id);
        w.result = 0;
        w.why = fmt::format("The {} was {} in the wallet.", what,
                            WalletSimulator::outcome_name(*outcome));
        spdlog::info("game connection {}: {} {} {}", session_.id(), what, w.trade_id,
                     WalletSimulator::outcome_name(*outcome));
        return false;
    }
    // The approval leaves the wallet only once the store has booked it: a store that fails
    // now (a full disk) leaves it for the next poll or tick.
    bool done = false;
    try {
        if (w.burn) {
            done = store.burn(account_id_, w.target, w.trade_id, now);
            spdlog::info("game connection {}: token {} {}", session_.id(), w.target,
                         done ? "burned back into the inventory" : "could not be burned");
        } else {
            auto token = store.mint(account_id_, w.target, w.ticket, now);
            done = token.has_value();
            spdlog::info("game connection {}: item {} {}", session_.id(), w.target,
                         token ? fmt::format("minted as token {}", *token)
                               : std::string("could no longer be minted"));
        }
    } catch (const std::exception& e) {
        spdlog::error("game connection {}: booking the approved {} {} failed: {}", session_.id(),
                      what, w.trade_id, e.what());
        // Without a result the entry stays open and the approval stays in the wallet, so the next
        // call tries the booking again.
        return false;
    }
    ctx_.wallet.take(w.trade_id);
    // A store that declines the booking without throwing also closes the entry, here with 0; only
    // an exception leads to another try.
    w.result = done ? 1 : 0;
    if (!done) {
        w.why = w.burn ? "The NFT could not come back." : "The skin could no longer be minted.";
    }
    return done;
}

// The entry must be settled, since its result is read without a test. The reason text goes out for
// a burn only; a mint's answer here carries just the result.
void ShopDesk::answer_check(const Waiting& w) {
    if (w.burn) {
        PTNFT_BURN_QR_CHECK_RESULT res;
        res.nResult = *w.result;
        put_text(res.szErrMsg, w.why);
        shop_desk::send(session_, res);
    } else {
        PTNFT_CHECK_MINT_QR_RESULT res;
        res.nResult = *w.result;
        shop_desk::send(session_, res);
    }
}

// Polls already on the way after the answer find nothing; they are honest, not failures.
void ShopDesk::poll(bool burn, const std::string& trade_id) {
    // Answers a client's poll. Nothing is sent while the wallet has not decided or when no entry
    // matches, so the client hears one answer per request, followed by the inventory if this poll
    // did the booking.
    const char* what = burn ? "burn" : "mint";
    Waiting* w = find(burn, trade_id);
    if (!w) {
        spdlog::debug("game connection {}: {} check, nothing waits", session_.id(), what);
        return;
    }
    const bool changed = settle(*w);
    if (!w->result) {
        spdlog::debug("game connection {}: {} check, not approved yet", session_.id(), what);
        return;
    }
    answer_check(*w);
    // The entry goes only after its answer is sent. It has a result by now, so drop() leaves the
    // wallet alone.
    drop(w);
    if (changed) {
        send_inventory();
    }
}

const char* ShopDesk::mint_check(const PTNFT_CHECK_MINT_QR_REQ& req) {
    // The field must hold its zero byte before it is read as text. This is the one case in which a
    // handler here returns a reason instead of null.
    if (!terminated(req.szTradeID)) {
        return "trade id text without its zero byte";
    }
    // A trade id that does not decode matches no entry, so it is passed over without an answer.
    if (auto trade = DataManager::ByteToString_Euckr(req.szTradeID)) {
        poll(false, *trade);
    }
    return nullptr;
}

const char* ShopDesk::burn_check(const PTNFT_BURN_QR_CHECK_REQ& req) {
    poll(true, std::to_string(req.nTokenID));
    return nullptr;
}

const char* ShopDesk::nft_list(const PTNFT_LIST_REQ&) {
    // Settling first lets a token whose mint was approved a moment ago appear in this very list.
    const bool changed = settle_all();
    const auto held = ctx_.shop->store().nfts(account_id_);
    PTNFT_LIST_RESULT list;
    list.nNFTCount = static_cast<int32_t>(std::min(held.size(), list.items.size()));
    for (int32_t i = 0; i < list.nNFTCount; ++i) {
        const auto& n = held[static_cast<size_t>(i)];
        auto& e = list.items[static_cast<size_t>(i)];
        e.nItemID = n.item_id;
        e.nTokenID = n.token_id;
        put_text(e.szItemName, n.name);
    }
    shop_desk::send(session_, list);
    if (changed) {
        send_inventory();
    }
    return nullptr;
}

bool ShopDesk::settle_all() {
    bool changed = false;
    for (auto& w : waiting_) {
        // settle() stands to the left of the || so that it runs for each entry. The other way
        // round, the first booking would short-circuit the rest. It neither adds nor removes
        // entries, so the loop over waiting_ stays valid.
        changed = settle(w) || changed;
    }
    return changed;
}

// Runs on the connection's timer and as it goes away, where nothing may throw.
void ShopDesk::tick() {
    try {
        // Account 0 means that nobody is logged in. The inventory goes out unasked here, so a
        // booking made by the timer reaches the client even if it does not poll.
        if (ctx_.shop && account_id_ != 0 && settle_all()) {
            send_inventory();
        }
    } catch (const std::exception& e) {
        spdlog::error("game connection {}: shop: {}", session_.id(), e.what());
    }
}

// Ends the desk's work as the connection goes away: one last try to book approvals, then the
// requests still open are withdrawn from the wallet. A second call finds no account and no entries
// and does nothing.
void ShopDesk::closed() {
    if (!ctx_.shop) {
        return;
    }
    tick();
    for (auto& w : waiting_) {
        if (!w.result) {
            // An approval can still be unbooked here if the store threw during the tick just
            // above; the log line is the only trace it leaves.
            if (ctx_.wallet.outcome(w.trade_id) == WalletSimulator::Outcome::Approved) {
                spdlog::error("game connection {}: the approved {} {} is dropped unbooked",
                              session_.id(), w.burn ? "burn" : "mint", w.trade_id);
            }
            ctx_.wallet.forget(w.trade_id);
        }
    }
    waiting_.clear();
    // Back to the state before a login, so a later tick() does not touch the store.
    account_id_ = 0;
}

}  // namespace bac::server
