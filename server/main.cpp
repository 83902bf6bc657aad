// baccarat-server: the reference game server, its feeds and its wallet simulator.

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>

#include "server/AccountStore.h"
#include "server/EventDesk.h"
#include "server/EventLoop.h"
#include "server/ExchangeDesk.h"
#include "server/ExchangeStore.h"
#include "server/Marquee.h"
#include "server/NetServer.h"
#include "server/ServerContext.h"
#include "server/ServerSettings.h"
#include "server/WalletSimulator.h"
#include "server/shop/ShopService.h"
#include "server/tables/CoupStore.h"
#include "server/tables/TableRunner.h"
#include "server/tables/WalCheckpointer.h"

#ifndef BAC_VERSION
// Fallback for a build that does not define the version itself; --version prints it.
#define BAC_VERSION "0.0.0"
#endif

namespace {

// How long a stop waits for the connections to close before the loop is stopped regardless.
constexpr auto kStopDeadline = std::chrono::seconds(5);
// How often the services look at the clock: the wallet's settled purchases, the ticker queue of
// the marquee command, the end of an event period. A queued ticker message goes out within it.
constexpr auto kServiceTick = std::chrono::milliseconds(200);

// Brings the server up, runs the event loop until a signal stops it, then takes everything down.
// The order is store, shop, wallet, tables, context, desks, and last the network, so that no
// client connects before the stored state has been read back. Returns 0 after a stop, 2 when the
// tables cannot be built and 1 for the other failures at start.
int run(const bac::server::ServerSettings& loaded) {
    using namespace bac::server;
    // The store, the checkpointer, the shop and the tables are optionals so that a failed
    // constructor can be reported here, and so that the end of this function can destroy them in
    // an order of its choosing.
    std::optional<AccountStore> store;
    try {
        store.emplace(loaded.database_path);
    } catch (const StoreError& e) {
        std::fprintf(stderr, "baccarat-server: database %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "baccarat-server: database %s: %s\n", loaded.database_path.c_str(),
                     e.what());
        return 1;
    }
    std::optional<WalCheckpointer> checkpoints;
    // An in-memory database has no write-ahead log file to keep small, so it gets no checkpointer.
    if (loaded.database_path != ":memory:") {
        // The limit is widened before the multiplication: 2048 MiB is 2'147'483'648 bytes, one
        // more than a 32-bit int can hold.
        checkpoints.emplace(store->db(), loaded.database_path,
                            int64_t{loaded.wal_limit_mib} * 1024 * 1024);
    }
    std::optional<ShopService> shop;
    try {
        shop.emplace(loaded.shop_goods, *store);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "baccarat-server: shop: %s\n", e.what());
        return 1;
    }
    WalletSimulator wallet(loaded.wallet_manual, loaded.approval_delay_seconds,
                           loaded.request_expiry_seconds);
    std::optional<TableRunner> tables;
    try {
        tables.emplace(loaded, *store);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "baccarat-server: tables: %s\n", e.what());
        return 2;
    }
    ServerContext ctx{loaded, *store, wallet, *tables, {}};
    // The desks take the context in their constructors and the context points back at them, so
    // these pointers can be set only after the desks exist. They have to be in place before bind()
    // and the start calls below.
    ctx.shop = &*shop;
    ExchangeStore exchanges(*store);
    ExchangeDesk exchange(ctx, exchanges);
    Marquee marquee(ctx, store->db());
    EventDesk events(ctx, *store);
    ctx.exchange = &exchange;
    ctx.events = &events;
    ctx.marquee = &marquee;
    ctx.coup_watchers = {&events, &marquee};
    tables->bind(ctx);

    EventLoop loop(loaded.io_threads);
    const auto& game = loop.game();
    {
        // The timers, the network server and the signal set live in this block, so they are
        // destroyed at its closing brace, before the tables, the shop and the store are reset.
        try {
            tables->start(&game);
        } catch (const std::exception& e) {
            // A store the refund cannot read must be looked at before anyone plays on it.
            std::fprintf(stderr, "baccarat-server: refunding unsettled coups: %s\n", e.what());
            return 1;
        }
        try {
            // These read stored state back and can throw, so they run before the service timer is
            // armed and before the server listens.
            exchange.start();
            marquee.start();
            events.start();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "baccarat-server: reading the events and exchanges back: %s\n",
                         e.what());
            return 1;
        }
        boost::asio::steady_timer services(game);
        // The function sets the timer and its handler calls the function again, which makes the
        // tick repeat. Both are captured by reference and must outlive the loop's run. The timer
        // is set anew after the work is done, so a slow tick delays the next one and two ticks of
        // this chain never overlap.
        std::function<void()> tick_services = [&] {
            services.expires_after(kServiceTick);
            services.async_wait([&](const boost::system::error_code& ec) {
                // Cancelling the timer at the stop arrives here as an error; returning without a
                // new wait ends the chain.
                if (ec) {
                    return;
                }
                // If one service throws, those after it wait for the next tick. The exception is
                // caught here so that the timer is still set again.
                try {
                    exchange.sweep();
                    marquee.poll();
                    events.tick();
                } catch (const std::exception& e) {
                    spdlog::error("services: {}", e.what());
                }
                tick_services();
            });
        };
        tick_services();
        NetServer server(loop, ctx);
        // An empty text means that the server is listening; otherwise the text says why it is not.
        if (auto err = server.start(); !err.empty()) {
            std::fprintf(stderr, "baccarat-server: %s\n", err.c_str());
            return 1;
        }
        // The signals are caught before the listening lines go out: a script that stops the
        // server as soon as it has read them must get the clean stop, not the default kill.
        boost::asio::signal_set signals(game, SIGINT, SIGTERM);
        for (const auto& line : server.listening_lines()) {
            std::cout << line << '\n';
        }
        std::cout.flush();

        boost::asio::steady_timer deadline(game);
        // One wait takes one signal, so the stop sequence below runs once.
        signals.async_wait([&](const boost::system::error_code& ec, int sig) {
            if (ec) {
                return;
            }
            spdlog::info("signal {}: stopping", sig);
            // The deadline is armed before server.stop() is called, because the callback given to
            // that call cancels it and must find the wait already there.
            deadline.expires_after(kStopDeadline);
            deadline.async_wait([&](const boost::system::error_code& e) {
                // No error means that the time ran out. When the connections close in time, the
                // cancelled wait ends with an error and does nothing.
                if (!e) {
                    spdlog::warn("connections still open after {} s; stopping anyway",
                                 kStopDeadline.count());
                    loop.stop();
                }
            });
            // The tables and the service tick are halted before the network server is asked to
            // close, so that they start no new work while connections end. The loop itself stops
            // last, from the callback or from the deadline.
            tables->stop();
            services.cancel();
            server.stop([&] {
                deadline.cancel();
                loop.stop();
            });
        });
        spdlog::info("event loop on {} thread{}", loop.threads(), loop.threaded() ? "s" : "");
        loop.run();
        // The coups between bet start and settlement would otherwise hold their bettors' stakes
        // until the next start: give them back now, while the store is still open.
        try {
            // This needs the tables and the store, so it comes before the resets, and it follows
            // loop.run() because coups may still settle while the loop runs.
            if (int n = tables->coups().refund_unsettled(); n > 0) {
                spdlog::info("refunded the stakes of {} coups in progress at the stop", n);
            }
        } catch (const std::exception& e) {
            spdlog::warn("coups in progress stay open, the next start refunds them: {}", e.what());
        }
    }
    // The tables, the shop and the checkpointer were each built on the store or its database
    // handle, so they go first.
    tables.reset();
    shop.reset();
    checkpoints.reset();
    store.reset();  // closes the database after everything in flight is done
    spdlog::info("stopped");
    return 0;
}

