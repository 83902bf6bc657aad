/*
 * Runs the account store on real SQLite files in temporary directories: logins, balance changes,
 * the ledger rows written with them, and the audit that compares the two. Changes go through the
 * store and are read back through it, while damage is done behind it by raw SQL or by overwriting
 * bytes of the file, so that the audit has something to find. Tests that overwrite bytes or reopen
 * a database end the earlier store's scope first, which closes its connection.
 */
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
    // The account exists by now, so the 99 opening points are ignored and the balance and id stay
    // as they were.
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
    // Added to the 750 points held at that step, this would overflow int64_t; the store must
    // refuse it and not wrap.
    const int64_t big = std::numeric_limits<int64_t>::max();
    // The steps build on each other. expect is the balance after the change, or nullopt for a
    // refusal: 1000 - 300 = 700, then 700 - 701 would be below zero and is refused, then 700 + 50
    // = 750. The last step names an account that does not exist.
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
    // Starts at 1 for the opening row. Three steps are accepted, so four rows are expected in the
    // end.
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
    // The accepted token step wrote the last row; the three refusals after it must leave none.
    EXPECT_EQ(rows.back().currency, Currency::Tokens);
    EXPECT_EQ(rows.back().balance_after, 5);
    EXPECT_TRUE(store.audit().empty());
}

// The kept statements: the same SQL used while it runs gets a statement of its own, and one left
// after its first row keeps no read snapshot, so the store sees what another connection wrote.
TEST(AccountStore, KeptStatementsNestAndHoldNoSnapshot) {
    test::TempDir dir;
    AccountStore store(dir.file("a.db"));
    const int64_t alice = store.login("alice", 100).id;
    store.login("bob", 200);
    const char* sql = "SELECT id FROM accounts ORDER BY id";
    {
        auto outer = store.prepared(sql);
        ASSERT_TRUE(outer->executeStep());
        // outer is still on its first row here. If both shared one statement, the inner run would
        // restart it and outer's next step would not reach the second account.
        auto inner = store.prepared(sql);
        ASSERT_TRUE(inner->executeStep());
        EXPECT_EQ(inner->getColumn(0).getInt64(), alice);
        ASSERT_TRUE(outer->executeStep());
        EXPECT_NE(outer->getColumn(0).getInt64(), alice);
    }
    EXPECT_EQ(store.find(alice)->points, 100);  // a row read, the statement left on it
    // A connection of its own, so the write comes from outside the store. In WAL mode a read
    // snapshot still open in the store would go on showing 100.
    SQLite::Database other(dir.file("a.db"), SQLite::OPEN_READWRITE);
    other.exec("UPDATE accounts SET points = 5 WHERE name = 'alice'");
    EXPECT_EQ(store.find(alice)->points, 5);
    auto again = store.prepared(sql);
    ASSERT_TRUE(again->executeStep());
    EXPECT_EQ(again->getColumn(0).getInt64(), alice);  // from the first row again
}

TEST(AccountStore, AuditFindsABalanceThatDisagreesWithTheLedger) {
    test::TempDir dir;
    AccountStore store(dir.file("a.db"));
    store.login("carol", 100);
    store.login("dave", 100);
    // Changes the balance without a ledger row: the account says 101 while its ledger adds up to
    // 100. The untouched account must not be reported.
    store.db().exec("UPDATE accounts SET points = points + 1 WHERE name = 'carol'");
    auto problems = store.audit();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("carol"), std::string::npos);
    EXPECT_NE(problems[0].find("101"), std::string::npos);
}

