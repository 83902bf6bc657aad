// The goods page: entries built once from the catalogue, the purchase question found by price,
// the request and the answer's dialogs; and the shop's tabs.
#include "ShopFixture.h"
#include "shop/BShopItemList.h"
#include "shop/BShopNFTList.h"
#include "shop/BShopPopup.h"

namespace bac::test {
namespace {

// Plays the player's part in a headless shop scene and checks what the goods page shows and sends.
// A test serves a catalogue through the game's packet dispatch, opens the shop from the lobby,
// then reads entries by node path or taps them. A tap on an entry opens the purchase question, and
// its buy button puts a request in the recording host, where it is compared byte for byte. The
// catalogue has to be served before the shop is opened, because opening is what builds the
// entries. The last test follows the tabs across all three pages.
std::string table_of(const char* page) {
    return std::string(page) + "mScrool/gTable";
}

TEST(Goods, EntriesShowTheCatalogueWithPicturesByNameAndBadgesByPriceAndAreBuiltOnce) {
    struct Row {
        SHOP_GOODS_INFO goods;
        const char* entry;
        const char* days;
        const char* price;
        const char* picture;
        const char* badge;  // "" : the template's, left as it was
    };
    // An entry is named after its price, padded with zeros to eight digits: 10000 gives
    // "00010000". The picture follows the name, so "Zarel Gold" at 20000 gets the same one as
    // "Quella" at 50000, and "Plain" ends up with an empty sprite name. The badge follows the
    // price: 20000 and 30000 have none of their own.
    const Row rows[] = {
        {goods(1100, "Mirvo", 10000, 7), "00010000", "day:7", "10000BP", "baccarat pop up dt_021",
         "baccarat pop up dt_025"},
        {goods(1101, "Quella", 50000, 15), "00050000", "day:15", "50000BP",
         "baccarat pop up dt_023", "baccarat pop up dt_026"},
        {goods(1102, "Oxa", 100000, 30), "00100000", "day:30", "100000BP", "baccarat pop up dt_022",
         "baccarat pop up dt_027"},
        {goods(1200, "Zarel Gold", 20000, 3), "00020000", "day:3", "20000BP",
         "baccarat pop up dt_023", ""},
        {goods(1201, "Plain", 30000, 1), "00030000", "day:1", "30000BP", "", ""},
    };
    ShopScene s;
    std::vector<SHOP_GOODS_INFO> catalogue;
    for (const Row& r : rows)
        catalogue.push_back(r.goods);
    s.serve_catalogue(catalogue);
    s.open_shop();
    ASSERT_TRUE(s.shown("PanelShop"));
    ASSERT_TRUE(s.shown(kGoods));
    std::vector<std::string> names;
    for (const Row& r : rows)
        names.emplace_back(r.entry);
    EXPECT_EQ(s.entries(table_of(kGoods)), names);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        const std::string e = table_of(kGoods) + "/" + r.entry + "/";
        // The record holds the name as EUC-KR bytes, so the expected text is decoded from the
        // record instead of being compared with the literal.
        EXPECT_EQ(s.text(e + "labelName"),
                  DataManager::ByteToString_Euckr_lossy(r.goods.szItemName));
        EXPECT_EQ(s.text(e + "labelDay"), r.days);
        EXPECT_EQ(s.text(e + "labelPrice"), r.price);
        EXPECT_EQ(s.sprite(e + "spriteItem"), r.picture);
        EXPECT_EQ(s.sprite(e + "spritePrice"), r.badge);
    }

