/*
 * Checks the simulated wallet that settles login, purchase, mint and burn requests. A request is
 * added under a trade identifier, settled by a tick or by an approve or deny, and then taken by
 * the code waiting for it. The tests pass their own time points, built from one t0, to tick
 * instead of sleeping, so delays and expiry can be checked to the exact boundary. HTTP requests
 * are plain structs given to handle, so no socket is opened.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/WalletSimulator.h"

namespace bac::server {
namespace {

using namespace std::chrono_literals;
using Clock = WalletSimulator::Clock;

// With false as the first argument the simulator approves by itself, but only when tick is called
// with a time at or past the delay. A login approved this way gets a name made from the first
// eight characters of its identifier: 0123456789abcdef becomes guest_01234567.
TEST(WalletSimulator, AutoApprovesAfterTheDelayForTheQidsAccount) {
    WalletSimulator w(false, 3.0);
    auto t0 = Clock::now();
    w.add_login("0123456789abcdef", t0);
    w.tick(t0 + 2900ms);
    EXPECT_EQ(w.take_login("0123456789abcdef"), std::nullopt);
    // The due time lets a caller know when the next tick matters; it is empty again once nothing
    // waits.
    EXPECT_EQ(w.next_due(), t0 + 3s);
    w.tick(t0 + 3s);
    EXPECT_EQ(w.take_login("0123456789abcdef"), "guest_01234567");
    EXPECT_EQ(w.take_login("0123456789abcdef"), std::nullopt);  // handed out once
    EXPECT_EQ(w.next_due(), std::nullopt);
}

TEST(WalletSimulator, ManualWaitsForAnApprovalAndChecksTheName) {
    WalletSimulator w(true, 0.0);
    auto t0 = Clock::now();
    int64_t a = w.add_login("qa", t0);
    int64_t b = w.add_login("qb", t0);
    w.tick(t0 + 179s);  // nobody comes: still pending until the expiry
    EXPECT_EQ(w.pending_count(), 2u);
    // A refused name must leave the request pending, or the approval with a good name three lines
    // down would fail. Twenty-one characters is too long, and b + 1 is an identifier that was not
    // handed out.
    EXPECT_FALSE(w.approve(a, std::string("no spaces")));
    EXPECT_FALSE(w.approve(a, std::string(21, 'x')));
    EXPECT_FALSE(w.approve(b + 1, std::nullopt));
    EXPECT_TRUE(w.approve(a, std::string("alice")));
    EXPECT_FALSE(w.approve(a, std::string("mallory")));  // already approved
    EXPECT_EQ(w.take_login("qb"), std::nullopt);
    EXPECT_EQ(w.take_login("qa"), "alice");
    // Taking qa already removed it, so forgetting the unanswered qb brings the count to zero.
    w.forget("qb");
    EXPECT_EQ(w.pending_count(), 0u);
}

// The content type matters because handle reads the account from either a JSON or a form body.
HttpReply post(WalletSimulator& w, const std::string& target, const std::string& type,
               const std::string& body) {
    return w.handle({"POST", target, type, body});
}

TEST(WalletSimulator, JsonApiListsAndApproves) {
    WalletSimulator w(true, 0.0);
    auto t0 = Clock::now();
    int64_t a = w.add_login("q1", t0);
    int64_t b = w.add_login("q2", t0);
    int64_t c = w.add_login("q3", t0);
    auto pending = nlohmann::json::parse(w.handle({"GET", "/api/pending", "", ""}).body);
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0]["id"], a);
    EXPECT_EQ(pending[0]["kind"], "login");
    // A login has no account until somebody approves it under a name.
    EXPECT_EQ(pending[0]["account"], "");
    EXPECT_EQ(pending[0]["trade_id"], "q1");
    EXPECT_EQ(pending[0]["detail"], "log in");
    EXPECT_LE(pending[0]["created"].get<int64_t>(), pending[0]["due"].get<int64_t>());

    // The rows run in order against one simulator, so each depends on those before it. The second
    // approval of a gets 409 because the first settled it, while the three bad bodies for c must
    // leave it pending for the form row at the end to succeed. An identifier that is not a number
    // gives 400, an unknown number 404.
    struct Case {
        std::string target, type, body;
        int status;
    } cases[] = {
        {fmt::format("/api/approve/{}", a), "application/json", R"({"account":"alice"})", 200},
        {fmt::format("/api/approve/{}", a), "application/json", R"({"account":"x"})", 409},
        {fmt::format("/api/approve/{}", b), "application/json", "", 200},
        {fmt::format("/api/approve/{}", c), "application/json", R"({"account":"a b"})", 400},
        {fmt::format("/api/approve/{}", c), "application/json", R"({"account":7})", 400},
        {fmt::format("/api/approve/{}", c), "application/json", "{not json", 400},
        {"/api/approve/abc", "application/json", "", 400},
        {"/api/approve/99", "application/json", "", 404},
        {fmt::format("/api/approve/{}", c), "application/x-www-form-urlencoded", "account=car%6Fl",
         200},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(post(w, k.target, k.type, k.body).status, k.status) << k.target << " " << k.body;
    }
    EXPECT_EQ(w.take_login("q1"), "alice");
    // An empty body names nobody, so the default name is used; q2 is shorter than eight characters
    // and is kept whole.
    EXPECT_EQ(w.take_login("q2"), "guest_q2");
    // The form value is percent-decoded: %6F is the letter o, so car%6Fl becomes carol.
    EXPECT_EQ(w.take_login("q3"), "carol");
    EXPECT_EQ(w.handle({"GET", "/api/pending", "", ""}).body, "[]\n");
}

TEST(WalletSimulator, EveryKindIsApprovedDeniedOrExpiredOnceAndTakenOnce) {
    using Outcome = WalletSimulator::Outcome;
    WalletSimulator manual(true, 0.0, 180.0);
    auto t0 = Clock::now();
    manual.add("point_purchase", "alice", "T1", "buy 5000 BP for 50 KVT", t0);
    manual.add("mint", "alice", "T2", "mint Mirvo (item 7)", t0);
    manual.add("burn", "bob", "T3", "burn token 12", t0);
    // Finds a request's number through the JSON list, by its trade identifier; 0 means not listed.
    auto id_of = [&](const std::string& trade) {
        for (const auto& p :
             nlohmann::json::parse(manual.handle({"GET", "/api/pending", "", ""}).body))
            if (p["trade_id"] == trade)
                return p["id"].get<int64_t>();
        // The type is spelled out because both returns of the lambda must deduce the same one; a
        // bare 0 would be an int and not compile.
        return int64_t{0};
    };
    const int64_t t1 = id_of("T1"), t2 = id_of("T2"), t3 = id_of("T3");
    // Unlike a login, these requests already belong to an account, so approving T1 under another
    // name is refused and leaves it pending for the next row. Once settled, a request cannot be
    // switched to the other answer.
    struct Case {
        std::string target, body;
        int status;
    } cases[] = {
        {fmt::format("/api/approve/{}", t1), R"({"account":"mallory"})", 400},  // not hers
        {fmt::format("/api/approve/{}", t1), R"({"account":"alice"})", 200},
        {fmt::format("/api/deny/{}", t1), "", 409},
        {fmt::format("/api/deny/{}", t2), "", 200},
        {fmt::format("/api/approve/{}", t2), "", 409},
        {"/api/deny/99", "", 404},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(post(manual, k.target, "application/json", k.body).status, k.status)
            << k.target << " " << k.body;
    }
    // Asking for the outcome leaves the request in place; only take removes it.
    EXPECT_EQ(manual.outcome("T1"), Outcome::Approved);
    EXPECT_EQ(manual.outcome("T2"), Outcome::Denied);
    EXPECT_EQ(manual.outcome("T3"), Outcome::Pending);
    EXPECT_EQ(manual.take("T3"), std::nullopt);  // pending: nothing to act on yet
    manual.tick(t0 + 179s);
    EXPECT_EQ(manual.outcome("T3"), Outcome::Pending);
    // The expiry is inclusive: pending at 179 seconds, expired at exactly 180.
    manual.tick(t0 + 180s);
    EXPECT_EQ(manual.outcome("T3"), Outcome::Expired);
    // An expired request is still known until taken, hence 409 and not 404.
    EXPECT_EQ(post(manual, fmt::format("/api/approve/{}", t3), "", "").status, 409);
    auto taken = manual.take("T1");
    ASSERT_TRUE(taken);
    EXPECT_EQ(
        std::tie(taken->kind, taken->account, taken->outcome),
        std::make_tuple(std::string("point_purchase"), std::string("alice"), Outcome::Approved));
    EXPECT_EQ(manual.take("T1"), std::nullopt);
    // No value means the trade is unknown, which differs from Pending.
    EXPECT_EQ(manual.outcome("T1"), std::nullopt);

    // Auto mode approves any kind after the delay, for the request's own account.
    WalletSimulator automatic(false, 2.0, 180.0);
    automatic.add("point_purchase", "carol", "T9", "buy 100 BP for 1 KVT", t0);
    // The due time is the approval at 2 seconds, not the expiry at 180.
    EXPECT_EQ(automatic.next_due(), t0 + 2s);
    automatic.tick(t0 + 2s);
    EXPECT_EQ(automatic.outcome("T9"), Outcome::Approved);
    EXPECT_EQ(automatic.take("T9")->account, "carol");
}

TEST(WalletSimulator, PagesShowTheRequestEscaped) {
    WalletSimulator w(true, 0.0);
    w.add_login("q<b>1", Clock::now());
    auto page = w.handle({"GET", "/login/GCD/mobile/chrome/q<b>1", "", ""});
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("q&lt;b&gt;1"), std::string::npos);
    EXPECT_EQ(page.body.find("q<b>1"), std::string::npos);
    // Numbering starts at 1 in a new simulator, so this login is 1 and the purchase added below is
    // 2.
    EXPECT_NE(page.body.find("/api/approve/1"), std::string::npos);
    EXPECT_NE(page.body.find("Approve"), std::string::npos);

    // The error page must not echo the path's markup either.
    auto unknown = w.handle({"GET", "/login/GCD/mobile/other/<script>x", "", ""});
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.body.find("<script>"), std::string::npos);
    EXPECT_EQ(w.handle({"GET", "/nowhere", "", ""}).status, 404);

    // Each wallet-service address finds its request by the identifier it carries.
    w.add("point_purchase", "alice", "T<7>", "buy <5000> BP for 50 KVT", Clock::now());
    auto buy = w.handle({"GET", "/buy-point/GCD/mobile/chrome/KVT/50/T<7>", "", ""});
    EXPECT_EQ(buy.status, 200);
    EXPECT_NE(buy.body.find("buy &lt;5000&gt; BP"), std::string::npos);
    EXPECT_NE(buy.body.find("/api/deny/2"), std::string::npos);
    EXPECT_EQ(buy.body.find("name=\"account\""), std::string::npos);  // the buyer's own
    // The trade exists, but as a purchase, so the login address does not find it.
    EXPECT_EQ(w.handle({"GET", "/login/GCD/mobile/chrome/T<7>", "", ""}).status, 404);
    EXPECT_EQ(w.handle({"GET", "/", "", ""}).status, 200);
}

}  // namespace
}  // namespace bac::server
