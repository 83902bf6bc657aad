// Point purchases through the wallet and token gains, over the client's own transport, with the
// store's balances, ledger and audit checked after each.

#include <SQLiteCpp/Database.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "server/ExchangeDesk.h"
#include "tests/server_tables/TablesFixture.h"

namespace bac::server::testing {
namespace {

using Outcome = WalletSimulator::Outcome;

// Plays a client that buys points with tokens or gains tokens from points, and compares every
// answer with the balances it should leave. Each account starts with 10,000 points and 500 tokens,
// the base of the numbers below. A purchase has three steps in order: buy opens a trade, the
// wallet settles the request that wallet_id finds for it, and a poll or desk.sweep() then carries
// the exchange out and reports it. A gain is finished within its single answer. Since the players
// of a test share one store, a closing audit covers them all together.
ServerSettings exchange_settings() {
    ServerSettings s = tables_settings();
    s.starting_points = 10'000;
    s.starting_tokens = 500;
    return s;
}

class ExchangeTest : public TablesFixture {
  protected:
    // The desk is handed exchanges, so exchanges has to be declared before it: members are built
    // in the order of their declaration.
    ExchangeTest() : TablesFixture(exchange_settings()), exchanges(*store), desk(*ctx, exchanges) {
        ctx->exchange = &desk;
    }

    // Here tokens go in and points come out; in a gain nAmountIn stands for points instead.
    PTPOINTBUY_RESULT buy(TestClient& c, int64_t tokens, int64_t points) {
        PTPOINTBUY req;
        req.nAmountIn = tokens;
        req.nAmountOut = points;
        c.send(req);
        return answer<PTPOINTBUY_RESULT>(c);
    }
    // The answers to one poll (none when the poll is ignored).
    std::vector<Body> poll(TestClient& c, const std::string& trade) {
        PTPOINTBUYFINISH req;
        DataManager::StringToByte_Euckr(trade, req.szTradeID);
        c.send(req);
        return c.take();
    }
    // Both amounts are raw wire values, already multiplied by the desk's factors, so that a test
    // can also send amounts that are off by one unit.
    PTTOKENGAIN_RESULT gain(TestClient& c, int64_t in, int64_t out) {
        PTTOKENGAIN req;
        req.nAmountIn = in;
        req.nAmountOut = out;
        c.send(req);
        return answer<PTTOKENGAIN_RESULT>(c);
    }
    // Finds the wallet's own id for a trade in the JSON list of pending requests, so it must be
    // called before the request is settled. A missing trade is recorded as a failure but does not
    // stop the test, which goes on with id 0.
    int64_t wallet_id(const std::string& trade) {
        for (const auto& p :
             nlohmann::json::parse(wallet.handle({"GET", "/api/pending", "", ""}).body)) {
            if (p["trade_id"] == trade) {
                EXPECT_EQ(p["kind"], "point_purchase");
                return p["id"].get<int64_t>();
            }
        }
        ADD_FAILURE() << "no wallet request for " << trade;
        return 0;
    }
    // Joins the findings of both stores into one list; an empty list means that balances, ledger
    // and exchanges agree. Comparing with an empty vector makes a failing test print the findings.
    std::vector<std::string> audit() {
        auto problems = store->audit();
        for (auto& p : exchanges.audit()) {
            problems.push_back(p);
        }
        return problems;
    }

