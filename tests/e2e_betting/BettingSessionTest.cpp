// baccarat-client --headless --control against baccarat-server with fast rounds: log in through
// the wallet simulator, enter a table from the lobby and bet through the table's own buttons over
// three coups (single bets, an Undo of one, a Rebet, a Clear, a Double, an Undo of a rebet).
// After every coup the balance the client shows is the one the server's database holds, and the
// server's ledger holds exactly the bets and cancels the buttons asked for. The session is
// recorded, and its recording played back without a server ends on the same scene.

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The node at "A/B/C" in a dump of every root; nullptr when there is none.
json* dumped_node(json& dump, const std::string& path) {
    json* list = &dump["nodes"];
    json* found = nullptr;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, slash - start);
        found = nullptr;
        for (json& n : *list) {
            if (n.value("name", "") == name) {
                found = &n;
                break;
            }
        }
        if (!found || slash == path.size())
            return found;
        list = &(*found)["children"];
        start = slash + 1;
    }
    return found;
}

bool blank_text(json& dump, const std::string& path) {
    json* n = dumped_node(dump, path);
    if (!n)
        return false;
    (*n)["text"] = "";
    return true;
}

// The first field in which two dumps differ, as "path: field".
std::string first_difference(const json& a, const json& b, const std::string& path = "") {
    if (a.is_object() && b.is_object()) {
        const std::string here = a.contains("name") ? path + "/" + a.value("name", "") : path;
        for (const auto& [key, value] : a.items()) {
            if (!b.contains(key))
                return here + ": " + key + " only live";
            if (value != b[key]) {
                if (key == "children" || key == "nodes")
                    return first_difference(value, b[key], here);
                return here + ": " + key + " " + value.dump() + " live, " + b[key].dump() +
                       " replayed";
            }
        }
        return here + ": fields only replayed";
    }
    if (a.is_array() && b.is_array()) {
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i])
                return first_difference(a[i], b[i], path);
        return path + ": " + std::to_string(a.size()) + " children live, " +
               std::to_string(b.size()) + " replayed";
    }
    return path + ": " + a.dump() + " live, " + b.dump() + " replayed";
}

TEST(BettingSession, ButtonsBetRebetDoubleUndoAndClearAndTheBalanceFollowsTheServer) {
    bac::test::TempDir temp("bac_e2e_bet");
    const fs::path dir = temp.path();
    json live_dump;
    std::string wallet;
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
        wallet = urls.url("wallet");

        ControlClient c({bac::test::built_program("src/app/baccarat-client"), "--headless",
                         "--control", "--assets", bac::test::source_path("assets/scene"), "--set",
                         "endpoints.game_server=" + urls.url("game"), "--set",
                         "endpoints.feed_origin=" + urls.url("feeds"), "--set",
                         "endpoints.wallet_origin=" + urls.url("wallet"), "--set",
                         "endpoints.qr_wallet_origin=" + urls.url("wallet"), "--record",
                         (dir / "session.rec").string()},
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
        // The server goes: the recording ends with the close, the client with its pop-up.
        server.stop();
        ASSERT_TRUE(c.until([&] { return c.active("PanelPopupM/Disconnect"); }));
        // Long enough for every timed state text of the table (5 s at most) to have gone.
        c.wait(7);
        live_dump = c.ask({{"cmd", "dump"}});
        c.ask({{"cmd", "quit"}});
    }

    // The recording played back without a server reaches the same screen. What came over HTTP
    // (the notice of the feeds) is not in it, and the chip the player picked is a touch, which
    // the test repeats through the control channel as it did live.
    ControlClient r(
        {bac::test::built_program("src/app/baccarat-client"), "--headless", "--control", "--assets",
         bac::test::source_path("assets/scene"), "--set", "endpoints.wallet_origin=" + wallet,
         "--set", "endpoints.qr_wallet_origin=" + wallet, "--replay",
         (dir / "session.rec").string()},
        (dir / "replay.log").string());
    ASSERT_EQ(r.line().value("ready", false), true);
    json status = json::object();
    for (int i = 0; i < 600 && !status.value("done", false); ++i) {
        status = r.ask({{"cmd", "replay"}});
        r.wait(0.5);
    }
    ASSERT_TRUE(status.value("done", false)) << status.dump();
    EXPECT_GT(status.value("events", 0), 50) << status.dump();
    ASSERT_TRUE(r.tap(kRoom + "delChip5"));
    r.wait(7);
    json replay_dump = r.ask({{"cmd", "dump"}});
    r.ask({{"cmd", "quit"}});
    for (json* dump : {&live_dump, &replay_dump}) {
        ASSERT_TRUE(blank_text(*dump, "PanelPopupM/PopupOK/LabelMessage"));
        // The lobby's exchange sign turns between its two faces for as long as the client runs:
        // which face shows depends on the instant of the dump, not on what was received.
        for (const char* face : {"objMain", "objSide"}) {
            json* n = dumped_node(*dump, std::string("LobbyList/delExchange/Sign/") + face);
            ASSERT_TRUE(n) << face;
            (*n)["active"] = nullptr;
        }
    }
    if (live_dump != replay_dump) {
        std::ofstream(dir / "live.json") << live_dump.dump(1);
        std::ofstream(dir / "replay.json") << replay_dump.dump(1);
        ADD_FAILURE() << "the replay ends on another screen than the live session: "
                      << first_difference(live_dump, replay_dump);
    }
}

}  // namespace
