// The server's receive path: one logged-in game connection takes the fuzzer's input as a run
// of client messages. Each chunk is either raw bytes (any framing, any garbage) or a body that
// the client's own transport frames, sequences and scrambles, so that the request handlers
// behind the checks are reached too; the connection sits at a real table, so bets and cancels
// reach its coups. Other chunks settle the wallet's requests (approve, deny, expire) and let the
// exchange and the shop act on them, or send a well-formed exchange or event request whose
// amounts the chunk picks; the shop's clock runs on with the ticks, so that skins run out. The
// seeds buy, use, mint and burn. The store's whole audit runs after each input.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>

#include "protocol/SessionRecords.h"
#include "protocol/ShopRecords.h"
#include "protocol/TableRecords.h"
#include "server/EventDesk.h"
#include "server/ExchangeStore.h"
#include "server/tables/TableRunner.h"
#include "support/FuzzChecks.h"
#include "support/LoopbackSession.h"

namespace {

using bac::CMarshal;

int64_t amount_of(std::span<const uint8_t> chunk, size_t at) {
    int64_t v = 0;
    std::memcpy(&v, chunk.data() + at,
                std::min<size_t>(8, chunk.size() > at ? chunk.size() - at : 0));
    return v;
}

// The wallet's pending requests, settled one way for all of them.
void settle_wallet(bac::test::LoopbackSession& rig, uint8_t how) {
    auto pending = nlohmann::json::parse(rig.wallet.handle({"GET", "/api/pending", "", ""}).body);
    for (const auto& p : pending) {
        const int64_t id = p["id"].get<int64_t>();
        if (how % 3 == 0) {
            rig.wallet.approve(id, std::nullopt);
        } else if (how % 3 == 1) {
            rig.wallet.deny(id);
        }
    }
    if (how % 3 == 2) {
        rig.wallet.tick(bac::server::WalletSimulator::Clock::now() + std::chrono::hours(1));
    }
    rig.exchange.sweep();
}

// One exchange or event request, laid out as the client sends it, with the chunk's amounts.
void send_request(bac::test::LoopbackSession& rig, std::span<const uint8_t> chunk) {
    const uint8_t pick = chunk.empty() ? 0 : chunk[0];
    const int64_t a = amount_of(chunk, 1) % 100'000;
    switch (pick % 5) {
        case 0: {
            bac::PTPOINTBUY buy;
            buy.nAmountIn = a;
            buy.nAmountOut = pick & 8 ? amount_of(chunk, 9) : a * 100;
            rig.send(CMarshal::getByteFromObject(buy));
            break;
        }
        case 1: {
            // The latest purchase the wallet holds, or the chunk's bytes as a trade id.
            bac::PTPOINTBUYFINISH finish;
            auto pending =
                nlohmann::json::parse(rig.wallet.handle({"GET", "/api/pending", "", ""}).body);
            std::string trade = pending.empty() ? std::string(chunk.begin(), chunk.end())
                                                : pending.back()["trade_id"].get<std::string>();
            std::copy_n(trade.begin(), std::min(trade.size(), finish.szTradeID.size()),
                        finish.szTradeID.begin());
            rig.send(CMarshal::getByteFromObject(finish));
            break;
        }
        case 2: {
            bac::PTTOKENGAIN gain;
            gain.nAmountIn = pick & 8 ? amount_of(chunk, 1) : a * 100'000'000;
            gain.nAmountOut = pick & 16 ? amount_of(chunk, 9) : a * 100'000;
            rig.send(CMarshal::getByteFromObject(gain));
            break;
        }
        case 3:
            rig.send(CMarshal::getByteFromObject(bac::PTEVENT2026_POPUP_REQ{}));
            break;
        default: {
            bac::PTGAME_INFO_POPUP info;
            info.byTableNo = static_cast<uint8_t>(a);
            rig.send(CMarshal::getByteFromObject(info));
        }
    }
}

// A fast table on a clock the input moves, where the session sits.
struct Tables {
    std::int64_t now_ms = 0;
    bac::server::TableRunner* runner = nullptr;

    bac::test::LoopbackSession::MakeTables maker() {
        return [this](bac::server::AccountStore& store) {
            bac::server::ServerSettings s;
            s.bet_seconds = 2;
            s.shuffle_seconds = 1;
            s.pace = 0.05;
            s.rng_seed = 1;
            s.tables = {{1, 1, 100, 10'000}};
            auto r =
                std::make_unique<bac::server::TableRunner>(s, store, [this] { return now_ms; });
            runner = r.get();
            return r;
        };
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bac::test::quiet_logs();
    Tables tables;
    bac::test::LoopbackSession rig("fuzz", 0x1122334455667788, 0x0102030405060708, tables.maker());
    auto& session = rig.session;
    auto& now = rig.now;
    tables.runner->bind(rig.ctx);
    tables.runner->start(nullptr);
    bac::PTTABLE_IN in;
    in.byTableNo = 1;
    rig.send(CMarshal::getByteFromObject(in));

    // Chunks: [length][mode][length bytes]. Mode bit 1 sends the bytes as a protected body,
    // bit 2 lets 5 s pass (and the shop's clock 6 h times mode >> 4), bit 4 settles the wallet,
    // bit 8 sends a well-formed request.
    size_t at = 0;
    while (at + 2 <= size && !session.closing()) {
        size_t len = std::min<size_t>(data[at], size - at - 2);
        const uint8_t mode = data[at + 1];
        std::span<const uint8_t> chunk(data + at + 2, len);
        if (mode & 8) {
            send_request(rig, chunk);
        } else if (mode & 1) {
            rig.send(chunk);
        } else {
            session.on_message(chunk, now);
        }
        if (mode & 4) {
            settle_wallet(rig, mode >> 4);
        }
        if (mode & 2) {
            rig.wall_now += 6 * 3600 * (mode >> 4);
            now += std::chrono::seconds(5);
            tables.now_ms += 5'000;
            tables.runner->poll();
            session.on_tick(now);
        }
        at += 2 + len;
    }
    session.on_closed();  // the shop acts on the approvals nobody polled for
    // No input may leave the store damaged, or a balance, a stake, a payout, an exchange or a
    // reward its ledger cannot explain, nor an item out of its place.
    bac::test::check(tables.runner->coups().audit().ok());
    bac::test::check(rig.exchanges.audit().empty());
    bac::test::check(bac::server::RewardBook(rig.store).audit().empty());
    bac::test::check(rig.shop.store().audit().problems.empty());
    return 0;
}
