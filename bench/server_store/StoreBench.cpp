// The store's two hot writes at a full table, on a file with its WAL checkpointed as the server
// does it: a round of bets (one transaction each) and the settlement of those bettors (one
// transaction), beside a baseline of bare commits of one small row each on the same file. The
// wall time includes the checkpoint thread's share when the benchmark runs on one core
// (taskset -c N), as the server's does.
#include <benchmark/benchmark.h>

#include <optional>

#include <SQLiteCpp/Transaction.h>

#include "game/GameTable.h"
#include "server/tables/CoupStore.h"
#include "server/tables/WalCheckpointer.h"
#include "support/TempDir.h"

namespace bac::server {
namespace {

constexpr int kAccounts = 10'000;
constexpr std::int64_t kWalLimit = 16 << 20;
// The ledger of a server that has run for a while (a few minutes of a full house): what a row
// costs beside the row itself, an index's page for instance, grows with the ledger.
constexpr int kLedgerRows = 300'000;

// A database in a fresh folder with kAccounts accounts and kLedgerRows rows of their ledger,
// checkpointed as the server does.
// Declared in the order they open, so that they close in reverse, the folder last.
struct StoreOnFile {
    test::TempDir dir{"bac-store-bench"};
    std::optional<AccountStore> accounts;
    std::optional<CoupStore> coups;
    std::optional<WalCheckpointer> checkpoints;
    std::vector<int64_t> ids;

    StoreOnFile() {
        const std::string path = dir.file("game.db");
        accounts.emplace(path);
        coups.emplace(*accounts);
        checkpoints.emplace(accounts->db(), path, kWalLimit);
        for (int i = 0; i < kAccounts; ++i) {
            ids.push_back(accounts->login("player" + std::to_string(i), 1'000'000'000).id);
        }
        SQLite::Transaction tx(accounts->db());
        for (int i = 0; i < kLedgerRows; ++i) {
            accounts->change_balance_within(ids[static_cast<std::size_t>(i % kAccounts)],
                                            Currency::Points, -1, "bet", "coup 0");
        }
        tx.commit();
    }

    // The bettors of one table: every tenth account, as the swarm seats them.
    std::vector<int64_t> bettors(int count, int table) const {
        std::vector<int64_t> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(ids[static_cast<std::size_t>((i * 10 + table) % kAccounts)]);
        }
        return out;
    }
};

Stakes stakes_of(int64_t id) {
    Stakes s{};
    s[id % 2 ? kPosPlayer : kPosBanker] = 100 + id % 50;
    s[kPosTie] = id % 3 == 0 ? 10 : 0;
    return s;
}

Coup dealt_coup() {
    SeededRandom rng(4);
    Shoe shoe;
    shoe.shuffle(rng);
    struct Source final : CardSource {
        Shoe* shoe = nullptr;
        std::optional<CardCode> next() override {
            auto c = shoe->draw();
            return c ? std::optional<CardCode>(c->code) : std::nullopt;
        }
    } source;
    source.shoe = &shoe;
    return *deal_coup(source);
}

// Every bettor of a coup places one bet, each its own transaction.
void BM_BetRound(benchmark::State& state) {
    StoreOnFile store;
    const auto bettors = store.bettors(static_cast<int>(state.range(0)), 0);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int64_t coup = store.coups->open_coup(1, 1, ++round, CommissionType::Commission);
        state.ResumeTiming();
        for (int64_t id : bettors) {
            const Stakes s = stakes_of(id);
            benchmark::DoNotOptimize(store.coups->change_stakes(coup, id, -stake_sum(s), s));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BetRound)->Arg(1000)->Unit(benchmark::kMillisecond);

// The settlement of a coup those bettors bet on.
void BM_Settle(benchmark::State& state) {
    StoreOnFile store;
    const auto bettors = store.bettors(static_cast<int>(state.range(0)), 0);
    CoupRecord record;
    record.coup = dealt_coup();
    CoupSettlement settlement;
    settlement.coup = &record;
    for (int64_t id : bettors) {
        BettorSettlement b;
        b.id = id;
        b.stakes = stakes_of(id);
        b.payout = settle_stakes(b.stakes, record.coup, CommissionType::Commission);
        settlement.bettors.push_back(b);
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int64_t coup = store.coups->open_coup(1, 1, ++round, CommissionType::Commission);
        for (const auto& b : settlement.bettors) {
            store.coups->change_stakes(coup, b.id, -b.staked(), b.stakes);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.coups->settle(coup, settlement));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Settle)->Arg(1000)->Unit(benchmark::kMillisecond);

// Baseline: the same number of commits, each of one small row, on the same kind of file.
void BM_BaselineCommits(benchmark::State& state) {
    StoreOnFile store;
    auto& db = store.accounts->db();
    db.exec("CREATE TABLE IF NOT EXISTS bench_rows(id INTEGER PRIMARY KEY, v INTEGER)");
    SQLite::Statement ins(db, "INSERT INTO bench_rows(v) VALUES(?)");
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i) {
            ins.bind(1, i);
            ins.exec();
            ins.reset();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BaselineCommits)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bac::server

BENCHMARK_MAIN();
