// The inventory page: the built-in dealer first, the buttons of each state, the use request
// with its question, the remaining time, and the mint request.
#include <limits>

#include "ShopFixture.h"
#include "shop/BInventoryInfo.h"
#include "shop/BShopInventoryList.h"

namespace bac::test {
namespace {

// Checks the inventory page from the served list to the requests its buttons send. The list is
// rebuilt when the tab is chosen or when a new one arrives while the page is shown, with the
// built-in dealer first under the name "01" and the served items after it, named by their
// inventory index. An item's state decides which buttons it shows and whether its remaining time
// appears. Use and mint requests are read back from the recording host and compared as bytes.
const std::string kInventoryTable = std::string(kInventory) + "mScrool/gTable";

// Adds the inventory page's paths and expected bytes to the shop scene. Items served before open()
// are in the list it builds; items served after it reach the page through the rebuild on arrival.
struct Inventory : ShopScene {
    void open() {
        open_shop();
        tap("PanelShop/m_togleInventory");
    }
    std::string entry(const std::string& name) const { return kInventoryTable + "/" + name + "/"; }
    // Which of use, create NFT and the in-use badge an entry shows.
    std::vector<bool> buttons(const std::string& name) const {
        return {shown(entry(name) + "delBtnUse"), shown(entry(name) + "delCreateNFT"),
                shown(entry(name) + "delBtnInUse")};
    }
    static Bytes use_request(std::int64_t index) {
        PTSHOP_SKIN_USE_REQ r;
        r.nInven_Index = index;
        return CMarshal::getByteFromObject(r);
    }
    // Expiry times are set relative to the scene's own clock, so the expected texts do not depend
    // on when the test runs.
    std::int64_t now() const { return env.clock.utc_unix_seconds(); }
};

TEST(Inventory, AnEmptyInventoryListsTheBuiltInDealerWhoseUseSendsMinusOne) {
    Inventory s;
    s.open();
    EXPECT_EQ(s.entries(kInventoryTable), std::vector<std::string>{"01"});
    EXPECT_EQ(s.buttons("01"), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(s.sprite(s.entry("01") + "m_skinSpr"), "마켓_zarel 512");
    s.tap(s.entry("01") + "delBtnUse");
    // The built-in dealer has no place in the server's list, so its request carries -1 where an
    // item would send its index.
    EXPECT_EQ(s.take_sent_one(), Inventory::use_request(-1));
}

TEST(Inventory, EachStateShowsItsButtonsAndTheSkinInUseItsTimeLeft) {
    struct Row {
        std::int32_t state;
        std::vector<bool> buttons;  // use, create NFT, in use
        bool time;
    };
    // Only states 10 and 11 count as in use and show the time; 11 can also be used again. The
    // unlisted values -1 and 4 show no button at all.
    const Row rows[] = {
        {0, {true, true, false}, false},    {9, {true, false, false}, false},
        {10, {false, false, true}, true},   {11, {true, false, true}, true},
        {-1, {false, false, false}, false}, {4, {false, false, false}, false},
    };
    Inventory s;
    std::vector<INVEN_ITEM> items;
    // The six items get indexes 101 to 106, and their ids cycle through 1100, 1101 and 1102. All
    // share the name "Mirvo", so the three different pictures checked at the end can only come
    // from the id. The expiry is 266700 seconds ahead, exactly 3d 2h 5m: one second less would
    // read 3d 2h 4m.
    for (std::size_t i = 0; i < std::size(rows); ++i)
        items.push_back(item(101 + static_cast<std::int64_t>(i), 1100 + static_cast<int>(i % 3),
                             "Mirvo", rows[i].state, s.now() + 3 * 86400 + 7200 + 300));
    s.serve_inventory(items);
    s.open();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].state);
        const std::string name = std::to_string(101 + i);
        EXPECT_EQ(s.buttons(name), rows[i].buttons);
        EXPECT_EQ(s.text(s.entry(name) + "labelTime"), rows[i].time ? "3d 2h 5m" : "");
    }
    EXPECT_EQ(s.sprite(s.entry("101") + "m_skinSpr"), "마켓_mirvo 320");
    EXPECT_EQ(s.sprite(s.entry("102") + "m_skinSpr"), "마켓_quella 320");
    EXPECT_EQ(s.sprite(s.entry("103") + "m_skinSpr"), "마켓_oxa 320");
}

