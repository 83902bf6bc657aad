// A short automatic session of the headless client against the real server on free loopback
// ports: the player logs in through the wallet simulator, reports the lobby's ten tables, buys
// the cheapest skin, puts it on, mints it and takes it back, then goes to a table; the
// screenshots it was asked for are refused with the reason, since there is no window.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using bac::test::ChildProcess;

TEST(AutoPlaySession, LogsInReportsTheLobbyAndBuysUsesMintsAndTakesBackASkin) {
    bac::test::TempDir temp("bac_autoplay");
    const fs::path dir = temp.path();
    {
        ChildProcess server(
            {bac::test::built_program("server/baccarat-server"), "--set",
             "database.path=" + (dir / "server.db").string(), "--set", "listen.game=127.0.0.1:0",
             "--set", "listen.feeds=127.0.0.1:0", "--set", "listen.wallet=127.0.0.1:0", "--set",
             "wallet.approval_delay_seconds=0", "--set", "events.attendance_points=0"},
            (dir / "server.log").string());
        const auto urls = bac::test::read_listeners(server);
        ASSERT_EQ(urls.size(), 3u) << "the server did not report its three listeners";
        // The session ends by itself; its length is a guard, the shop is done well before it.
        ChildProcess client(
            {bac::test::built_program("src/app/baccarat-client"), "--headless", "--autoplay",
             "--autoplay-seconds", "60", "--screenshots", (dir / "shots").string(), "--set",
             "endpoints.game_server=" + urls.url("game"), "--set",
             "endpoints.feed_origin=" + urls.url("feeds"), "--set",
             "endpoints.wallet_origin=" + urls.url("wallet"), "--set",
             "endpoints.qr_wallet_origin=" + urls.url("wallet")},
            (dir / "client.log").string());
        ASSERT_TRUE(client.started()) << client.error();
        std::vector<std::string> lines;
        while (auto l = client.read_line())
            lines.push_back(*l);
        EXPECT_EQ(client.wait_exit(), 0) << client.status();

        std::string all;
        for (const auto& l : lines)
            all += l + "\n";
        auto line_with = [&](const std::string& what) -> std::string {
            for (const auto& l : lines)
                if (l.find(what) != std::string::npos)
                    return l;
            return {};
        };
        EXPECT_FALSE(line_with("screen login:").empty()) << all;
        EXPECT_FALSE(line_with("tap Login (attempt 1)").empty()) << all;
        ASSERT_FALSE(line_with("screen lobby:").empty()) << all;
        const std::string tables = line_with("lobby lists 10 tables:");
        ASSERT_FALSE(tables.empty()) << all;
        for (const char* t : {"T-1 ", "T-5 ", "T-10 "})
            EXPECT_NE(tables.find(t), std::string::npos) << t << ": " << tables;
        // Screens come in the order a player meets them.
        EXPECT_LT(all.find("screen login:"), all.find("screen lobby:"));
        // The shop's steps, in order, before the table.
        const char* shop[] = {"shop: Mirvo for 10000BP, the cheapest of ",
                              "shop asks: Would you like to purchase a Mirvo skin?",
                              "shop: bought; balance ",
                              "the lobby's dealer is Mirvo on mirvo_bg1",
                              "tap MINT NFT on item ",
                              "minted item ",
                              "taken back: item ",
                              "tap table 01"};
        std::size_t at = 0;
        for (const char* step : shop) {
            const std::size_t found = all.find(step, at);
            EXPECT_NE(found, std::string::npos) << step << " after char " << at << " of\n" << all;
            if (found != std::string::npos)
                at = found;
        }
        EXPECT_TRUE(line_with("shop: no answer").empty()) << all;
        EXPECT_NE(line_with("no screenshots:").find("headless"), std::string::npos) << all;
        EXPECT_FALSE(fs::exists(dir / "shots") && !fs::is_empty(dir / "shots"));
        EXPECT_FALSE(line_with("session over").empty()) << all;
    }
}

}  // namespace
