#pragma once
// The command lines of a built server on free loopback ports with a database of the test's own,
// the wallet approving at once, and of the headless client pointed at what that server announced.
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/SourcePath.h"

namespace bac::test {

inline std::vector<std::string> local_server_argv(const std::string& db) {
    return {built_program("server/baccarat-server"),
            "--set",
            "database.path=" + db,
            "--set",
            "listen.game=127.0.0.1:0",
            "--set",
            "listen.feeds=127.0.0.1:0",
            "--set",
            "listen.wallet=127.0.0.1:0",
            "--set",
            "wallet.approval_delay_seconds=0",
            "--set",
            "events.attendance_points=0"};
}

inline std::vector<std::string> local_client_argv(const Listeners& urls) {
    return {built_program("src/app/baccarat-client"),
            "--headless",
            "--control",
            "--assets",
            source_path("assets/scene"),
            "--set",
            "endpoints.game_server=" + urls.url("game"),
            "--set",
            "endpoints.feed_origin=" + urls.url("feeds"),
            "--set",
            "endpoints.wallet_origin=" + urls.url("wallet"),
            "--set",
            "endpoints.qr_wallet_origin=" + urls.url("wallet")};
}

}  // namespace bac::test
