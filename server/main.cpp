// baccarat-server: the reference game server, its feeds and its wallet simulator.

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdio>
#include <iostream>
#include <optional>

#include "server/AccountStore.h"
#include "server/NetServer.h"
#include "server/ServerContext.h"
#include "server/ServerSettings.h"
#include "server/WalletSimulator.h"

#ifndef BAC_VERSION
#define BAC_VERSION "0.0.0"
#endif

namespace {

constexpr auto kStopDeadline = std::chrono::seconds(5);

int run(const bac::server::ServerSettings& loaded) {
    using namespace bac::server;
    std::optional<AccountStore> store;
    try {
        store.emplace(loaded.database_path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "baccarat-server: database %s: %s\n", loaded.database_path.c_str(),
                     e.what());
        return 1;
    }
    WalletSimulator wallet(loaded.wallet_manual, loaded.approval_delay_seconds);
    DefaultTables tables;
    ServerContext ctx{loaded, *store, wallet, tables, {}};

    boost::asio::io_context io(1);
    {
        NetServer server(io, ctx);
        if (auto err = server.start(); !err.empty()) {
            std::fprintf(stderr, "baccarat-server: %s\n", err.c_str());
            return 1;
        }
        for (const auto& line : server.listening_lines()) {
            std::cout << line << '\n';
        }
        std::cout.flush();

        boost::asio::signal_set signals(io, SIGINT, SIGTERM);
        boost::asio::steady_timer deadline(io);
        signals.async_wait([&](const boost::system::error_code& ec, int sig) {
            if (ec) {
                return;
            }
            spdlog::info("signal {}: stopping", sig);
            deadline.expires_after(kStopDeadline);
            deadline.async_wait([&](const boost::system::error_code& e) {
                if (!e) {
                    spdlog::warn("connections still open after {} s; stopping anyway",
                                 kStopDeadline.count());
                    io.stop();
                }
            });
            server.stop([&] {
                deadline.cancel();
                io.stop();
            });
        });
        io.run();
    }
    store.reset();  // closes the database after everything in flight is done
    spdlog::info("stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "baccarat-server: the reference game server, its version and notice feeds and "
        "a wallet simulator that approves logins."};
    std::optional<std::string> config;
    std::vector<std::string> sets;
    std::string log_level = "info";
    app.add_option("--config", config, "Settings file (TOML); built-in defaults without it")
        ->check(CLI::ExistingFile);
    app.add_option("--set", sets, "Override one setting: section.key=value (repeatable)");
    app.add_option("--log-level", log_level, "trace, debug, info, warn, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}));
    app.set_version_flag("--version", std::string("baccarat-server ") + BAC_VERSION);
    CLI11_PARSE(app, argc, argv);

    auto logger = spdlog::stderr_color_mt("server");
    spdlog::set_default_logger(logger);
    spdlog::set_level(spdlog::level::from_str(log_level));

    auto loaded = bac::server::load_settings(config, sets);
    if (auto* err = std::get_if<std::string>(&loaded)) {
        std::fprintf(stderr, "baccarat-server: %s\n", err->c_str());
        return 2;
    }
    return run(std::get<bac::server::ServerSettings>(loaded));
}
