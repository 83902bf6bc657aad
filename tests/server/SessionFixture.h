#pragma once
// A store, a manual wallet, the default tables and the shop behind one context, and the login
// of a test client through the wallet: what the session tests start from.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestClient.h"
#include "server/ServerContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "transport/DataManager.h"

namespace bac::server::testing {

using Bodies = std::vector<std::vector<uint8_t>>;

inline std::string text(std::span<const uint8_t> field) {
    return DataManager::ByteToString_Euckr(field).value_or("<bad>");
}

class SessionFixture : public ::testing::Test {
  protected:
    SessionFixture()
        : store(dir.file("s.db")),
          wallet(true, 0.0),
          shop(default_goods(), store, [this] { return wall_now; }),
          ctx{settings(), store, wallet, tables, {}} {
        ctx.shop = &shop;
    }

    static ServerSettings settings() {
        ServerSettings s;
        s.starting_points = 50'000;
        s.starting_tokens = 2'000;
        return s;
    }

    // Approves the only pending login for that account.
    void approve(const std::string& account) {
        auto pending = nlohmann::json::parse(wallet.handle({"GET", "/api/pending", "", ""}).body);
        ASSERT_EQ(pending.size(), 1u);
        ASSERT_TRUE(wallet.approve(pending[0]["id"].get<int64_t>(), account));
    }

    // Key message and QID request: returns the poll for that QID.
    PTQRLOGIN_CHECK ask_qid(TestClient& c) {
        c.start();
        PTQID_REQ q;
        DataManager::StringToByte_Euckr("127.0.0.1", q.szIP);
        c.send(q);
        auto got = c.take();
        EXPECT_EQ(got.size(), 1u);
        auto qid = got.empty() ? std::nullopt : CMarshal::decode<PTQID_RESULT>(got[0]);
        EXPECT_TRUE(qid && qid->nResult == 1);
        PTQRLOGIN_CHECK check;
        if (qid) {
            check.szQID = qid->szQID;
        }
        return check;
    }

    // Key message, QID, approval, poll: returns what the poll brought.
    Bodies login(TestClient& c, const std::string& account) {
        PTQRLOGIN_CHECK check = ask_qid(c);
        c.send(check);
        EXPECT_TRUE(c.take().empty());  // not approved yet: polls go unanswered
        approve(account);
        c.send(check);
        return c.take();
    }

    bac::test::LogCapture log;
    test::TempDir dir;
    AccountStore store;
    WalletSimulator wallet;
    DefaultTables tables;
    int64_t wall_now = 1'800'000'000;  // the shop's clock, Unix seconds
    ShopService shop;
    ServerContext ctx;
};

}  // namespace bac::server::testing