// SQLite's own checks, then the ledger, the stored coups, the exchanges, the rewards and the shop
// replayed; 0 only when the file is sound and every balance, stake, payout, deal, exchange,
// reward, purchase and item holds.
int audit(const std::string& db) {
    using namespace bac::server;
    try {
        AccountStore store(db, StoreOpen::Inspect);
        CoupStore coups(store);
        ExchangeStore exchanges(store);
        RewardBook rewards(store);
        // The coup audit supplies the report; the parts below add their lines to the same list of
        // problems.
        StoreAuditReport report = coups.audit();
        int64_t exchanges_checked = 0;
        int64_t rewards_checked = 0;
        // Like every part of the audit, one that cannot be read is a fault, not the end.
        auto part = [&](const char* what, auto&& run) {
            // Each part returns its faults as lines of text. An exception becomes one more line,
            // so a part that cannot be read still makes the audit report a problem while the
            // remaining parts run.
            try {
                for (auto& line : run()) {
                    report.problems.push_back(std::move(line));
                }
            } catch (const std::exception& e) {
                report.problems.push_back(fmt::format("{}: cannot be read: {}", what, e.what()));
            }
        };
        part("exchanges", [&] { return exchanges.audit(&exchanges_checked); });
        part("rewards", [&] { return rewards.audit(&rewards_checked); });
        ShopAuditReport items;
        part("shop", [&] {
            // Only the lines of text are moved out; the counts stay in items for the summary
            // further down.
            items = ShopStore(store).audit();
            return std::move(items.problems);
        });
        for (const auto& line : report.problems) {
            std::cout << line << '\n';
        }
        std::cout << exchanges_checked << " exchanges and " << rewards_checked
                  << " rewards checked\n";
        std::cout << items.purchases << " purchases checked, " << items.in_inventory
                  << " items in inventories, " << items.as_nft << " as NFTs\n";
        std::cout << report.coups_checked << " coups checked, " << report.coups_open
                  << " still open, " << report.problems.size() << " problems\n";
        // 0 and 1 are verdicts on a database that could be opened; 2 means that the audit itself
        // broke off.
        return report.ok() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "baccarat-server audit: %s: %s\n", db.c_str(), e.what());
        return 2;
    }
}

