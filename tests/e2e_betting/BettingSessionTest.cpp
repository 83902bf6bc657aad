// baccarat-client --headless --control against baccarat-server with fast rounds: log in through
// the wallet simulator, enter a table from the lobby and bet through the table's own buttons over
// three coups (single bets, an Undo of one, a Rebet, a Clear, a Double, an Undo of a rebet).
// After every coup the balance the client shows is the one the server's database holds, and the
// server's ledger holds exactly the bets and cancels the buttons asked for.

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ControlClient.h"
#include "support/SourcePath.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using bac::test::ChildProcess;
using bac::test::ControlClient;
using nlohmann::json;

std::int64_t money(std::string s) {
    std::erase(s, ',');
    return s.empty() ? -1 : std::stoll(s);
}

const std::string kRoom = "PanelRoom/";
const std::string kZone = "PanelRoom/m_BetZoneObj";
const std::string kBalance = "PanelRoom/roomTop/labelMyCurrentMoney";
std::string stake_label(int pos) {
    return kRoom + "roomTop/labelBetTotalMoney" + std::to_string(pos) + "/labelMoney";
}

struct Account {
    std::int64_t points = -1;
    std::vector<std::int64_t> moves;  // the bet and cancel amounts of the ledger, in order
};

Account account_in(const fs::path& db_file) {
    SQLite::Database db(db_file.string(), SQLite::OPEN_READONLY);
    Account a;
    SQLite::Statement p(db, "SELECT points FROM accounts");
    if (p.executeStep())
        a.points = p.getColumn(0).getInt64();
    SQLite::Statement l(db,
                        "SELECT amount FROM ledger WHERE kind IN ('bet', 'cancel') ORDER BY id");
    while (l.executeStep())
        a.moves.push_back(l.getColumn(0).getInt64());
    return a;
}

