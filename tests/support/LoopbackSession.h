#pragma once
// One game connection whose other end is the client's own transport, joined in memory and
// logged in, with the exchange, the events and the ticker beside it, for programs that drive the
// server's receive path with many frames: every body sent is framed, sequenced and scrambled as
// the client does it.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/headless/MemoryWebSocket.h"
#include "protocol/SessionRecords.h"
#include "server/EventDesk.h"
#include "server/ExchangeDesk.h"
#include "server/GameSession.h"
#include "server/Marquee.h"
#include "transport/CMarshal.h"
#include "transport/WebGameSocket.h"

namespace bac::test {

// Keeps only the last message the server wrote.
struct LastMessage : server::ConnectionOutput {
    void send_message(std::span<const uint8_t> bytes) override {
        last.assign(bytes.begin(), bytes.end());
    }
    void close(int) override {}
    std::vector<uint8_t> last;
};

struct LoopbackSession {
    // Makes the tables the session plays at, on the rig's own store; by default tables that seat
    // anyone and deal nothing.
    using MakeTables = std::function<std::unique_ptr<server::TableHooks>(server::AccountStore&)>;

    LoopbackSession(const std::string& account, int64_t public_key, int64_t private_key,
                    const MakeTables& make_tables = {})
        : store(":memory:"),
          wallet(true, 0.0),
          tables(make_tables ? make_tables(store) : std::make_unique<server::DefaultTables>()),
          shop(server::default_goods(), store, [this] { return wall_now; }),
          ctx{server::ServerSettings{}, store, wallet, *tables, {}},
          exchanges(store),
          exchange(ctx, exchanges),
          events(ctx, store),
          marquee(ctx, store.db()),
          session(ctx, output, 1, "loopback") {
        ctx.exchange = &exchange;
        ctx.events = &events;
        ctx.marquee = &marquee;
        ctx.shop = &shop;
        ctx.coup_watchers = {&events, &marquee};
        events.start();
        auto mem = std::make_unique<platform::MemoryWebSocket>();
        socket = mem.get();
        client.set_socket(std::move(mem));
        socket->connect();
        socket->open();
        session.start_with_keys(now, public_key, private_key);
        client.start_scrambling(public_key, private_key);
        send(CMarshal::getByteFromObject(PTQID_REQ{}));
        // The answer follows the 8-byte frame header.
        auto qid = output.last.size() > 8
                       ? CMarshal::decode<PTQID_RESULT>(std::span(output.last).subspan(8))
                       : std::nullopt;
        auto pending = nlohmann::json::parse(wallet.handle({"GET", "/api/pending", "", ""}).body);
        if (qid && pending.size() == 1) {
            wallet.approve(pending[0]["id"].get<int64_t>(), account);
            PTQRLOGIN_CHECK check;
            check.szQID = qid->szQID;
            send(CMarshal::getByteFromObject(check));
        }
    }

    // Sends one body the way the client does and hands what it wrote to the server.
    void send(std::span<const uint8_t> body) {
        client.Send(body);
        for (auto& message : socket->take_sent()) {
            session.on_message(message, now);
        }
    }

    server::AccountStore store;
    server::WalletSimulator wallet;
    std::unique_ptr<server::TableHooks> tables;
    int64_t wall_now = 1'800'000'000;  // the shop's clock, Unix seconds
    server::ShopService shop;
    server::ServerContext ctx;
    server::ExchangeStore exchanges;
    server::ExchangeDesk exchange;
    server::EventDesk events;
    server::Marquee marquee;
    LastMessage output;
    server::GameSession session;
    WebGameSocket client;
    platform::MemoryWebSocket* socket = nullptr;
    server::GameSession::Clock::time_point now = server::GameSession::Clock::now();
};

}  // namespace bac::test