TEST(Inventory, TheRemainingTimeDropsTheSecondsAndReadsZeroOnceExpired) {
    struct Row {
        std::int64_t ahead;
        const char* text;
    };
    // The first row is 90061 seconds: one day, one hour, one minute and a second that is dropped.
    // The spacing matters: the last 59 seconds read "0d 0h 0m", while an expired time, including
    // one that ends right now, reads "0d0h0m".
    const Row rows[] = {
        {86400 + 3600 + 60 + 1, "1d 1h 1m"},
        {59, "0d 0h 0m"},
        {40 * 86400 + 23 * 3600 + 59 * 60 + 59, "40d 23h 59m"},
        {0, "0d0h0m"},
        {-3600, "0d0h0m"},
    };
    Inventory s;
    s.open();
    auto* entry = s.at(s.entry("01")).get<shop::BInventoryInfo>();
    for (const Row& r : rows)
        EXPECT_EQ(entry->GetRemainTime(s.now() + r.ahead), r.text) << r.ahead;
    // Any expiry the wire may carry.
    EXPECT_EQ(entry->GetRemainTime(std::numeric_limits<std::int64_t>::min()), "0d0h0m");
    // The largest value is about 106751991167300 days. The clock's share of that only changes the
    // lower digits, so just the first four are compared.
    EXPECT_EQ(entry->GetRemainTime(std::numeric_limits<std::int64_t>::max()).substr(0, 4), "1067");
}

TEST(Inventory, UseAsksFirstOnlyWhileAnotherSkinIsInUse) {
    for (bool another_in_use : {false, true}) {
        SCOPED_TRACE(another_in_use);
        Inventory s;
        // State 10 on the first item is all that differs between the two rounds; the tapped item
        // is unused in both.
        s.serve_inventory(
            {item(101, 1100, "Mirvo", another_in_use ? 10 : 0), item(102, 1101, "Quella", 0)});
        s.open();
        const std::string dlg = std::string(kInventory) + "objIsUseDlg";
        s.tap(s.entry("102") + "delBtnUse");
        EXPECT_EQ(s.shown(dlg), another_in_use);
        if (another_in_use) {
            EXPECT_TRUE(s.host->sent.empty());
            s.tap(dlg + "/delNo");
            EXPECT_FALSE(s.shown(dlg));
            EXPECT_TRUE(s.host->sent.empty());
            s.tap(s.entry("102") + "delBtnUse");
            s.tap(dlg + "/delYes");
            EXPECT_FALSE(s.shown(dlg));
        }
        // Both rounds end with exactly one request for 102: sent at once when nothing is in use,
        // or only after the yes.
        EXPECT_EQ(s.take_sent_one(), Inventory::use_request(102));
    }
}

TEST(Inventory, MintSendsTheItemHidesItsButtonsAndTheAnswerTakesTheRequestDialogAway) {
    Inventory s;
    s.serve_inventory({item(101, 1100, "Mirvo", 0)});
    s.open();
    s.tap(s.entry("101") + "delCreateNFT");
    PTNFT_ITEM_MINT_QR_REQ mint;
    mint.nInven_Index = 101;
    EXPECT_EQ(s.take_sent_one(), CMarshal::getByteFromObject(mint));
    // With its buttons gone, the entry cannot send a second request while the first is being
    // answered.
    EXPECT_EQ(s.buttons("101"), (std::vector<bool>{false, false, false}));
    const std::string dlg = std::string(kInventory) + "objReqQrDlg";
    EXPECT_TRUE(s.shown(dlg));

    // Whatever the server says, and however short its answer.
    s.game->ReceiveChannelPacket(Bytes{bp::PTS_NFT_ITEM_MINT_QR_RESULT});
    // The packet was a lone type byte without any fields, so closing the dialog must not depend on
    // reading a result.
    EXPECT_FALSE(s.shown(dlg));
}

TEST(Inventory, AListArrivingWhileShownIsBuiltAgainAndNoMoreThan29ItemsAreListed) {
    Inventory s;
    s.open();
    std::vector<INVEN_ITEM> many;
    for (int i = 0; i < 30; ++i)
        many.push_back(item(101 + i, 1100, "Mirvo", 0));
    s.serve_inventory(many);
    const auto listed = s.entries(kInventoryTable);
    // Thirty items are served, but the built-in dealer takes one of the thirty places: 101 to 129
    // are listed and 130 is left out.
    ASSERT_EQ(listed.size(), 30u);
    EXPECT_EQ(listed.front(), "01");
    EXPECT_EQ(listed.back(), "129");

    // Counts the record cannot hold, then a short list: the old entries go.
    PTSHOP_INVEN_LIST_RESULT odd;
    // The count comes from the server and may lie outside the record's array in either direction;
    // the list has to stay within its limit.
    for (std::int32_t count : {1000, -5}) {
        odd.nCount = count;
        s.serve(odd);
        EXPECT_LE(s.entries(kInventoryTable).size(), 30u);
    }
    s.serve_inventory({item(150, 1102, "Oxa", 10)});
    EXPECT_EQ(s.entries(kInventoryTable), (std::vector<std::string>{"01", "150"}));

    // Away from the page a new list is only kept.
    s.tap("PanelShop/m_togleItem");
    s.serve_inventory({});
    // The empty list would have left only "01", so finding "150" shows that the hidden page was
    // not rebuilt.
    EXPECT_EQ(s.entries(kInventoryTable), (std::vector<std::string>{"01", "150"}));
}

}  // namespace
}  // namespace bac::test