// Writes the codes as two hex digits parted by spaces, with "--" for a zero code: 0x2a, 0, 0x05
// becomes "2a -- 05".
std::string cards_text(const std::vector<bac::server::CardCode>& cards) {
    std::string out;
    for (auto c : cards) {
        out += c == 0 ? std::string("--") : fmt::format("{:02x}", c);
        out += ' ';
    }
    // Drops the space after the last card. An empty list has no such space, and size() - 1 would
    // wrap around on it.
    return out.empty() ? out : out.substr(0, out.size() - 1);
}

// Prints a player's history to standard output, applying the limit to each kind of record
// separately. Finding nothing is not an error: the status is 0, and 2 is kept for exceptions.
int recall(const std::string& db, const std::string& player, int limit) {
    using namespace bac::server;
    try {
        AccountStore store(db, StoreOpen::Inspect);
        CoupStore coups(store);
        ExchangeStore exchanges(store);
        RewardBook rewards(store);
        auto rows = coups.recall(player, limit);
        if (rows.empty()) {
            std::cout << "no coups for " << player << '\n';
        }
        for (const auto& r : rows) {
            std::cout << fmt::format(
                "coup {} table {} shoe {} round {} {}: cards [{}] result {} stakes "
                "PP {} P {} T {} B {} BP {} credited {}\n",
                r.coup_id, r.table_no, r.shoe_no, r.round, r.state, cards_text(r.wire_cards),
                r.result_code, r.stakes[0], r.stakes[1], r.stakes[2], r.stakes[3], r.stakes[4],
                r.alter);
        }
        for (const auto& e : exchanges.recall(player, limit)) {
            // The signs show the player's side of the trade. For stored amounts of 5 tokens and
            // 500 points, a point purchase prints "-5 KVT 500 BP" and the other direction "5 KVT
            // -500 BP".
            const bool buy = e.kind == "point_purchase";
            std::cout << fmt::format("exchange {} {} {}: {} KVT {} BP\n", e.trade_id, e.kind,
                                     e.state, buy ? -e.tokens : e.tokens,
                                     buy ? e.points : -e.points);
        }
        for (const auto& r : rewards.recall(player, limit)) {
            std::cout << fmt::format("reward {} {}: {} BP\n", r.kind, r.day, r.amount);
        }
        ShopStore shop(store);
        auto events = shop.recall(player, limit);
        if (events.empty()) {
            std::cout << "no purchases, mints or burns for " << player << '\n';
        }
        for (const auto& e : events) {
            // The stored time counts seconds from the Unix epoch, so 86'400 prints as 1970-01-02
            // 00:00:00 UTC whatever the machine's time zone.
            const auto at = fmt::format("{:%Y-%m-%d %H:%M:%S} UTC",
                                        fmt::gmtime(static_cast<std::time_t>(e.at)));
            if (e.kind == "purchase") {
                std::cout << fmt::format("{} purchase: {} (skin {}) for {} BP, {} days, item {}\n",
                                         at, e.name, e.item_id, e.price, e.days, e.index);
            } else {
                // Whatever is not a purchase lands here, and a kind other than "mint" is worded as
                // an item coming back from its token.
                std::cout << fmt::format("{} {}: item {} {} (skin {}) {} token {}, trade {}\n", at,
                                         e.kind, e.index, e.name, e.item_id,
                                         e.kind == "mint" ? "as" : "back from", e.token_id,
                                         e.trade_id);
            }
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "baccarat-server recall: %s: %s\n", db.c_str(), e.what());
        return 2;
    }
}

}  // namespace

