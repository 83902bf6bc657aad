#include <fmt/format.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <SQLiteCpp/Database.h>
#include <nlohmann/json.hpp>

#include "SessionFixture.h"
#include "protocol/ShopRecords.h"
#include "server/shop/ShopStore.h"
#include "support/FaultyDisk.h"

namespace bac::server {
namespace {

namespace bp = BetProtocol;
using testing::Bodies;
using testing::TestClient;
using testing::text;
using ShopTest = testing::SessionFixture;

constexpr int64_t kDay = 86'400;

template <Record R>
R decoded(const std::vector<uint8_t>& body, uint8_t code) {
    auto r = CMarshal::decode<R>(body);
    EXPECT_TRUE(r && !body.empty() && body[0] == code) << "code " << int(code);
    return r.value_or(R{});
}

template <Record R>
Bodies ask(TestClient& c, const R& request) {
    c.send(request);
    return c.take();
}

PTSHOP_GOODS_BUY_REQ buy(int32_t goods) {
    PTSHOP_GOODS_BUY_REQ r;
    r.nItemID = goods;
    return r;
}

PTSHOP_SKIN_USE_REQ use(int64_t index) {
    PTSHOP_SKIN_USE_REQ r;
    r.nInven_Index = index;
    return r;
}

PTNFT_ITEM_MINT_QR_REQ mint(int64_t index) {
    PTNFT_ITEM_MINT_QR_REQ r;
    r.nInven_Index = index;
    return r;
}

PTNFT_BURN_QR_REQ burn(int64_t token) {
    PTNFT_BURN_QR_REQ r;
    r.nTokenID = token;
    return r;
}

PTBALANCE inventory_request() {
    PTBALANCE r;
    r.bySubCode = bp::PTC_SHOP_INVEN_LIST_REQ;
    return r;
}

using States = std::vector<std::pair<int64_t, int32_t>>;  // index, state

States states(const std::vector<uint8_t>& body) {
    auto list = decoded<PTSHOP_INVEN_LIST_RESULT>(body, bp::PTS_SHOP_INVEN_LIST_RESULT);
    States out;
    for (int i = 0; i < list.nCount; ++i) {
        out.emplace_back(list.items[i].nInven_Index, list.items[i].nState);
    }
    return out;
}

std::string sha256_hex(const std::string& text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_Digest(text.data(), text.size(), md, &len, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned i = 0; i < len; ++i) {
        hex += fmt::format("{:02x}", md[i]);
    }
    return hex;
}

nlohmann::json pending(WalletSimulator& wallet) {
    return nlohmann::json::parse(wallet.handle({"GET", "/api/pending", "", ""}).body);
}

TEST_F(ShopTest, BuysUsesMintsBurnsAndBuysAgain) {
    TestClient c(ctx, 1);
    login(c, "alice");
    const int64_t id = *c.session.account_id();
    auto points = [&] { return store.find(id)->points; };
    const size_t opening_rows = store.ledger(id).size();

    // Goods nobody sells, and goods dearer than the points: refused, nothing moves.
    for (int32_t goods : {999, 1102}) {
        auto got = ask(c, buy(goods));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(decoded<PTSHOP_GOODS_BUY_RESULT>(got[0], 181).nResult, 2) << goods;
    }
    EXPECT_EQ(points(), 50'000);
    EXPECT_EQ(store.ledger(id).size(), opening_rows);

    // Two Mirvo skins: the result, the balance and the list follow, with a ledger row each.
    std::vector<int64_t> index;
    for (int64_t left : {40'000, 30'000}) {
        auto got = ask(c, buy(1100));
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(decoded<PTSHOP_GOODS_BUY_RESULT>(got[0], 181).nResult, 1);
        auto balance = decoded<PTBALANCE_RESULT>(got[1], bp::PTS_BALANCE_RESULT);
        EXPECT_EQ(balance.nPoint, left);
        EXPECT_EQ(balance.nBalance, 2'000);
        auto list = decoded<PTSHOP_INVEN_LIST_RESULT>(got[2], 182);
        ASSERT_EQ(list.nCount, static_cast<int>(index.size() + 1));
        const auto& item = list.items[index.size()];
        EXPECT_NE(item.nInven_Index, 1);  // the client's own index of its built-in dealer
        EXPECT_EQ(item.nItemID, 1100);
        EXPECT_EQ(text(item.szItemName), "Mirvo");
        EXPECT_EQ(item.nState, 0);
        EXPECT_EQ(item.nExpireTime, wall_now + 7 * kDay);
        index.push_back(item.nInven_Index);
        const auto row = store.ledger(id).back();
        EXPECT_EQ(std::tie(row.kind, row.amount, row.balance_after),
                  std::make_tuple(std::string("purchase"), int64_t{-10'000}, left));
    }
    const int64_t a = index[0];
    const int64_t b = index[1];
    const int64_t expiry = wall_now + 7 * kDay;

    // One skin in use at a time: its twin shows the look in use and offers to take over. A skin
    // in use is not minted.
    auto got = ask(c, use(a));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(decoded<PTSHOP_SKIN_USE_RESULT>(got[0], 183).nResult, 1);
    EXPECT_EQ(states(got[1]), (States{{a, 10}, {b, 11}}));
    auto refused = decoded<PTNFT_ITEM_MINT_QR_RESULT>(ask(c, mint(a)).at(0), 184);
    EXPECT_LT(refused.nResult, 0);
    EXPECT_NE(text(refused.szErrMsg), "");
    EXPECT_EQ(states(ask(c, use(-1)).at(1)), (States{{a, 0}, {b, 0}}));

    // A mint denied in the wallet changes nothing.
    auto opened = decoded<PTNFT_ITEM_MINT_QR_RESULT>(ask(c, mint(a)).at(0), 184);
    ASSERT_EQ(opened.nResult, 1);
    EXPECT_EQ(text(opened.szName), "Mirvo");
    EXPECT_EQ(text(opened.szTradeID).size(), 32u);
    EXPECT_EQ(text(opened.szImageHash), sha256_hex("마켓_mirvo 320").substr(0, 48));
    EXPECT_EQ(text(opened.szMetaHash).size(), 48u);
    auto asked = pending(wallet);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["kind"], "mint");
    EXPECT_EQ(asked[0]["account"], "alice");
    EXPECT_EQ(asked[0]["trade_id"], text(opened.szTradeID));
    EXPECT_EQ(asked[0]["detail"], fmt::format("mint Mirvo (item {})", a));
    EXPECT_LT(decoded<PTNFT_ITEM_MINT_QR_RESULT>(ask(c, mint(a)).at(0), 184).nResult, 0);
    EXPECT_EQ(states(ask(c, inventory_request()).at(0)), (States{{a, -1}, {b, 0}}));
    PTNFT_CHECK_MINT_QR_REQ check;
    check.szTradeID = opened.szTradeID;
    EXPECT_TRUE(ask(c, check).empty());  // the wallet has not answered
    ASSERT_TRUE(wallet.deny(asked[0]["id"].get<int64_t>()));
    got = ask(c, check);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(decoded<PTNFT_CHECK_MINT_QR_RESULT>(got[0], 185).nResult, 0);
    EXPECT_TRUE(ask(c, check).empty());  // answered once
    EXPECT_EQ(decoded<PTNFT_LIST_RESULT>(ask(c, PTNFT_LIST_REQ{}).at(0), 186).nNFTCount, 0);
    EXPECT_EQ(states(ask(c, inventory_request()).at(0)), (States{{a, 0}, {b, 0}}));

    // Approved: the skin leaves the inventory and is an NFT with a token of its own.
    opened = decoded<PTNFT_ITEM_MINT_QR_RESULT>(ask(c, mint(a)).at(0), 184);
    ASSERT_EQ(opened.nResult, 1);
    ASSERT_TRUE(wallet.approve(pending(wallet).at(0)["id"].get<int64_t>(), std::nullopt));
    check.szTradeID = opened.szTradeID;
    got = ask(c, check);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(decoded<PTNFT_CHECK_MINT_QR_RESULT>(got[0], 185).nResult, 1);
    EXPECT_EQ(states(got[1]), (States{{b, 0}}));
    auto nfts = decoded<PTNFT_LIST_RESULT>(ask(c, PTNFT_LIST_REQ{}).at(0), 186);
    ASSERT_EQ(nfts.nNFTCount, 1);
    EXPECT_EQ(nfts.items[0].nItemID, 1100);
    EXPECT_EQ(text(nfts.items[0].szItemName), "Mirvo");
    const int64_t token = nfts.items[0].nTokenID;
    EXPECT_LT(decoded<PTNFT_ITEM_MINT_QR_RESULT>(ask(c, mint(a)).at(0), 184).nResult, 0);

    // Two days as an NFT do not count against the skin. A token the player does not hold is
    // refused; the one it holds comes back after the wallet's approval.
    wall_now += 2 * kDay;
    EXPECT_LT(decoded<PTNFT_BURN_QR_RESULT>(ask(c, burn(token + 1)).at(0), 187).nResult, 0);
    auto burning = decoded<PTNFT_BURN_QR_RESULT>(ask(c, burn(token)).at(0), 187);
    ASSERT_EQ(burning.nResult, 1);
    EXPECT_EQ(burning.nTokenID, token);
    EXPECT_EQ(text(burning.szItemName), "Mirvo");
    asked = pending(wallet);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["kind"], "burn");
    EXPECT_EQ(asked[0]["detail"], fmt::format("burn token {}", token));
    ASSERT_TRUE(wallet.approve(asked[0]["id"].get<int64_t>(), std::nullopt));
    PTNFT_BURN_QR_CHECK_REQ burn_check;
    burn_check.nTokenID = token;
    got = ask(c, burn_check);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(decoded<PTNFT_BURN_QR_CHECK_RESULT>(got[0], 188).nResult, 1);
    auto list = decoded<PTSHOP_INVEN_LIST_RESULT>(got[1], 182);
    ASSERT_EQ(list.nCount, 2);
    EXPECT_EQ(list.items[0].nInven_Index, a);
    EXPECT_EQ(list.items[0].nExpireTime, expiry + 2 * kDay);
    EXPECT_EQ(decoded<PTNFT_LIST_RESULT>(ask(c, PTNFT_LIST_REQ{}).at(0), 186).nNFTCount, 0);
    EXPECT_TRUE(ask(c, burn_check).empty());

    // And buys again: short for Quella, enough for a third Mirvo.
    EXPECT_EQ(decoded<PTSHOP_GOODS_BUY_RESULT>(ask(c, buy(1101)).at(0), 181).nResult, 2);
    got = ask(c, buy(1100));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(decoded<PTBALANCE_RESULT>(got[1], bp::PTS_BALANCE_RESULT).nPoint, 20'000);
    EXPECT_EQ(points(), 20'000);
    EXPECT_EQ(store.ledger(id).size(), opening_rows + 3);

    // Skins past their time leave the list.
    wall_now += 31 * kDay;
    EXPECT_TRUE(states(ask(c, inventory_request()).at(0)).empty());

    EXPECT_EQ(c.session.stats().bodies_bad, 0u);
    EXPECT_TRUE(store.audit().empty());
    EXPECT_TRUE(shop.store().audit().problems.empty());
}

// The player may close the QR panel, or the connection, before the next poll: a consent given
// in the wallet still counts, and a request nobody settles expires without a trace.
TEST_F(ShopTest, AnApprovalCountsWithoutItsPollAndAnExpiredOneChangesNothing) {
    enum class Then { Tick, Close, Expire };
    struct Case {
        const char* name;
        Then then;
        int nfts;
    } cases[] = {{"tick", Then::Tick, 1}, {"close", Then::Close, 1}, {"expire", Then::Expire, 0}};
    uint64_t connection = 1;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TestClient c(ctx, connection++);
        login(c, k.name);
        const int64_t id = *c.session.account_id();
        auto got = ask(c, buy(1100));
        const int64_t index =
            decoded<PTSHOP_INVEN_LIST_RESULT>(got.at(2), 182).items[0].nInven_Index;
        auto opened = decoded<PTNFT_ITEM_MINT_QR_RESULT>(ask(c, mint(index)).at(0), 184);
        ASSERT_EQ(opened.nResult, 1);
        const int64_t request = pending(wallet).at(0)["id"].get<int64_t>();
        PTNFT_CHECK_MINT_QR_REQ check;
        check.szTradeID = opened.szTradeID;
        switch (k.then) {
            case Then::Tick:
                ASSERT_TRUE(wallet.approve(request, std::nullopt));
                c.session.on_tick(c.now);
                got = c.take();
                ASSERT_EQ(got.size(), 2u);  // the keepalive, then the list without the skin
                EXPECT_TRUE(states(got[1]).empty());
                // A poll that comes after all still gets its answer.
                EXPECT_EQ(decoded<PTNFT_CHECK_MINT_QR_RESULT>(ask(c, check).at(0), 185).nResult, 1);
                break;
            case Then::Close:
                ASSERT_TRUE(wallet.approve(request, std::nullopt));
                c.session.on_closed();
                break;
            case Then::Expire:
                wallet.tick(WalletSimulator::Clock::now() + std::chrono::seconds(181));
                EXPECT_EQ(decoded<PTNFT_CHECK_MINT_QR_RESULT>(ask(c, check).at(0), 185).nResult, 0);
                EXPECT_EQ(states(ask(c, inventory_request()).at(0)), (States{{index, 0}}));
                break;
        }
        EXPECT_EQ(shop.store().nfts(id).size(), static_cast<size_t>(k.nfts));
        EXPECT_EQ(shop.store().inventory(id, wall_now).size(), static_cast<size_t>(1 - k.nfts));
        EXPECT_EQ(wallet.outcome(text(opened.szTradeID)), std::nullopt);  // acted on once
    }
    EXPECT_TRUE(shop.store().audit().problems.empty());
}

// Purchases and skin uses write to the store, mints and burns open requests in the wallet: past
// the connection's budget each is refused as its answer says, and nothing changes until time
// fills the budget again.
TEST_F(ShopTest, ShopRequestsPastTheWriteBudgetChangeNothing) {
    TestClient c(ctx, 1);
    login(c, "alice");
    const int64_t id = *c.session.account_id();
    const int64_t a =
        decoded<PTSHOP_INVEN_LIST_RESULT>(ask(c, buy(1100)).at(2), 182).items[0].nInven_Index;
    const int64_t b =
        decoded<PTSHOP_INVEN_LIST_RESULT>(ask(c, buy(1100)).at(2), 182).items[1].nInven_Index;
    auto opened = decoded<PTNFT_ITEM_MINT_QR_RESULT>(ask(c, mint(a)).at(0), 184);
    ASSERT_TRUE(wallet.approve(pending(wallet).at(0)["id"].get<int64_t>(), std::nullopt));
    PTNFT_CHECK_MINT_QR_REQ check;
    check.szTradeID = opened.szTradeID;
    ASSERT_EQ(decoded<PTNFT_CHECK_MINT_QR_RESULT>(ask(c, check).at(0), 185).nResult, 1);
    const int64_t token = shop.store().nfts(id).at(0).token_id;
    for (int i = 0; i < ctx.settings.write_burst; ++i) {
        ask(c, buy(999));  // goods nobody sells: refused in any case
    }

    EXPECT_EQ(decoded<PTSHOP_GOODS_BUY_RESULT>(ask(c, buy(1100)).at(0), 181).nResult, 2);
    EXPECT_EQ(decoded<PTSHOP_SKIN_USE_RESULT>(ask(c, use(b)).at(0), 183).nResult, 0);
    for (auto got : {ask(c, mint(b)).at(0), ask(c, burn(token)).at(0)}) {
        // The mint and burn answers share their first fields; the text is at the end of each.
        const auto message = got[0] == 184 ? decoded<PTNFT_ITEM_MINT_QR_RESULT>(got, 184).szErrMsg
                                           : decoded<PTNFT_BURN_QR_RESULT>(got, 187).szErrMsg;
        EXPECT_EQ(text(message), "Too many requests at once. Try again.") << int(got[0]);
    }
    EXPECT_EQ(store.find(id)->points, 30'000);
    EXPECT_EQ(states(ask(c, inventory_request()).at(0)), (States{{b, 0}}));
    EXPECT_EQ(shop.store().nfts(id).size(), 1u);
    EXPECT_TRUE(pending(wallet).empty());
    EXPECT_EQ(c.session.stats().bodies_bad, 0u);

    c.now += std::chrono::seconds(1);
    EXPECT_EQ(decoded<PTNFT_ITEM_MINT_QR_RESULT>(ask(c, mint(b)).at(0), 184).nResult, 1);
}

// The disk installed before the fixture opens its database.
struct WithFaultyDisk {
    test::FaultyDisk disk;
};
struct ShopFaultTest : WithFaultyDisk, testing::SessionFixture {};

// A full disk refuses a purchase out loud and keeps an approved mint in the wallet until the
// store can book it; neither a tick nor the connection's end throws, and nothing is half done.
TEST_F(ShopFaultTest, AFullDiskLosesNoPointAndNoConsent) {
    TestClient c(ctx, 1);
    login(c, "alice");
    const int64_t id = *c.session.account_id();
    const int64_t index =
        decoded<PTSHOP_INVEN_LIST_RESULT>(ask(c, buy(1100)).at(2), 182).items[0].nInven_Index;
    auto opened = decoded<PTNFT_ITEM_MINT_QR_RESULT>(ask(c, mint(index)).at(0), 184);
    ASSERT_EQ(opened.nResult, 1);
    ASSERT_TRUE(wallet.approve(pending(wallet).at(0)["id"].get<int64_t>(), std::nullopt));

    disk.set_full(true);
    auto got = ask(c, buy(1100));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(decoded<PTSHOP_GOODS_BUY_RESULT>(got[0], 181).nResult, 2);
    PTNFT_CHECK_MINT_QR_REQ check;
    check.szTradeID = opened.szTradeID;
    EXPECT_TRUE(ask(c, check).empty());
    c.session.on_tick(c.now);
    EXPECT_EQ(c.take().size(), 1u);  // the keepalive alone
    EXPECT_EQ(wallet.outcome(text(opened.szTradeID)), WalletSimulator::Outcome::Approved);

    disk.set_full(false);
    got = ask(c, check);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(decoded<PTNFT_CHECK_MINT_QR_RESULT>(got[0], 185).nResult, 1);
    EXPECT_EQ(shop.store().nfts(id).size(), 1u);
    EXPECT_EQ(store.find(id)->points, 40'000);

    // An approval that comes while the disk is full and the connection goes: dropped, told.
    const int64_t token = shop.store().nfts(id).at(0).token_id;
    ASSERT_EQ(decoded<PTNFT_BURN_QR_RESULT>(ask(c, burn(token)).at(0), 187).nResult, 1);
    ASSERT_TRUE(wallet.approve(pending(wallet).at(0)["id"].get<int64_t>(), std::nullopt));
    disk.set_full(true);
    c.session.on_closed();
    disk.set_full(false);
    EXPECT_EQ(log.count("dropped unbooked"), 1);
    EXPECT_EQ(wallet.outcome(std::to_string(token)), std::nullopt);
    EXPECT_EQ(shop.store().nfts(id).size(), 1u);
    EXPECT_TRUE(store.audit().empty());
    EXPECT_TRUE(shop.store().audit().problems.empty());
}

// What the audit finds when a row is removed or changed by hand.
TEST(ShopStore, AuditFindsEveryPurchaseAndItemTamperedWith) {
    struct Case {
        const char* sql;
        const char* finding;
    } cases[] = {
        {"DELETE FROM ledger WHERE kind = 'purchase' AND reference = 'purchase 1'",
         "purchase 1 (account 1, Mirvo for 10000 BP): no ledger row"},
        {"UPDATE ledger SET amount = -100 WHERE reference = 'purchase 2'",
         "purchase 2 (account 1, Oxa for 30000 BP): the ledger took 100"},
        {"DELETE FROM shop_items WHERE purchase_id = 2",
         "purchase 2 (account 1, Oxa for 30000 BP): "
         "its item is lost"},
        {"UPDATE shop_items SET place = 'inventory', token_id = NULL WHERE purchase_id = 1",
         "but its moves leave it NFT 1"},
        {"UPDATE shop_items SET place = 'nft', token_id = 7 WHERE purchase_id = 2",
         "stored as NFT 7 but its moves leave it in the inventory"},
        {"INSERT INTO ledger(account_id, currency, kind, amount, balance_after, reference, at) "
         "VALUES(1, 'BP', 'purchase', -5, 0, 'purchase 9', 0)",
         "\"purchase 9\" of a purchase not stored"},
    };
    for (const auto& k : cases) {
        test::TempDir dir;
        AccountStore accounts(dir.file("a.db"));
        ShopStore shop(accounts);
        const int64_t id = accounts.login("alice", 100'000).id;
        const int64_t now = 1'800'000'000;
        auto mirvo = shop.buy(id, Goods{1100, 10'000, "Mirvo", 7}, now);
        ASSERT_TRUE(mirvo);
        ASSERT_TRUE(shop.buy(id, Goods{1102, 30'000, "Oxa", 30}, now));
        ASSERT_TRUE(shop.mint(id, mirvo->index, MintTicket{"T", "i", "m"}, now));
        ASSERT_TRUE(shop.audit().problems.empty());
        accounts.db().exec("PRAGMA foreign_keys=OFF");
        accounts.db().exec(k.sql);
        auto problems = shop.audit().problems;
        std::string all;
        for (const auto& p : problems) {
            all += p + "\n";
        }
        EXPECT_NE(all.find(k.finding), std::string::npos) << k.sql << "\n" << all;
    }
}

// A file that no server with a shop ran on, looked at as it is: nothing was bought, so a purchase
// row of its ledger is the one fault, and recall finds nothing.
TEST(ShopStore, AFileFromBeforeTheShopIsAuditedAsItIs) {
    for (bool purchase_row : {false, true}) {
        test::TempDir dir;
        {
            AccountStore accounts(dir.file("a.db"));
            accounts.login("alice", 100'000);
            if (purchase_row) {
                ASSERT_TRUE(
                    accounts.change_balance(1, Currency::Points, -10, "purchase", "purchase 1"));
            }
        }
        AccountStore inspected(dir.file("a.db"), StoreOpen::Inspect);
        ShopStore shop(inspected);
        EXPECT_EQ(shop.audit().problems.size(), purchase_row ? 1u : 0u) << purchase_row;
        EXPECT_TRUE(shop.recall("alice").empty());
        EXPECT_FALSE(inspected.db().tableExists("shop_items"));  // and nothing made
    }
}

}  // namespace
}  // namespace bac::server