TEST(BettingSession, ButtonsBetRebetDoubleUndoAndClearAndTheBalanceFollowsTheServer) {
    bac::test::TempDir temp("bac_e2e_bet");
    const fs::path dir = temp.path();
    {
        ChildProcess server(
            {bac::test::built_program("server/baccarat-server"), "--set",
             "database.path=" + (dir / "server.db").string(), "--set", "listen.game=127.0.0.1:0",
             "--set", "listen.feeds=127.0.0.1:0", "--set", "listen.wallet=127.0.0.1:0", "--set",
             "wallet.approval_delay_seconds=0", "--set", "rounds.bet_seconds=4", "--set",
             "rounds.shuffle_seconds=1", "--set", "rounds.pace=0.15",
             // The events' rewards would move the balance this test follows.
             "--set", "events.attendance_points=0", "--set", "events.bet_mission_points=0"},
            (dir / "server.log").string());
        const auto urls = bac::test::read_listeners(server);
        ASSERT_EQ(urls.size(), 3u) << "the server did not report its three listeners";

        ControlClient c({bac::test::built_program("src/app/baccarat-client"), "--headless",
                         "--control", "--assets", bac::test::source_path("assets/scene"), "--set",
                         "endpoints.game_server=" + urls.url("game"), "--set",
                         "endpoints.feed_origin=" + urls.url("feeds"), "--set",
                         "endpoints.wallet_origin=" + urls.url("wallet"), "--set",
                         "endpoints.qr_wallet_origin=" + urls.url("wallet")},
                        (dir / "client.log").string());
        ASSERT_EQ(c.line().value("ready", false), true);

        ASSERT_TRUE(c.tap("PanelLoginPage/delBtnLogin"));
        ASSERT_TRUE(c.until([&] { return c.text("LobbyList/m_labelMoney") == "1,000,000 BP"; }))
            << c.text("LobbyList/m_labelMoney");
        ASSERT_TRUE(c.until([&] { return c.active("LobbyList/gScrollview/gTable/02/delBtn"); }));
        ASSERT_TRUE(c.tap("LobbyList/gScrollview/gTable/02/delBtn"));
        ASSERT_TRUE(c.until([&] { return c.active("PanelRoom"); }));
        EXPECT_EQ(c.text(kRoom + "roomTop/labelNo"), "T-2");

        const auto select_chip = [&](int n) {
            const std::string chip = kRoom + "delChip" + std::to_string(n);
            if (!c.get(chip).value("on", false)) {
                ASSERT_TRUE(c.tap(chip));
            }
            ASSERT_TRUE(c.get(chip).value("on", false));
        };
        const auto bet_on = [&](const char* pos) { ASSERT_TRUE(c.tap(kZone + "/" + pos)); };
        // The server's answer is in when the stake label shows the total.
        const auto stake_is = [&](int pos, const std::string& text) {
            EXPECT_TRUE(c.until([&] { return c.text(stake_label(pos)) == text; }, 100))
                << "position " << pos << " shows '" << c.text(stake_label(pos)) << "', not '"
                << text << "'";
        };
        // A fresh betting period: wait out the one that may be running, then its successor.
        const auto next_period = [&] {
            ASSERT_TRUE(c.until([&] { return !c.active(kZone); }));
            ASSERT_TRUE(c.until([&] { return c.active(kZone); }));
        };
        // Settled: the next period has begun; the screen's balance is the server's.
        const auto settled_balance_matches = [&](const char* coup) {
            next_period();
            const Account a = account_in(dir / "server.db");
            EXPECT_EQ(money(c.text(kBalance)), a.points) << coup;
        };

        // Coup 1: 1,000 on Banker, 500 on Tie, then Player (refused at once: Banker holds
        // chips), and Undo of the Tie bet.
        next_period();
        select_chip(3);
        bet_on("delBanker");
        stake_is(3, "1,000");
        EXPECT_EQ(money(c.text(kBalance)), 999000);
        select_chip(2);
        bet_on("delTie");
        stake_is(2, "500");
        bet_on("delPlayer");
        ASSERT_TRUE(c.until([&] { return c.enabled(kRoom + "derUndo"); }));
        ASSERT_TRUE(c.tap(kRoom + "derUndo"));
        stake_is(2, "");
        EXPECT_EQ(c.text(stake_label(3)), "1,000");
        settled_balance_matches("coup 1");

        // Coup 2: Rebet places the Banker 1,000 again; Clear takes it back; Double places 2,000.
        ASSERT_TRUE(c.until([&] { return c.enabled(kRoom + "delRebet"); }));
        ASSERT_TRUE(c.tap(kRoom + "delRebet"));
        stake_is(3, "1,000");
        ASSERT_TRUE(c.tap(kRoom + "delClear"));
        stake_is(3, "");
        ASSERT_TRUE(c.until([&] { return c.enabled(kRoom + "delDouble"); }));
        ASSERT_TRUE(c.tap(kRoom + "delDouble"));
        stake_is(3, "2,000");
        settled_balance_matches("coup 2");

        // Coup 3: Rebet of the doubled stake, Undo (a rebet is cancelled whole), 10,000 on Player.
        ASSERT_TRUE(c.until([&] { return c.enabled(kRoom + "delRebet"); }));
        ASSERT_TRUE(c.tap(kRoom + "delRebet"));
        stake_is(3, "2,000");
        ASSERT_TRUE(c.until([&] { return c.enabled(kRoom + "derUndo"); }));
        ASSERT_TRUE(c.tap(kRoom + "derUndo"));
        stake_is(3, "");
        select_chip(5);
        bet_on("delPlayer");
        stake_is(1, "10,000");
        settled_balance_matches("coup 3");

        const Account a = account_in(dir / "server.db");
        EXPECT_EQ(a.moves, (std::vector<std::int64_t>{-1000, -500, 500, -1000, 1000, -2000, -2000,
                                                      2000, -10000}));
        c.ask({{"cmd", "quit"}});
    }
}

}  // namespace