    ExchangeStore exchanges;
    ExchangeDesk desk;
};

// At 100 points a token, 50 tokens buy 5,000 points: an approved case ends at 10,000 + 5,000 =
// 15,000 points and 500 - 50 = 450 tokens. Denied and expired ones end where they began.
TEST_F(ExchangeTest, APurchaseMovesTokensToPointsOnlyOnceTheWalletApproves) {
    enum class Settle { Approve, Deny, Expire, ApproveThenSweep };
    struct Case {
        const char* who;
        Settle settle;
        int32_t result;
        int64_t points, tokens;  // after
    } cases[] = {
        {"ann", Settle::Approve, 1, 15'000, 450},
        {"dan", Settle::Deny, 3, 10'000, 500},
        {"eve", Settle::Expire, 4, 10'000, 500},
        {"sam", Settle::ApproveThenSweep, 1, 15'000, 450},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.who);
        // A player of its own for each case, so that every one starts from the untouched balances.
        TestClient& c = player(k.who);
        auto opened = buy(c, 50, 5'000);
        ASSERT_EQ(opened.nResult, 1);
        // The balance told is still 500: opening a trade takes no tokens.
        EXPECT_EQ(std::tie(opened.nAmountIn, opened.nAmountOut, opened.nBalance),
                  std::make_tuple(int64_t{50}, int64_t{5'000}, int64_t{500}));
        const std::string trade = text_of(opened.szTradeID);
        ASSERT_EQ(trade.size(), 32u);

        // Before the wallet has decided, a poll is answered -2 with both balances unchanged, and
        // the trade stays open for the next poll.
        auto waiting = poll(c, trade);
        ASSERT_EQ(waiting.size(), 1u);
        auto w = CMarshal::decode<PTPOINTBUYFINISH_RESULT>(waiting[0]);
        EXPECT_EQ(std::tie(w->nResult, w->nPoint, w->nBalance),
                  std::make_tuple(-2, int64_t{10'000}, int64_t{500}));

        const int64_t id = wallet_id(trade);
        if (k.settle == Settle::Deny) {
            ASSERT_TRUE(wallet.deny(id));
        } else if (k.settle == Settle::Expire) {
            // The wallet is handed a time 181 seconds ahead, so the request expires without any
            // real waiting.
            wallet.tick(WalletSimulator::Clock::now() + std::chrono::seconds(181));
        } else {
            ASSERT_TRUE(wallet.approve(id, std::nullopt));
        }
        std::vector<Body> got;
        if (k.settle == Settle::ApproveThenSweep) {
            desk.sweep();  // the player does not poll: the server tells it
            got = c.take();
        } else {
            got = poll(c, trade);
        }
        ASSERT_EQ(got.size(), 1u);
        auto done = CMarshal::decode<PTPOINTBUYFINISH_RESULT>(got[0]);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->nResult, k.result);
        EXPECT_EQ(done->nAlterPoint, k.result == 1 ? 5'000 : 0);
        EXPECT_EQ(std::tie(done->nPoint, done->nBalance), std::tie(k.points, k.tokens));

        // Acted on once: later polls and sweeps change nothing and go unanswered.
        EXPECT_TRUE(poll(c, trade).empty());
        desk.sweep();
        EXPECT_TRUE(c.take().empty());
        // Read from the store again, since a correct answer alone would not show that the balances
        // were written.
        auto account = store->find(*c.session.account_id());
        EXPECT_EQ(std::tie(account->points, account->tokens), std::tie(k.points, k.tokens));
        // Polling one's own finished trade is ignored without counting as a bad request, unlike
        // polling a trade of someone else.
        EXPECT_EQ(c.session.stats().bodies_bad, 0u);
        // Once the desk has acted, the wallet holds no outcome for the trade any more, so none is
        // left to act on a second time.
        EXPECT_EQ(wallet.outcome(trade), std::nullopt);
    }
    EXPECT_EQ(desk.waiting(), 0u);
    EXPECT_EQ(audit(), std::vector<std::string>{});
}

TEST_F(ExchangeTest, APurchaseOffTheRateOrBeyondTheTokensOpensNothing) {
    TestClient& c = player("ann");
    // 50 tokens are worth exactly 5,000 points, so 4,999 is off the rate. 501 for 50,100 keeps the
    // rate but exceeds the 500 tokens held, hence 2 and not 3. The INT64_MAX pair must be refused
    // too, although a hundred times that amount does not fit in 64 bits.
    struct Case {
        int64_t in, out;
        int32_t result;
    } cases[] = {
        {0, 0, 3},        {-5, -500, 3},    {50, 4'999, 3}, {INT64_MAX, INT64_MAX, 3},
        {501, 50'100, 2}, {500, 50'000, 1},  // the whole balance is fine
    };
    for (const auto& k : cases) {
        auto res = buy(c, k.in, k.out);
        EXPECT_EQ(res.nResult, k.result) << k.in << " " << k.out;
        EXPECT_EQ(res.nBalance, 500);
        EXPECT_EQ(text_of(res.szTradeID).empty(), k.result != 1);
    }
    // Only the last case opened a request; it is the first of the four counted below.
    EXPECT_EQ(wallet.pending_count(), 1u);

    // Four may wait at once; the fifth is refused.
    for (int i = 0; i < 3; ++i) {
        // The waiting purchase of all 500 tokens reserves none of them, so these are still
        // accepted.
        EXPECT_EQ(buy(c, 1, 100).nResult, 1);
    }
    EXPECT_EQ(buy(c, 1, 100).nResult, 4);

    // Someone else's trade, or one never issued, is a bad request and gets no answer.
    TestClient& other = player("bob");
    // Bob can open a trade while ann has four waiting: the limit is not shared between players.
    auto theirs = buy(other, 10, 1'000);
    ASSERT_EQ(theirs.nResult, 1);
    EXPECT_TRUE(poll(c, text_of(theirs.szTradeID)).empty());
    EXPECT_TRUE(poll(c, "0123456789abcdef0123456789abcdef").empty());
    EXPECT_EQ(c.session.stats().bodies_bad, 2u);
    EXPECT_EQ(store->find(*c.session.account_id())->tokens, 500);
}

// Tokens are checked at the opening and again when the trade is carried out. Both purchases fit
// into 500 on their own, but together they need 600: the first leaves 500 - 300 = 200, and the
// second, though approved, ends with result 2 and moves nothing.
TEST_F(ExchangeTest, TokensSpentByAnEarlierApprovalLeaveTheLaterPurchaseShort) {
    TestClient& c = player("ann");
    const std::string first = text_of(buy(c, 300, 30'000).szTradeID);
    const std::string second = text_of(buy(c, 300, 30'000).szTradeID);
    ASSERT_TRUE(wallet.approve(wallet_id(first), std::nullopt));
    ASSERT_TRUE(wallet.approve(wallet_id(second), std::nullopt));
    // Both are approved by now, so the order of these polls decides which one gets the tokens.
    // at(0) throws if no answer came, which fails the test instead of reading past the end.
    auto a = CMarshal::decode<PTPOINTBUYFINISH_RESULT>(poll(c, first).at(0));
    auto b = CMarshal::decode<PTPOINTBUYFINISH_RESULT>(poll(c, second).at(0));
    EXPECT_EQ(std::tie(a->nResult, a->nPoint, a->nBalance),
              std::make_tuple(1, int64_t{40'000}, int64_t{200}));
    EXPECT_EQ(std::tie(b->nResult, b->nPoint, b->nBalance),
              std::make_tuple(2, int64_t{40'000}, int64_t{200}));
    EXPECT_EQ(exchanges.find(second)->state, "short");
    EXPECT_EQ(audit(), std::vector<std::string>{});
}

TEST_F(ExchangeTest, TokenGainTakesWholeTokensOfPointsTheAccountHolds) {
    TestClient& c = player("ann");  // 10,000 BP, 500 KVT
    // Both factors are per point: a gain of 200 points sends 200 * kIn and 200 * kOut, and yields
    // 200 / 100 = 2 tokens.
    constexpr int64_t kIn = ExchangeDesk::kGainPointsFactor;
    constexpr int64_t kOut = ExchangeDesk::kGainTokensFactor;
    // The cases run in order on one account, so each row gives the balances left by all the rows
    // before it. 250 points would be two and a half tokens and are refused; the final 9,800 give
    // 98 tokens, 502 + 98 = 600.
    struct Case {
        const char* what;
        int64_t in, out;
        int32_t result;
        int64_t points, tokens;  // after
    } cases[] = {
        {"200 BP", 200 * kIn, 200 * kOut, 1, 9'800, 502},
        {"too few points", 10'000 * kIn, 10'000 * kOut, 2, 9'800, 502},
        {"not whole tokens", 250 * kIn, 250 * kOut, 3, 9'800, 502},
        {"off the factors", 100 * kIn, 100 * kOut + 1, 3, 9'800, 502},
        {"a part of a point", 100 * kIn + 1, 100 * kOut, 3, 9'800, 502},
        {"nothing", 0, 0, 3, 9'800, 502},
        {"all that is left", 9'800 * kIn, 9'800 * kOut, 1, 0, 600},
        {"then nothing left", 100 * kIn, 100 * kOut, 2, 0, 600},
    };
    for (const auto& k : cases) {
        auto res = gain(c, k.in, k.out);
        EXPECT_EQ(res.nResult, k.result) << k.what;
        // Refused gains carry the current balances as well, so these are compared in every case.
        EXPECT_EQ(std::tie(res.nPoint, res.nBalance), std::tie(k.points, k.tokens)) << k.what;
    }
    auto account = store->find(*c.session.account_id());
    EXPECT_EQ(std::tie(account->points, account->tokens),
              std::make_tuple(int64_t{0}, int64_t{600}));
    EXPECT_EQ(audit(), std::vector<std::string>{});
}

// Both exchanges write to the store (and a purchase opens a wallet request): past the
// connection's write budget each is answered 0 with the reason, nothing moves, and a second
// later the budget lets them through again.
TEST_F(ExchangeTest, ExchangesPastTheWriteBudgetMoveNothing) {
    TestClient& c = player("ann");  // 10,000 BP, 500 KVT
    constexpr int64_t kIn = ExchangeDesk::kGainPointsFactor;
    constexpr int64_t kOut = ExchangeDesk::kGainTokensFactor;
    // Refused gains use up the budget too, and the purchase below is turned away because of them:
    // both kinds of exchange draw on the same one.
    for (int i = 0; i < ctx->settings.write_burst; ++i) {
        gain(c, 0, 0);  // off the factors: refused in any case
    }
    auto bought = buy(c, 1, 100);
    EXPECT_EQ(bought.nResult, 0);
    EXPECT_EQ(text_of(bought.szMsg), "Too many requests at once. Try again.");
    EXPECT_TRUE(text_of(bought.szTradeID).empty());
    auto gained = gain(c, 100 * kIn, 100 * kOut);
    EXPECT_EQ(gained.nResult, 0);
    EXPECT_EQ(text_of(gained.szMsg), "Too many requests at once. Try again.");
    EXPECT_EQ(std::tie(gained.nPoint, gained.nBalance),
              std::make_tuple(int64_t{10'000}, int64_t{500}));
    EXPECT_EQ(wallet.pending_count(), 0u);
    EXPECT_EQ(c.session.stats().bodies_bad, 0u);

    // The client's clock is moved by hand, so the budget refills without a real second passing.
    c.now += std::chrono::seconds(1);
    EXPECT_EQ(buy(c, 1, 100).nResult, 1);
    EXPECT_EQ(gain(c, 100 * kIn, 100 * kOut).nResult, 1);
    EXPECT_EQ(audit(), std::vector<std::string>{});
}

// The honest trades leave 500 - 50 + 3 = 453 tokens, the figure the findings build on: 7 more make
// 460, and the false ledger row claims 453 + 5 = 458.
TEST_F(ExchangeTest, TheAuditCatchesEveryTokenAndPointThatMovedOutsideItsExchange) {
    TestClient& c = player("ann");
    const std::string trade = text_of(buy(c, 50, 5'000).szTradeID);
    ASSERT_TRUE(wallet.approve(wallet_id(trade), std::nullopt));
    ASSERT_EQ(poll(c, trade).size(), 1u);
    ASSERT_EQ(gain(c, 300 * ExchangeDesk::kGainPointsFactor, 300 * ExchangeDesk::kGainTokensFactor)
                  .nResult,
              1);
    ASSERT_EQ(audit(), std::vector<std::string>{});

    struct Case {
        const char* what;
        const char* sql;
        const char* finding;
    } cases[] = {
        {"a token moved without its ledger row",
         "UPDATE accounts SET tokens = tokens + 7 WHERE name = 'ann'",
         "account ann (id 1): KVT 460 but the ledger gives 453"},
        {"a ledger row of an exchange gone",
         "DELETE FROM ledger WHERE currency = 'KVT' AND kind = 'token_gain'",
         "the ledger moved -300 BP in 1 rows and 0 KVT in 0 rows"},
        {"an exchange off the rate",
         "UPDATE exchanges SET points = points + 1 WHERE kind = 'point_purchase'",
         "5001 BP for 50 KVT is not the rate of 100"},
        {"tokens booked for a trade never stored",
         "INSERT INTO ledger(account_id, currency, kind, amount, balance_after, reference, at) "
         "SELECT id, 'KVT', 'token_gain', 5, 458, 'exchange nowhere', 0 FROM accounts",
         "exchange rows for the trade nowhere, which is not stored"},
    };
    for (const auto& k : cases) {
        // Each change is made inside a savepoint and undone afterwards, so the cases do not add
        // up. The audit sees it although it is never committed.
        store->db().exec("SAVEPOINT tamper");
        store->db().exec(k.sql);
        auto problems = audit();
        bool found = false;
        for (const auto& p : problems) {
            // One change may upset several checks at once, so it is enough that one finding
            // contains the expected text.
            found = found || p.find(k.finding) != std::string::npos;
        }
        EXPECT_TRUE(found) << k.what << ":\n" << ::testing::PrintToString(problems);
        store->db().exec("ROLLBACK TO tamper");
        // ROLLBACK TO undoes the change but leaves the savepoint open; RELEASE is what ends it.
        store->db().exec("RELEASE tamper");
    }
    EXPECT_EQ(audit(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bac::server::testing
