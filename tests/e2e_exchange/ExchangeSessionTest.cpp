// baccarat-client --headless --control against baccarat-server, through the exchange panel as a
// player goes: log in, buy points with WIN coins (the wallet simulator approves the purchase by
// itself), then sell points back for coins. After each step the panel's labels show what the
// server's database holds, and at the end `baccarat-server audit` accounts for every point and
// token.

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ChildProcess.h"
#include "support/ControlClient.h"
#include "support/LocalGame.h"
#include "support/SourcePath.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using bac::test::ControlClient;
using nlohmann::json;

// Fields for buying points with coins lie under the first path, those for selling points under the
// second. The toggle tapped halfway through the test switches between them.
const std::string kCoins = "PanelChange/m_objwinwp/";
const std::string kPoints = "PanelChange/m_objwpwin/";

// -1 means that no row was read, so a missing account cannot pass for an empty balance.
struct Balances {
    std::int64_t points = -1, tokens = -1;
};

// Opens the running server's database read-only and anew on each call, so each result reflects
// what is committed by then. The query names no player: it takes the first row and relies on a
// fresh database with one account.
Balances account_in(const fs::path& db_file) {
    SQLite::Database db(db_file.string(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT points, tokens FROM accounts");
    Balances b;
    if (q.executeStep())
        b = {q.getColumn(0).getInt64(), q.getColumn(1).getInt64()};
    return b;
}

TEST(ExchangeSession, BuyPointsWithCoinsThroughTheWalletAndSellThemBackWithLabelsAsTheServerHolds) {
    bac::test::TempDir temp("bac_e2e_exchange");
    const fs::path dir = temp.path();
    const fs::path db = dir / "server.db";
    bac::test::ChildProcess server(bac::test::local_server_argv(db.string()),
                                   (dir / "server.log").string());
    const auto urls = bac::test::read_listeners(server);
    ASSERT_EQ(urls.size(), 3u) << "the server did not report its three listeners";
    ControlClient c(bac::test::local_client_argv(urls), (dir / "client.log").string());
    ASSERT_EQ(c.line().value("ready", false), true);
    // Streamed after an assertion, this runs only when the assertion fails. It joins both logs
    // because each step crosses both processes.
    const auto log = [&] { return c.process().log() + "\n--- server\n" + server.log(); };

    ASSERT_TRUE(c.tap("PanelLoginPage/delBtnLogin"));
    ASSERT_TRUE(c.until([&] { return c.text("LobbyList/m_labelMoney") == "1,000,000 BP"; }))
        << log();
    // Skips the five characters of "ID : ". The name is needed at the end to recall this player's
    // trades.
    const std::string player = c.text("LobbyList/m_labelID").substr(5);  // "ID : name"
    // The starting balances are the baseline. Later checks compare differences, so the initial
    // number of coins need not be known here.
    Balances b = account_in(db);
    ASSERT_TRUE(c.tap("LobbyList/delExchange"));
    ASSERT_TRUE(c.until([&] { return c.text(kCoins + "labelWin") == std::to_string(b.tokens); }))
        << log();
    EXPECT_EQ(c.text(kCoins + "labelPoint"), std::to_string(b.points));

    // 250 coins for 25000 points: the wallet's QR pop-up, its approval, the credit.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(c.tap("PanelChange/Buttons/delBtn100"));
    ASSERT_TRUE(c.tap("PanelChange/Buttons/delBtn10"));
    // The buttons add to the field: 100 + 100 + 10 = 210. A coin buys 100 points, which makes
    // 21000.
    EXPECT_EQ(c.text(kCoins + "inputWin"), "210");
    EXPECT_EQ(c.text(kCoins + "AfterPoint"), "21000");
    // Typing replaces the sum already in the field, so the result is 250 and not 210250.
    EXPECT_EQ(c.ask({{"cmd", "type"}, {"path", kCoins + "inputWin"}, {"text", "250"}})["ok"], true);
    EXPECT_EQ(c.text(kCoins + "AfterPoint"), "25000");
    ASSERT_TRUE(c.tap("PanelChange/delChange"));
    EXPECT_FALSE(c.active("PanelChange"));
    // The database is read only after this message. Read any earlier, it could still hold the
    // balances from before the purchase.
    ASSERT_TRUE(c.until([&] {
        return c.text("PanelPopupM/Popup/LabelMessage") == "KVT -> BP 25000 ADD";
    })) << log();
    EXPECT_FALSE(c.active("PanelQR"));
    const Balances bought = account_in(db);
    EXPECT_EQ(bought.tokens, b.tokens - 250);
    EXPECT_EQ(bought.points, b.points + 25000);
    ASSERT_TRUE(c.until([&] { return c.text("LobbyList/m_labelMoney") == "1,025,000 BP"; }));
    // The lobby label has caught up by now, so the panel's labels are read without waiting.
    ASSERT_TRUE(c.tap("LobbyList/delExchange"));
    EXPECT_EQ(c.text(kCoins + "labelWin"), std::to_string(bought.tokens));
    EXPECT_EQ(c.text(kCoins + "labelPoint"), std::to_string(bought.points));

    // 7000 points back for 70 coins, answered at once.
    ASSERT_TRUE(c.tap("PanelChange/Direction/togle1"));
    EXPECT_EQ(
        c.ask({{"cmd", "type"}, {"path", kPoints + "POINTinputPoint"}, {"text", "7000"}})["ok"],
        true);
    // The same rate the other way: 7000 / 100 = 70.
    EXPECT_EQ(c.text(kPoints + "POINTinputWin"), "70");
    ASSERT_TRUE(c.tap("PanelChange/delChange"));
    ASSERT_TRUE(c.until([&] {
        return c.text("PanelPopupM/Popup/LabelMessage") == "BP -> HOLD SUCESS";
    })) << log();
    const Balances sold = account_in(db);
    EXPECT_EQ(sold.tokens, bought.tokens + 70);
    EXPECT_EQ(sold.points, bought.points - 7000);
    // 1,025,000 less the 7,000 points sold.
    ASSERT_TRUE(c.until([&] { return c.text("LobbyList/m_labelMoney") == "1,018,000 BP"; }));
    ASSERT_TRUE(c.tap("LobbyList/delExchange"));
    EXPECT_EQ(c.text(kPoints + "POINTlabelWin"), std::to_string(sold.tokens));
    EXPECT_EQ(c.text(kPoints + "POINTlabelPoint"), std::to_string(sold.points));

    EXPECT_EQ(c.ask({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(c.process().wait_exit(), 0);
    std::string audited;
    // The verdict is the exit code; the captured text serves only the failure message.
    EXPECT_EQ(bac::test::run_program({bac::test::built_program("server/baccarat-server"), "audit",
                                      "--db", db.string()},
                                     &audited),
              0)
        << audited;
    std::string recalled;
    EXPECT_EQ(bac::test::run_program({bac::test::built_program("server/baccarat-server"), "recall",
                                      "--db", db.string(), "--player", player},
                                     &recalled),
              0)
        << recalled;
    // Amounts are signed from the player's side: buying costs 250 coins and brings 25000 points,
    // selling brings 70 coins and costs 7000 points.
    for (const char* line :
         {"point_purchase done: -250 KVT 25000 BP", "token_gain done: 70 KVT -7000 BP"})
        EXPECT_NE(recalled.find(line), std::string::npos) << line << " in\n" << recalled;
}

}  // namespace
