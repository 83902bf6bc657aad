// baccarat-client --headless --control against baccarat-server, through the shop as a player
// goes: log in, buy the Mirvo skin with points, put it on and see the lobby's dealer change,
// put the built-in dealer back, mint the skin as an NFT and burn it back, with the wallet
// simulator approving each step by itself. After each step the screen shows what the server's
// database holds, and at the end `baccarat-server audit` accounts for every point and item.

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ControlClient.h"
#include "support/LocalGame.h"
#include "support/SourcePath.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using bac::test::ChildProcess;
using bac::test::ControlClient;
using nlohmann::json;

const std::string kShop = "PanelShop/";
const std::string kGoods = kShop + "PanelItem/";
const std::string kInventory = kShop + "PanelInventory/";
const std::string kNfts = kShop + "PanelNFT/";
const std::string kSkin = "PanelSkin/";

// Where the player's one item is, as the database has it.
struct Item {
    std::int64_t points = -1;
    int items = 0;
    std::string place;  // "inventory" or "nft"
    bool in_use = false;
};

Item account_in(const fs::path& db_file) {
    SQLite::Database db(db_file.string(), SQLite::OPEN_READONLY);
    Item a;
    SQLite::Statement p(db, "SELECT points FROM accounts");
    if (p.executeStep())
        a.points = p.getColumn(0).getInt64();
    SQLite::Statement i(db, "SELECT place, in_use FROM shop_items");
    while (i.executeStep()) {
        ++a.items;
        a.place = i.getColumn(0).getString();
        a.in_use = i.getColumn(1).getInt() != 0;
    }
    return a;
}

// The names of the entries a page's table shows.
std::vector<std::string> entries(ControlClient& c, const std::string& page) {
    std::vector<std::string> out;
    const json d = c.ask({{"cmd", "dump"}, {"path", page + "mScrool/gTable"}});
    for (const auto& e : d["node"].value("children", json::array()))
        if (e.value("active", false))
            out.push_back(e.value("name", ""));
    return out;
}

// Which of the four dealers the lobby shows; "" for none, "?" for more than one.
std::string dealer(ControlClient& c) {
    std::string shown;
    for (const char* f : {"m_objZarel", "m_objquella", "m_objBeauty", "m_objVask"})
        if (c.active(kSkin + f))
            shown = shown.empty() ? f : "?";
    return shown;
}

