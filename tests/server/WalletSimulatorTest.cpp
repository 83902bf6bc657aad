#include <fmt/format.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/WalletSimulator.h"

namespace bac::server {
namespace {

using namespace std::chrono_literals;
using Clock = WalletSimulator::Clock;

TEST(WalletSimulator, AutoApprovesAfterTheDelayForTheQidsAccount) {
    WalletSimulator w(false, 3.0);
    auto t0 = Clock::now();
    w.add_login("0123456789abcdef", t0);
    w.tick(t0 + 2900ms);
    EXPECT_EQ(w.take_login("0123456789abcdef"), std::nullopt);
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
    w.tick(t0 + 1h);
    EXPECT_EQ(w.pending_count(), 2u);
    EXPECT_FALSE(w.approve(a, std::string("no spaces")));
    EXPECT_FALSE(w.approve(a, std::string(21, 'x')));
    EXPECT_FALSE(w.approve(b + 1, std::nullopt));
    EXPECT_TRUE(w.approve(a, std::string("alice")));
    EXPECT_FALSE(w.approve(a, std::string("mallory")));  // already approved
    EXPECT_EQ(w.take_login("qb"), std::nullopt);
    EXPECT_EQ(w.take_login("qa"), "alice");
    w.forget("qb");
    EXPECT_EQ(w.pending_count(), 0u);
}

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
    EXPECT_EQ(pending[0], (nlohmann::json{{"id", a}, {"kind", "login"}, {"qid", "q1"}}));

    struct Case {
        std::string target, type, body;
        int status;
    } cases[] = {
        {fmt::format("/api/approve/{}", a), "application/json", R"({"account":"alice"})", 200},
        {fmt::format("/api/approve/{}", a), "application/json", R"({"account":"x"})", 404},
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
    EXPECT_EQ(w.take_login("q2"), "guest_q2");
    EXPECT_EQ(w.take_login("q3"), "carol");
    EXPECT_EQ(w.handle({"GET", "/api/pending", "", ""}).body, "[]\n");
}

TEST(WalletSimulator, PagesShowTheRequestEscaped) {
    WalletSimulator w(true, 0.0);
    w.add_login("q<b>1", Clock::now());
    auto page = w.handle({"GET", "/login/GCD/mobile/chrome/q<b>1", "", ""});
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("q&lt;b&gt;1"), std::string::npos);
    EXPECT_EQ(page.body.find("q<b>1"), std::string::npos);
    EXPECT_NE(page.body.find("/api/approve/1"), std::string::npos);
    EXPECT_NE(page.body.find("Approve"), std::string::npos);

    auto unknown = w.handle({"GET", "/login/GCD/mobile/other/<script>x", "", ""});
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.body.find("<script>"), std::string::npos);
    EXPECT_EQ(w.handle({"GET", "/nowhere", "", ""}).status, 404);
    EXPECT_EQ(w.handle({"GET", "/", "", ""}).status, 200);
}

}  // namespace
}  // namespace bac::server