// Parses the command line, sets up logging, then either runs one subcommand and returns its status
// or loads the settings and runs the server.
int main(int argc, char** argv) {
    CLI::App app{
        "baccarat-server: the reference game server, its version and notice feeds and "
        "a wallet simulator that stands in for the players' wallet app."};
    std::optional<std::string> config;
    std::vector<std::string> sets;
    std::string log_level = "info";
    app.add_option("--config", config, "Settings file (TOML); built-in defaults without it")
        ->check(CLI::ExistingFile);
    app.add_option("--set", sets, "Override one setting: section.key=value (repeatable)");
    app.add_option("--log-level", log_level, "trace, debug, info, warn, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}));
    app.set_version_flag("--version", std::string("baccarat-server ") + BAC_VERSION);
    // The --db options of the three subcommands all write to this one string.
    std::string db;
    std::string player;
    auto* audit_cmd = app.add_subcommand(
        "audit",
        "Replay the ledger, the stored coups, exchanges, rewards, purchases and items; exit "
        "status 0 only when all hold");
    audit_cmd->add_option("--db", db, "The server's database")
        ->required()
        ->check(CLI::ExistingFile);
    int limit = 10;
    auto* recall_cmd = app.add_subcommand(
        "recall",
        "Print a player's latest coups, exchanges, event rewards, purchases, mints and burns "
        "(ten of each)");
    recall_cmd->add_option("--db", db, "The server's database")
        ->required()
        ->check(CLI::ExistingFile);
    recall_cmd->add_option("--player", player, "Account name")->required();
    recall_cmd->add_option("--limit", limit, "How many of each to print (default 10)")
        ->check(CLI::Range(1, 1'000'000));
    std::string text;
    auto* marquee_cmd = app.add_subcommand(
        "marquee",
        "Send a ticker message to every player of the server running on that database; exit "
        "status 0 once it went out, 1 when no server took it within 3 s (it is withdrawn), 2 a "
        "bad text or database");
    marquee_cmd->add_option("--db", db, "The running server's database")
        ->required()
        ->check(CLI::ExistingFile);
    marquee_cmd->add_option("text", text, "The message: one line, 6 to 199 bytes in EUC-KR")
        ->required();
    // The macro returns from main by itself on a bad command line and after --help or --version,
    // so the code below sees checked arguments.
    CLI11_PARSE(app, argc, argv);

    // Logging goes to standard error, which leaves standard output to the listening lines and the
    // reports that scripts read.
    auto logger = spdlog::stderr_color_mt("server");
    spdlog::set_default_logger(logger);
    spdlog::set_level(spdlog::level::from_str(log_level));

    // The subcommands return before the settings are loaded, so --config and --set have no effect
    // on them.
    if (*audit_cmd) {
        return audit(db);
    }
    if (*recall_cmd) {
        return recall(db, player, limit);
    }
    if (*marquee_cmd) {
        return bac::server::Marquee::post(db, text, std::cout, std::cerr);
    }

    auto loaded = bac::server::load_settings(config, sets);
    // The result holds either an error text or the settings; the text is tested first, so the
    // std::get below finds settings.
    if (auto* err = std::get_if<std::string>(&loaded)) {
        std::fprintf(stderr, "baccarat-server: %s\n", err->c_str());
        return 2;
    }
    return run(std::get<bac::server::ServerSettings>(loaded));
}
