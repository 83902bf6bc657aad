#pragma once
// Two tables on a clock the test moves, with logged-in players whose frames go through the
// client's own transport (TestClient). Time jumps straight to each table deadline, so every
// announcement happens at exactly the time the table planned for it.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "protocol/BetProtocol.h"
#include "protocol/SessionRecords.h"
#include "protocol/TableRecords.h"
#include "server/tables/TableRunner.h"
#include "support/TempDir.h"
#include "tests/server/TestClient.h"
#include "transport/DataManager.h"

namespace bac::server::testing {

namespace bp = BetProtocol;
using Body = std::vector<uint8_t>;

inline ServerSettings tables_settings() {
    ServerSettings s;
    s.starting_points = 100'000;
    s.bet_seconds = 10;
    s.shuffle_seconds = 2;
    s.rng_seed = 7;
    s.tables = {{1, 1, 100, 10'000}, {2, 2, 1'000, 100'000}};
    // The tests play both tables in the same phases.
    s.stagger_tables = false;
    return s;
}

// The text of a record's field.
inline std::string text_of(std::span<const uint8_t> field) {
    return DataManager::ByteToString_Euckr(field).value_or("<bad>");
}

// A table message of this game code, or nullopt.
inline bool is_game(const Body& b, uint8_t code) {
    return b.size() >= 2 && b[0] == bp::PTS_GAME_BCR_PROTOCOL && b[1] == code;
}

// The first answer of record type R among what the client received; everything else is dropped.
template <Record R>
R answer(TestClient& c) {
    const Body proto = CMarshal::getByteFromObject(R{});
    const size_t key = proto[0] == bp::PTS_GAME_BCR_PROTOCOL ? 2 : 1;
    for (const auto& body : c.take()) {
        if (body.size() >= key && std::equal(proto.begin(), proto.begin() + key, body.begin())) {
            auto r = CMarshal::decode<R>(body);
            if (r) {
                return *r;
            }
        }
    }
    ADD_FAILURE() << "no such answer";
    return {};
}

class TablesFixture : public ::testing::Test {
  protected:
    explicit TablesFixture(ServerSettings s = tables_settings())
        : settings_(s), store(std::make_unique<AccountStore>(dir.file("t.db"))), wallet(true, 0.0) {
        make_runner();
    }

    void make_runner() {
        ctx.reset();
        runner.reset();
        runner = std::make_unique<TableRunner>(settings_, *store, [this] { return now_ms; });
        ctx =
            std::make_unique<ServerContext>(ServerContext{settings_, *store, wallet, *runner, {}});
        runner->bind(*ctx);
        runner->start(nullptr);
    }

    // Logs a player in through the wallet and drops what the login brought.
    TestClient& player(const std::string& name) {
        clients.push_back(std::make_unique<TestClient>(*ctx, clients.size() + 1));
        TestClient& c = *clients.back();
        c.start();
        PTQID_REQ q;
        DataManager::StringToByte_Euckr("127.0.0.1", q.szIP);
        c.send(q);
        auto qid = CMarshal::decode<PTQID_RESULT>(c.take().at(0));
        auto pending = nlohmann::json::parse(wallet.handle({"GET", "/api/pending", "", ""}).body);
        EXPECT_TRUE(wallet.approve(pending.back()["id"].get<int64_t>(), name));
        PTQRLOGIN_CHECK check;
        check.szQID = qid->szQID;
        c.send(check);
        c.take();
        return c;
    }

    void enter(TestClient& c, uint8_t table_no) {
        PTTABLE_IN in;
        in.byTableNo = table_no;
        c.send(in);
        c.take();
    }

    const GameTable& table(uint8_t no) { return *runner->table(no); }

    // Moves the clock to the next deadline of any table (or the retry of a paused one) and runs
    // them.
    void step() {
        now_ms = std::max(now_ms, runner->next_deadline_ms());
        runner->poll();
    }
    void run_until(uint8_t no, TablePhase phase) {
        for (int i = 0; i < 1000 && table(no).phase() != phase; ++i) {
            step();
        }
        ASSERT_EQ(table(no).phase(), phase);
    }

    PTGAME_BET_RESULT bet(TestClient& c, uint8_t table_no, Stakes amounts) {
        PTGAME_BET b;
        b.byTableNo = table_no;
        std::copy(amounts.begin(), amounts.end(), b.nBetData.begin());
        c.send(b);
        return answer<PTGAME_BET_RESULT>(c);
    }

    int64_t points(const std::string& name) { return store->login(name, 0).points; }

    test::TempDir dir;
    ServerSettings settings_;
    std::unique_ptr<AccountStore> store;
    WalletSimulator wallet;
    int64_t now_ms = 0;
    std::unique_ptr<TableRunner> runner;
    std::unique_ptr<ServerContext> ctx;
    std::vector<std::unique_ptr<TestClient>> clients;
};

}  // namespace bac::server::testing
