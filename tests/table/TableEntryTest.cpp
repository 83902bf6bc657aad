/*
 * Delivers server messages to the client scene and checks how entering, playing at and leaving a
 * table change the room, its labels and its sounds. The room follows the table it has open: the
 * tested messages for another table, or for its own table once it has been left, change nothing on
 * it. Entry therefore comes first in each test, either through an accepted entry result or through
 * sit_at.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "core/BBacaraGame.h"
#include "platform/Label.h"
#include "platform/headless/HeadlessEnv.h"
#include "support/ClientScene.h"
#include "support/LogCapture.h"
#include "table/BRoom.h"
#include "transport/CMarshal.h"

namespace bac {
namespace {

// The controller's scene with the table screen: what the server's messages do through the
// channel and game dispatch, with the controller as the screen's host.
struct Client : test::ClientScene {
    bool shown() const { return env.at("PanelRoom").active_self(); }
    std::string header() const {
        return env.at("PanelRoom/roomTop/labelNo").get<platform::Label>()->text();
    }
};

TEST(TableEntry, EnterPlayAndLeaveThroughTheController) {
    Client c;
    ASSERT_NE(c.room, nullptr);
    EXPECT_FALSE(c.shown());
    // The table's settings button opens the controller's settings dialog.
    c.room->OnClickSet(nullptr);
    EXPECT_TRUE(c.env.at("PanelSet").active_self());
    c.env.at("PanelSet").set_active(false);

    PTTABLE_IN_RESULT in;
    in.byTableNo = 3;
    in.nResult = 0;
    c.deliver(in);
    EXPECT_FALSE(c.shown()) << "a refused entry changes nothing";
    in.nResult = 1;
    c.game->m_MyInfo.fMyCurrentGameMoney = 25000;
    c.deliver(in);
    EXPECT_TRUE(c.shown());
    EXPECT_EQ(c.room->GetRoomNo(), 3);
    // Compared by address: the room has to use the controller's own record and not a copy, so that
    // later changes to it are seen.
    EXPECT_EQ(&c.room->GetMyInfo(), &c.game->m_MyInfo);
    EXPECT_EQ(c.env.at("PanelRoom/roomTop/labelMyCurrentMoney").get<platform::Label>()->text(),
              "25,000");

    PTGAME_STATE other;
    other.byTableNo = 4;
    other.byGAmeState = 2;
    other.nBetRemainTime = 9000;
    c.deliver(other);
    EXPECT_EQ(c.header(), "") << "another table's snapshot is dropped";
    EXPECT_FALSE(c.room->countDown);

    PTGAME_PLAY_BET_START start;
    start.byTableNo = 3;
    start.sRemainTime = 5000;
    c.deliver(start);
    ASSERT_TRUE(c.room->countDown);
    // The message counts in milliseconds and the clock in seconds, so 5000 gives an end five
    // seconds ahead.
    EXPECT_EQ(c.room->countDown->m_EventEndTime, c.env.clock.wall_seconds() + 5);

    // Drops the clips played so far, so that entry and the start of betting do not count towards
    // the check after the deal.
    c.env.sound.clear();
    PTGAME_PLAY_BET_END end;
    end.byTableNo = 3;
    c.deliver(end);
    PTGAME_PLAY_START cards;
    cards.byTableNo = 3;
    cards.sRemainCard = 200;
    // Of the six slots the two zeros hold no card, so four cards are dealt and the label has to
    // end at 200.
    cards.cardInfo = {0, 0x13, 0x22, 0x33, 0x43, 0};
    int results = 0;
    c.room->onShowResult.add([&] { ++results; });
    c.deliver(cards);
    c.env.run_for(10);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(c.env.at("PanelRoom/roomTop/labelREmainCard").get<platform::Label>()->text(), "200")
        << "four cards counted down to the server's count after the coup";
    EXPECT_FALSE(c.env.sound.played().empty()) << "the deal's clips go to the sound manager";

    PTTABLE_OUT_RESULT out;
    out.byTableNo = 4;
    out.nResult = 1;
    c.deliver(out);
    EXPECT_TRUE(c.shown()) << "leaving another table does not close this one";
    out.byTableNo = 3;
    c.deliver(out);
    EXPECT_FALSE(c.shown());
    EXPECT_FALSE(c.room->roomCardMove);
}

// The messages carry the number of the table just left, so a matching number alone must not let
// them through. Three more seconds are run to catch a sound that starts late.
TEST(TableEntry, MessagesStillInFlightAfterLeavingDoNotReachTheHiddenTable) {
    Client c;
    c.sit_at(3);
    PTTABLE_OUT_RESULT out;
    out.byTableNo = 3;
    out.nResult = 1;
    c.deliver(out);
    ASSERT_FALSE(c.shown());
    c.env.sound.clear();

    PTGAME_PLAY_BET_START start;
    start.byTableNo = 3;
    start.sRemainTime = 5000;
    c.deliver(start);
    PTGAME_PLAY_SHUFFLE shuffle;
    shuffle.byTableNo = 3;
    c.deliver(shuffle);
    PTGAME_PLAY_BET_END end;
    end.byTableNo = 3;
    c.deliver(end);
    c.env.run_for(3);
    EXPECT_FALSE(c.room->countDown);
    EXPECT_TRUE(c.env.sound.played().empty());
}

TEST(TableEntry, TheTablesEventMessagesAreDumpedWithoutClaimingAMissingScreen) {
    Client c;
    c.sit_at(3);
    // Built after sitting down, so that lines logged while entering are not counted.
    test::LogCapture log;
    PTGAME_EVENT_BETMISSION_RESULT mission;
    mission.byTableNo = 3;
    c.deliver(mission);
    c.deliver(PTS_MARQUEE_NOTIFY_T{});
    EXPECT_EQ(log.count("not part of this client"), 0);
    EXPECT_EQ(log.count("PTGAME_EVENT_BETMISSION_RESULT"), 1) << "the record is still dumped";
}

}  // namespace
}  // namespace bac
