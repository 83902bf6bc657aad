/*
 * Checks the plain records that hold a player's session: the values they start with, what their
 * reset calls clear and what survives. A second test loads a small scene from JSON and reads a tag
 * back, both from the component and from its description.
 */
#include <gtest/gtest.h>

#include "platform/headless/HeadlessEnv.h"
#include "session/BBetInfo.h"
#include "session/BIndexDefind.h"
#include "session/BetHistoryInfo.h"
#include "session/MyInfo.h"
#include "session/WebInfo.h"

using namespace bac::session;

namespace {

TEST(SessionData, FreshRecordsAreEmptyAndResetsClearOnlyTheirFields) {
    MyInfo info;
    EXPECT_EQ(info.fMyCurrentGameMoney, 0);
    EXPECT_FALSE(info.m_bLogin);
    for (int i = 0; i < kBetPositions; ++i) {
        EXPECT_EQ(info.nMySaveBetHistory[i], 0);
        EXPECT_EQ(info.nMySaveBetMoney[i], 0);
        EXPECT_EQ(info.nMyTotBetData[i], 0);
        EXPECT_EQ(info.nMyCurrentBetData[i], 0);
    }
    info.nMyTotBetData = {1, 2, 3, 4, 5};
    info.nMySaveBetMoney = {1, 2, 3, 4, 5};
    info.fMySaveBetMoney = 15;
    info.InitMyTotBetData();
    EXPECT_EQ(info.nMyTotBetData, (std::array<std::int64_t, 5>{}));
    // The saved stakes survive, so a rebet of the next betting period can repeat them.
    EXPECT_EQ(info.nMySaveBetMoney, (std::array<std::int64_t, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(info.fMySaveBetMoney, 15);

    BBetInfo bets;
    bets.cTie = {true, 500};
    bets.cBankerPare = {true, 100};
    bets.Init();
    // Two of the four bets were set before Init and two were not, so the loop covers both a
    // cleared bet and one that was empty already.
    for (auto* d : {&bets.cPlayerBanker, &bets.cTie, &bets.cPlayerPare, &bets.cBankerPare}) {
        EXPECT_FALSE(d->bBet);
        EXPECT_EQ(d->i64BetMoney, 0);
    }
    BetHistoryInfo h;
    EXPECT_FALSE(h.nRebet);
    EXPECT_EQ(h.nBetMoney.size(), 5u);
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(WebInfo{}.m_strWebProxyAndroid.rfind("wss://", 0), 0u);
}

TEST(SessionData, IndexTagsComeFromTheSceneFile) {
    bac::platform::HeadlessEnv env;
    // The JSON names its components by type string, so both types are registered before load.
    env.registry.add<BIndexDefind, BDataInfo>();
    env.load(R"({"nodes": [{"name": "chip", "components": [
        {"type": "BIndexDefind", "iIndex": 5000}, {"type": "BDataInfo"}]}]})");
    ASSERT_NE(env.at("chip").get<BIndexDefind>(), nullptr);
    EXPECT_EQ(env.at("chip").get<BIndexDefind>()->iIndex, 5000);
    EXPECT_EQ(env.at("chip").describe()["iIndex"], 5000);
}

}  // namespace