TEST(ShopSession, BuyUseMintAndBurnASkinThroughTheWalletWithEveryPointAndItemAccountedFor) {
    bac::test::TempDir temp("bac_e2e_shop");
    const fs::path dir = temp.path();
    const fs::path db = dir / "server.db";
    ChildProcess server(bac::test::local_server_argv(db.string()), (dir / "server.log").string());
    const auto urls = bac::test::read_listeners(server);
    ASSERT_EQ(urls.size(), 3u) << "the server did not report its three listeners";
    ControlClient c(bac::test::local_client_argv(urls), (dir / "client.log").string());
    ASSERT_EQ(c.line().value("ready", false), true);
    const auto log = [&] { return c.process().log() + "\n--- server\n" + server.log(); };

    ASSERT_TRUE(c.tap("PanelLoginPage/delBtnLogin"));
    ASSERT_TRUE(c.until([&] { return c.text("LobbyList/m_labelMoney") == "1,000,000 BP"; }))
        << log();
    const std::string player = c.text("LobbyList/m_labelID").substr(5);  // "ID : name"
    // No skin yet: the built-in dealer on its own background.
    ASSERT_TRUE(c.until([&] { return dealer(c) == "m_objZarel"; })) << dealer(c);
    EXPECT_EQ(c.get("LobbyList").value("sprite", ""), "Zarel01_bg1");

    // The shop lists the server's three goods by price; Mirvo is bought for 10,000.
    ASSERT_TRUE(c.tap("LobbyList/delShop"));
    ASSERT_TRUE(c.until([&] { return entries(c, kGoods).size() == 3; })) << log();
    EXPECT_EQ(entries(c, kGoods), (std::vector<std::string>{"00010000", "00050000", "00100000"}));
    ASSERT_TRUE(c.tap(kGoods + "mScrool/gTable/00010000"));
    EXPECT_EQ(c.text(kGoods + "objBuyDlg/labelBuyDlg1"),
              "Would you like to purchase a Mirvo skin?");
    ASSERT_TRUE(c.tap(kGoods + "objBuyDlg/delBuy"));
    ASSERT_TRUE(c.until([&] { return c.active(kGoods + "objBuyResultOkDlg"); })) << log();
    ASSERT_TRUE(c.until([&] { return c.text("LobbyList/m_labelMoney") == "990,000 BP"; }));
    Item a = account_in(db);
    EXPECT_EQ(a.points, 990000);
    EXPECT_EQ(a.items, 1);
    EXPECT_EQ(a.place, "inventory");
    ASSERT_TRUE(c.tap(kGoods + "objBuyResultOkDlg/delOk"));

    // The inventory: the built-in dealer and the skin, which is put on at once (none in use).
    ASSERT_TRUE(c.tap(kShop + "m_togleInventory"));
    ASSERT_TRUE(c.until([&] { return entries(c, kInventory).size() == 2; })) << log();
    const std::string item = entries(c, kInventory)[1];
    const std::string entry = kInventory + "mScrool/gTable/" + item + "/";
    EXPECT_EQ(c.get(entry + "m_skinSpr").value("sprite", ""), "마켓_mirvo 320");
    EXPECT_TRUE(c.active(entry + "delCreateNFT"));
    ASSERT_TRUE(c.tap(entry + "delBtnUse"));
    ASSERT_TRUE(c.until([&] { return c.active(entry + "delBtnInUse"); })) << log();
    EXPECT_FALSE(c.active(kInventory + "objIsUseDlg"));
    EXPECT_TRUE(std::regex_match(c.text(entry + "labelTime"), std::regex("7d 0h 0m|6d 23h 5[89]m")))
        << c.text(entry + "labelTime");
    EXPECT_TRUE(account_in(db).in_use);
    // The lobby's dealer is Mirvo's now.
    EXPECT_EQ(dealer(c), "m_objBeauty");
    EXPECT_EQ(c.get("LobbyList").value("sprite", ""), "mirvo_bg1");

    // A skin in use is not minted: the built-in dealer goes back on first.
    EXPECT_FALSE(c.active(entry + "delCreateNFT"));
    ASSERT_TRUE(c.tap(kInventory + "mScrool/gTable/01/delBtnUse"));
    ASSERT_TRUE(c.until([&] { return dealer(c) == "m_objZarel"; })) << log();
    EXPECT_FALSE(account_in(db).in_use);

    // Mint: the request dialog, the wallet's QR code, its approval, the NFT in the list.
    ASSERT_TRUE(c.until([&] { return c.active(entry + "delCreateNFT"); }));
    ASSERT_TRUE(c.tap(entry + "delCreateNFT"));
    EXPECT_FALSE(c.active(entry + "delBtnUse"));
    ASSERT_TRUE(c.until([&] { return c.active("PanelQR"); })) << log();
    EXPECT_FALSE(c.active(kInventory + "objReqQrDlg"));
    ASSERT_TRUE(c.until([&] {
        return c.text("PanelPopupM/Popup/LabelMessage") == "sucess create NFT";
    })) << log();
    EXPECT_FALSE(c.active("PanelQR"));
    ASSERT_TRUE(c.until([&] { return entries(c, kInventory).size() == 1; })) << log();
    a = account_in(db);
    EXPECT_EQ(a.place, "nft");
    EXPECT_EQ(a.points, 990000);
    ASSERT_TRUE(c.tap(kShop + "m_togleNFT"));
    ASSERT_TRUE(c.until([&] { return entries(c, kNfts).size() == 1; })) << log();
    EXPECT_FALSE(c.active(kNfts + "objZeroNFT"));
    EXPECT_EQ(c.get(kNfts + "mScrool/gTable/00/m_skinSpr").value("sprite", ""), "마켓_mirvo 320");

    // Burn: the take-back question, the wallet's QR code, its approval; the list is empty and
    // the skin is in the inventory again.
    ASSERT_TRUE(c.tap(kNfts + "mScrool/gTable/00/delAcquired"));
    ASSERT_TRUE(c.active(kNfts + "objAcquiredDlg"));
    ASSERT_TRUE(c.tap(kNfts + "objAcquiredDlg/delYes"));
    ASSERT_TRUE(c.until([&] { return c.active("PanelQR"); })) << log();
    ASSERT_TRUE(c.until([&] { return c.active(kNfts + "objZeroNFT"); }, 600)) << log();
    EXPECT_FALSE(c.active("PanelQR"));
    a = account_in(db);
    EXPECT_EQ(a.place, "inventory");
    EXPECT_EQ(a.points, 990000);
    ASSERT_TRUE(c.tap(kShop + "m_togleInventory"));
    ASSERT_TRUE(c.until([&] { return entries(c, kInventory).size() == 2; })) << log();
    EXPECT_TRUE(c.active(kInventory + "mScrool/gTable/" + item + "/delCreateNFT"));

    EXPECT_EQ(c.ask({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(c.process().wait_exit(), 0);
    std::string audited;
    EXPECT_EQ(bac::test::run_program({bac::test::built_program("server/baccarat-server"), "audit",
                                      "--db", db.string()},
                                     &audited),
              0)
        << audited;
    // The player's history holds the purchase, the mint and the burn.
    std::string recalled;
    EXPECT_EQ(bac::test::run_program({bac::test::built_program("server/baccarat-server"), "recall",
                                      "--db", db.string(), "--player", player},
                                     &recalled),
              0)
        << recalled;
    for (const std::string& line :
         {std::string("Mirvo"), "mint: item " + item, "burn: item " + item})
        EXPECT_NE(recalled.find(line), std::string::npos) << line << " in\n" << recalled;
}

}  // namespace