// The audit replays the ledger itself: a row whose amount or balance after was changed, or a
// balance that no longer follows from its rows, is found and named by its account.
TEST(AccountStore, AuditReplaysTheLedgerRowByRow) {
    test::TempDir dir;
    AccountStore store(dir.file("a.db"));
    const int64_t id = store.login("erin", 1'000).id;
    // The balance after each bet runs 900, 800, 700, 600, 500.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(store.change_balance(id, Currency::Points, -100, "bet", "coup 1"));
    }
    store.login("fred", 1'000);
    ASSERT_TRUE(store.audit().empty());
    // In order: the amount of the last bet, the balance after the first bet, an opening row that
    // agrees with itself but not with the 900 that follows it, and tokens that no row explains.
    // The account_id = 1 relies on erin being the first account created.
    const char* damage[] = {
        "UPDATE ledger SET amount = amount - 1 WHERE id = (SELECT MAX(id) FROM ledger WHERE "
        "account_id = 1 AND kind = 'bet')",
        "UPDATE ledger SET balance_after = 7 WHERE id = (SELECT MIN(id) FROM ledger WHERE kind = "
        "'bet')",
        "UPDATE ledger SET amount = 50, balance_after = 50 WHERE kind = 'open' AND account_id = 1",
        "UPDATE accounts SET tokens = 3 WHERE name = 'erin'",
    };
    for (const char* sql : damage) {
        SCOPED_TRACE(sql);
        // Never committed, so its destructor rolls the damage back at the end of each pass and the
        // next one starts from a sound ledger.
        SQLite::Transaction tx(store.db());
        store.db().exec(sql);
        auto problems = store.audit();
        ASSERT_FALSE(problems.empty());
        for (const auto& p : problems) {
            EXPECT_NE(p.find("account erin (id 1)"), std::string::npos) << p;
        }
    }
    EXPECT_TRUE(store.audit().empty());
}

// A file that lost its content, or whose pages SQLite finds damaged, is not served on: the
// server is told what is wrong and what to do, and the audit of it fails.
TEST(AccountStore, AnEmptyOrDamagedFileIsRefusedAndFailsTheAudit) {
    test::TempDir dir;
    const std::string empty = dir.file("empty.db");
    std::ofstream(empty).close();
    for (StoreOpen mode : {StoreOpen::Serve, StoreOpen::Inspect}) {
        try {
            AccountStore store(empty, mode);
            ADD_FAILURE() << "an empty file was opened";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find("is empty (0 bytes)"), std::string::npos);
        }
    }
    EXPECT_EQ(std::filesystem::file_size(empty), 0u);  // and nothing was written to it

    const std::string played = dir.file("played.db");
    {
        AccountStore store(played);
        for (int i = 0; i < 400; ++i) {
            store.login(fmt::format("player{:03}", i), 1'000);
        }
    }
    ASSERT_GT(std::filesystem::file_size(played), 8u * 4096);
    {
        // One page in the middle overwritten, as a bad sector or a stray write leaves it.
        std::fstream f(played, std::ios::in | std::ios::out | std::ios::binary);
        // Offset 16384, the fifth page when pages are 4096 bytes. The first page with the database
        // header stays whole, and the size check above makes sure the offset lies inside the file.
        f.seekp(4 * 4096);
        const std::string junk(4096, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    try {
        AccountStore store(played);
        ADD_FAILURE() << "a damaged file was served";
    } catch (const StoreError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("is damaged"), std::string::npos) << what;
        EXPECT_NE(what.find("baccarat-server audit --db"), std::string::npos) << what;
        EXPECT_NE(what.find("backup"), std::string::npos) << what;
    }
    // Inspect opens the same file that was refused just above, so that the audit can report on it.
    AccountStore inspected(played, StoreOpen::Inspect);
    auto problems = inspected.audit();
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].rfind("integrity check", 0), 0u) << problems[0];
}

TEST(AccountStore, DataSurvivesReopeningAndNamesAreStoredLiterally) {
    test::TempDir dir;
    // Pasted into SQL unescaped, the quote would end the literal and the rest would run as a
    // statement.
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
    // The journal mode is asked of the reopened database, since WAL mode is stored in the file.
    SQLite::Statement mode(store.db(), "PRAGMA journal_mode");
    ASSERT_TRUE(mode.executeStep());
    EXPECT_EQ(mode.getColumn(0).getString(), "wal");
}

}  // namespace
}  // namespace bac::server
