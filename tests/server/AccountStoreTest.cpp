#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <limits>

#include "server/AccountStore.h"
#include "support/TempDir.h"

namespace bac::server {
namespace {

TEST(AccountStore, FirstLoginCreatesTheAccountOnceWithItsOpeningRow) {
    test::TempDir dir;
    AccountStore store(dir.file("a.db"));
    Account a = store.login("alice", 5000);
    EXPECT_EQ(a.points, 5000);
    EXPECT_EQ(a.nickname, "alice");
    Account again = store.login("alice", 99);
    EXPECT_EQ(again.id, a.id);
    EXPECT_EQ(again.points, 5000);  // not credited twice
    auto rows = store.ledger(a.id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, "open");
    EXPECT_EQ(rows[0].amount, 5000);
    EXPECT_EQ(rows[0].balance_after, 5000);
}

TEST(AccountStore, BalanceChangesAreRefusedWholeOrWrittenWithTheirLedgerRow) {
    test::TempDir dir;
    AccountStore store(dir.file("a.db"));
    int64_t id = store.login("bob", 1000).id;
    const int64_t big = std::numeric_limits<int64_t>::max();
    struct Step {
        int64_t account;
        Currency currency;
        int64_t delta;
        std::optional<int64_t> expect;
    } steps[] = {
        {id, Currency::Points, -300, 700},
        {id, Currency::Points, -701, std::nullopt},
        {id, Currency::Points, 50, 750},
        {id, Currency::Tokens, 5, 5},
        {id, Currency::Tokens, -6, std::nullopt},
        {id, Currency::Points, big, std::nullopt},
        {id + 1, Currency::Points, 1, std::nullopt},
    };
    size_t written = 1;
    for (const auto& s : steps) {
        EXPECT_EQ(store.change_balance(s.account, s.currency, s.delta, "test", "ref"), s.expect)
            << s.delta;
        written += s.expect ? 1 : 0;
    }
    auto a = *store.find(id);
    EXPECT_EQ(a.points, 750);
    EXPECT_EQ(a.tokens, 5);
    auto rows = store.ledger(id);
    EXPECT_EQ(rows.size(), written);
    EXPECT_EQ(rows.back().currency, Currency::Tokens);
    EXPECT_EQ(rows.back().balance_after, 5);
    EXPECT_TRUE(store.audit().empty());
}

TEST(AccountStore, AuditFindsABalanceThatDisagreesWithTheLedger) {
    test::TempDir dir;
    AccountStore store(dir.file("a.db"));
    store.login("carol", 100);
    store.login("dave", 100);
    store.db().exec("UPDATE accounts SET points = points + 1 WHERE name = 'carol'");
    auto problems = store.audit();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("carol"), std::string::npos);
    EXPECT_NE(problems[0].find("101"), std::string::npos);
}

TEST(AccountStore, DataSurvivesReopeningAndNamesAreStoredLiterally) {
    test::TempDir dir;
    const std::string odd = "x'); DROP TABLE accounts;--";
    int64_t id = 0;
    {
        AccountStore store(dir.file("a.db"));
        id = store.login(odd, 10).id;
        store.change_balance(id, Currency::Points, 5, "win", "round 1");
        store.save_volumes(id, 10, 20, 30);
    }
    AccountStore store(dir.file("a.db"));
    auto a = store.find(id);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, odd);
    EXPECT_EQ(a->points, 15);
    EXPECT_EQ((std::array<int16_t, 3>{a->music, a->voice, a->sound}),
              (std::array<int16_t, 3>{10, 20, 30}));
    SQLite::Statement mode(store.db(), "PRAGMA journal_mode");
    ASSERT_TRUE(mode.executeStep());
    EXPECT_EQ(mode.getColumn(0).getString(), "wal");
}

}  // namespace
}  // namespace bac::server