    // Opening again, even after a newer catalogue, keeps the entries of the first build.
    platform::Node* first = s.at(table_of(kGoods)).child(0);
    s.tap("PanelShop/m_delCloase");
    EXPECT_FALSE(s.shown("PanelShop"));
    // A rebuild from this catalogue would leave a single "00070000", so the old five names can
    // only mean that the first build was kept.
    s.serve_catalogue({goods(1300, "Oxa", 70000, 9)});
    s.open_shop();
    EXPECT_EQ(s.entries(table_of(kGoods)), names);
    // Equal names could also come from building the same list twice; the same node shows that the
    // entry itself survived.
    EXPECT_EQ(s.at(table_of(kGoods)).child(0), first);
}

// An opening that finds no goods must not count as the one build, or the shop would stay empty for
// the rest of the session.
TEST(Goods, AnEmptyCatalogueBuildsNothingUntilOneArrives) {
    ShopScene s;
    s.open_shop();
    EXPECT_TRUE(s.entries(table_of(kGoods)).empty());
    s.serve_catalogue({goods(1100, "Mirvo", 10000, 7)});
    s.open_shop();
    EXPECT_EQ(s.entries(table_of(kGoods)), std::vector<std::string>{"00010000"});
}

TEST(Goods, TwoGoodsAtOnePriceOfferAndBuyTheFirstWhicheverIsTapped) {
    for (std::size_t tapped : {0u, 1u}) {
        SCOPED_TRACE(tapped);
        ShopScene s;
        s.serve_catalogue({goods(1100, "Mirvo", 10000, 7), goods(1300, "Oxa", 10000, 9)});
        s.open_shop();
        // Both goods cost 10000 and so share one entry name. A path could not tell them apart,
        // which is why the entry is picked by its position.
        platform::Node* entry = s.at(table_of(kGoods)).child(tapped);
        ASSERT_TRUE(platform::Pointer::tap(*entry));
        EXPECT_TRUE(s.shown(std::string(kGoods) + "objBuyDlg"));
        EXPECT_EQ(s.text(std::string(kGoods) + "objBuyDlg/labelBuyDlg1"),
                  "Would you like to purchase a Mirvo skin?");
        s.tap(std::string(kGoods) + "objBuyDlg/delBuy");
        PTSHOP_GOODS_BUY_REQ expected;
        // The question and the request look the item up by price, and the first match wins:
        // tapping "Oxa" (1300) still offers and buys "Mirvo" (1100).
        expected.nItemID = 1100;
        EXPECT_EQ(s.take_sent_one(), CMarshal::getByteFromObject(expected));
        EXPECT_FALSE(s.shown(std::string(kGoods) + "objBuyDlg"));
    }
}

TEST(Goods, APriceNoLongerOnSaleOrACancelSendsNothing) {
    ShopScene s;
    s.serve_catalogue({goods(1100, "Mirvo", 10000, 7), goods(1101, "Quella", 50000, 15)});
    s.open_shop();
    const std::string dlg = std::string(kGoods) + "objBuyDlg";
    s.tap(table_of(kGoods) + "/00050000");
    s.tap(dlg + "/delCancel");
    EXPECT_FALSE(s.shown(dlg));

    // The entries stay from the first build; the price is gone from the catalogue since.
    s.serve_catalogue({goods(1100, "Mirvo", 10000, 7)});
    // The entry for 50000 is still there to tap, but the lookup in the current catalogue finds no
    // such price, so no question opens and the chosen item id is 0.
    s.tap(table_of(kGoods) + "/00050000");
    EXPECT_FALSE(s.shown(dlg));
    EXPECT_EQ(s.at(kGoods).get<shop::BShopItemList>()->m_iBuyItemNid, 0);
    // Nothing clears the record of sent bodies in this test, so this covers the cancelled purchase
    // as well as the vanished price.
    EXPECT_TRUE(s.host->sent.empty());
}

TEST(Goods, ThePurchaseAnswerOpensItsDialogAndOkClosesIt) {
    struct Case {
        std::int32_t result;
        const char* dialog;  // nullptr: none
    };
    // Result 1 means bought and 2 means failed; the values on either side of them, 0 and 3, must
    // open neither dialog.
    for (const Case& c : {Case{1, "objBuyResultOkDlg"}, Case{2, "objBuyResultFailDlg"},
                          Case{0, nullptr}, Case{3, nullptr}}) {
        SCOPED_TRACE(c.result);
        ShopScene s;
        s.open_shop();
        PTSHOP_GOODS_BUY_RESULT r;
        r.nResult = c.result;
        s.serve(r);
        // Both dialogs are checked for each result, so opening the wrong one, or both, fails too.
        // The null test comes first because a std::string cannot be made from nullptr.
        for (const char* d : {"objBuyResultOkDlg", "objBuyResultFailDlg"})
            EXPECT_EQ(s.shown(std::string(kGoods) + d), c.dialog && std::string(c.dialog) == d)
                << d;
        if (c.dialog) {
            s.tap(std::string(kGoods) + c.dialog + "/delOk");
            EXPECT_FALSE(s.shown(std::string(kGoods) + c.dialog));
        }
    }
}

TEST(Goods, TabsShowOnePageAndTheNftPageIsBuiltAgainEachTimeItIsChosen) {
    ShopScene s;
    s.serve_catalogue({goods(1100, "Mirvo", 10000, 7)});
    PTNFT_LIST_RESULT nfts;
    nfts.nNFTCount = 1;
    nfts.items[0].nItemID = 1100;
    nfts.items[0].nTokenID = 5;
    s.serve(nfts);
    s.open_shop();
    platform::Node* goods_entry = s.at(table_of(kGoods)).child(0);
    // In the order goods, NFT, inventory; exactly one should be true while the shop is open.
    auto pages = [&] {
        return std::vector<bool>{s.shown(kGoods), s.shown(kNfts), s.shown(kInventory)};
    };
    EXPECT_EQ(pages(), (std::vector<bool>{true, false, false}));

    s.tap("PanelShop/m_togleNFT");
    EXPECT_EQ(pages(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(s.entries(table_of(kNfts)), std::vector<std::string>{"00"});
    s.tap("PanelShop/m_togleItem");
    EXPECT_EQ(pages(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(s.at(table_of(kGoods)).child(0), goods_entry);
    // A list that comes while its page is away is kept for the next choice of the tab.
    nfts.nNFTCount = 2;
    // Only the count went up, so the second entry comes from a record slot still holding its
    // default values.
    s.serve(nfts);
    EXPECT_EQ(s.entries(table_of(kNfts)), std::vector<std::string>{"00"});
    s.tap("PanelShop/m_togleNFT");
    EXPECT_EQ(s.entries(table_of(kNfts)), (std::vector<std::string>{"00", "01"}));

    // Tapping the open tab leaves it open.
    s.tap("PanelShop/m_togleNFT");
    EXPECT_TRUE(s.at("PanelShop/m_togleNFT").get<platform::Toggle>()->is_on());
    EXPECT_EQ(pages(), (std::vector<bool>{false, true, false}));

    // The inventory's own button leads there without building its list.
    s.at("PanelShop").get<shop::BShopPopup>()->OpenInventory();
    EXPECT_EQ(pages(), (std::vector<bool>{false, false, true}));
    // The table is still empty because this way in only switches the page; even the built-in
    // dealer's entry is missing.
    EXPECT_TRUE(s.entries(table_of(kInventory)).empty());
    // Going to the goods first makes the next tap a real change of tab, and that is what builds
    // the inventory list.
    s.tap("PanelShop/m_togleItem");
    s.tap("PanelShop/m_togleInventory");
    EXPECT_EQ(s.entries(table_of(kInventory)), std::vector<std::string>{"01"});

    // The lobby's shop button opens on the goods.
    s.tap("PanelShop/m_delCloase");
    s.open_shop();
    EXPECT_EQ(pages(), (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace bac::test
