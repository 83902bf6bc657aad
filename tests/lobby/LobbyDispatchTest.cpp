// The lobby inside the whole client: the controller routes the table messages to it and sends
// the entry's table request.
#include <gtest/gtest.h>

#include "../core_dispatch/ClientFixture.h"
#include "lobby/BLobbyList.h"
#include "lobby/BLobbyListItem.h"
#include "platform/Pointer.h"
#include "support/ClientScene.h"

namespace bac {
namespace {

TEST(LobbyDispatch, TableMessagesFillTheLobbyAndATapAsksForTheTable) {
    test::Client c;
    c.handshake();
    c.take_scrambled();

    PTTABLE_LIST_INFO info;
    info.byTableNo = 3;
    info.bySqueezeType = 2;
    info.byCommissionType = 1;
    info.nMinBetMoney = 1000;
    info.nMaxBetMoney = 500000;
    info.szScoreBoard = test::text_field<bp::DEF_TABLE_SCOREBOARD_MAX>("1|9|9|5|12|");
    c.serve(info);
    const std::string entry = "LobbyList/gScrollview/gTable/03/";
    EXPECT_EQ(c.text(entry + "labelNum"), "T-3");
    EXPECT_EQ(c.text(entry + "labelTitle"), "NoSqueeze Commission");
    EXPECT_EQ(c.text(entry + "labelMoney"), "1000~500000");
    EXPECT_EQ(c.text(entry + "labelBanker"), "3");

    PTTABLE_SCOREBOARD_UPDATE update;
    update.byTableNo = 3;
    update.szScoreBoard = test::text_field<bp::DEF_TABLE_SCOREBOARD_MAX>("1|1|");
    c.serve(update);
    EXPECT_EQ(c.text(entry + "labelPlayer"), "2");
    EXPECT_EQ(c.text(entry + "labelBanker"), "0");
    EXPECT_EQ(c.text(entry + "labelMoney"), "1000~500000");

    // A short body is dropped without touching the entry.
    c.serve(std::vector<uint8_t>{bp::PTS_TABLE_SCOREBOARD_UPDATE, 3, '9', '|'});
    EXPECT_EQ(c.text(entry + "labelPlayer"), "2");

    ASSERT_TRUE(platform::Pointer::tap(c.env.at(entry + "delBtn")));
    ASSERT_TRUE(platform::Pointer::tap(c.env.at("LobbyList/delMoney")));
    const auto sent = c.take_scrambled();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{bp::BCR, bp::PTC_TABLE_IN, 3}));
    EXPECT_EQ(sent[1].body.at(0), bp::BCR);
    EXPECT_EQ(sent[1].body.at(1), bp::PTC_BALANCE_ASK);
}

// The lobby's balance is written once after login; the table's payouts change the balance while
// the lobby is hidden, so leaving the table must bring the label up to date.
TEST(LobbyDispatch, LeavingATableRefreshesTheLobbysBalance) {
    test::Client c{test::Client::WithTable{}};
    c.handshake();
    PTBALANCE_RESULT balance;
    balance.nResult = 1;
    balance.nPoint = 1'005'000;
    c.serve(balance);
    ASSERT_EQ(c.text("LobbyList/m_labelMoney"), "1,005,000 BP");

    c.serve(test::seated(3));
    PTGAME_PLAY_FINAL_BETRESULT won;
    won.byTableNo = 3;
    won.nAlterPoint = 3800;
    won.nPoint = 1'006'900;
    c.serve(won);
    EXPECT_EQ(c.text("LobbyList/m_labelMoney"), "1,005,000 BP") << "the lobby is not shown";
    c.take_scrambled();

    PTTABLE_OUT_RESULT out;
    out.byTableNo = 3;
    out.nResult = 1;
    c.serve(out);
    EXPECT_EQ(c.text("LobbyList/m_labelMoney"), "1,006,900 BP");
    const auto sent = c.take_scrambled();
    ASSERT_EQ(sent.size(), 1u) << "and the server is asked for its own figure";
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{bp::BCR, bp::PTC_BALANCE_ASK}));
    balance.nPoint = 1'007'000;
    c.serve(balance);
    EXPECT_EQ(c.text("LobbyList/m_labelMoney"), "1,007,000 BP");
}

}  // namespace
}  // namespace bac
