// The table's event ranking and the rewards, through the controller's dispatch into the shipped
// scene.
#include <gtest/gtest.h>

#include <string>

#include "../table/RoomFixture.h"
#include "platform/Label.h"
#include "platform/Pointer.h"
#include "platform/Sprite.h"
#include "shop/BEventDlg.h"
#include "support/ClientScene.h"
#include "transport/DataManager.h"
#include "ui/CInstanceMsg.h"
#include "ui/PopupBase.h"

namespace bac {
namespace {

constexpr const char* kDialog = "PanelEvent";

// Builds the scene path of a part of a ranking row; ranks count from 1. For example row(true, 4,
// "label1") gives "PanelEvent/m_DlgWinRank/mScrool/gTable/4/label1". An empty part leaves a
// trailing slash and addresses the row itself.
std::string row(bool wins, int rank, const char* part) {
    return std::string(kDialog) + (wins ? "/m_DlgWinRank" : "/m_DlgMoneyRank") +
           "/mScrool/gTable/" + std::to_string(rank) + "/" + part;
}

// The shipped scene with the player seated at table 3, the number the table answers below carry,
// and one frame already run.
struct Events : test::ClientScene {
    Events() {
        sit_at(3);
        env.step(1.0 / 60);
    }
    std::string text(const std::string& path) {
        return env.at(path).get<platform::Label>()->text();
    }
    // Needs every parent to be active too, so a part of a closed dialog counts as hidden here,
    // whatever its own switch says.
    bool shown(const std::string& path) { return env.at(path).active_in_hierarchy(); }
    // Shown once the dialog is.
    bool set_shown(const std::string& path) { return env.at(path).active_self(); }
    // The text is empty while the pop-up is down, but the lifetime is returned either way, so
    // check the text first.
    std::pair<std::string, float> popup() {
        auto* base = env.at("PanelPopupM/Popup").get<ui::PopupBase>();
        return {env.at("PanelPopupM/Popup").active_self() ? base->GetMessage() : "",
                base->lifeTime};
    }
};

// The name is stored in the record as EUC-KR bytes. EXPECT is used because ASSERT cannot stand in
// a function that returns a value.
EVENT2026_RANK_INFO entry(const std::string& name, std::int64_t value) {
    EVENT2026_RANK_INFO e;
    EXPECT_EQ(DataManager::StringToByte_Euckr(name, e.szmName), TextStatus::Ok);
    e.nValue = value;
    return e;
}

TEST(EventDialog, RowsAreMadeOnceWithMedalsForTheFirstThree) {
    Events s;
    const auto& dlg = *s.env.at(kDialog).get<shop::BEventDlg>();
    for (bool wins : {true, false}) {
        const std::size_t rows = wins ? shop::BEventDlg::kWinRows : shop::BEventDlg::kMoneyRows;
        // Counts the siblings of row 1 in its table, so a surplus row would show up as well as a
        // lacking one.
        EXPECT_EQ(s.env.at(row(wins, 1, "")).parent()->children().size(), rows);
        for (std::size_t k = 1; k <= rows; ++k) {
            SCOPED_TRACE(::testing::Message() << (wins ? "streaks " : "profits ") << k);
            // Rows 1 to 3 show a medal sprite, the rest their number: row 3 takes kMedals[2], row
            // 4 shows the text "4". Exactly one of the two parts is switched on in each row.
            const bool medal = k <= 3;
            EXPECT_EQ(s.set_shown(row(wins, int(k), "sprCnt")), medal);
            EXPECT_EQ(s.set_shown(row(wins, int(k), "lableNum")), !medal);
            if (medal)
                EXPECT_EQ(
                    s.env.at(row(wins, int(k), "sprCnt")).get<platform::Sprite>()->sprite_name(),
                    shop::BITemEvent::kMedals[k - 1]);
            else
                EXPECT_EQ(s.text(row(wins, int(k), "lableNum")), std::to_string(k));
        }
    }
    // The lists count from 0 while the row names count from 1, so 9 and 19 are the tenth streak
    // row and the twentieth profit row.
    EXPECT_TRUE(dlg.m_ListLeft[9] && dlg.m_ListRight[19]);
    // Rows laid out downwards, one under the other.
    EXPECT_GT(s.env.at(row(false, 1, "")).local_position().y,
              s.env.at(row(false, 20, "")).local_position().y);
}

TEST(EventDialog, TheButtonAsksAndEveryAnswerRefillsTheDialog) {
    Events s;
    EXPECT_FALSE(s.shown(kDialog));
    {
        // The request is checked in a fixture of its own, whose host keeps the frames sent. The
        // answers further down are served to s, so the two halves do not depend on each other.
        test::RoomFixture table;
        ASSERT_TRUE(platform::Pointer::tap(table.env.at("PanelRoom/delEventDlg")));
        ASSERT_EQ(table.host.sent.size(), 1u);
        EXPECT_EQ(table.host.sent[0], CMarshal::getByteFromObject(PTEVENT2026_POPUP_REQ{}));
    }
    // Slot i of the answer fills row i + 1: conn_win_ranks[3] shows up in row 4 and
    // profit_ranks[19] in row 20. The slots left alone keep an empty name and the value 0.
    PTEVENT2026_POPUP_RESULT first;
    first.nMaxWin = 12;
    first.nMaxMoney = 1234567;
    first.conn_win_ranks[0] = entry("연승왕", 12);
    first.conn_win_ranks[3] = entry("fourth", 4);
    first.profit_ranks[0] = entry("rich", 1234567);
    first.profit_ranks[19] = entry("last", 1);
    s.serve(first);
    EXPECT_TRUE(s.shown(kDialog));
    EXPECT_EQ(s.text("PanelEvent/m_DlgWinRank/labelMaxWin"), "12연승");
    EXPECT_EQ(s.text("PanelEvent/m_DlgMoneyRank/labelMaxMoney"), "1234567BP") << "no grouping";
    EXPECT_EQ(s.text(row(true, 1, "label1")), "연승왕");
    EXPECT_EQ(s.text(row(true, 1, "label2")), "12연승");
    EXPECT_EQ(s.text(row(true, 4, "label1")), "fourth");
    EXPECT_EQ(s.text(row(true, 2, "label1")), "") << "an empty slot";
    // An empty slot still prints its value with the unit; only the name stays blank.
    EXPECT_EQ(s.text(row(true, 2, "label2")), "0연승");
    EXPECT_EQ(s.text(row(false, 1, "label2")), "1234567BP");
    EXPECT_EQ(s.text(row(false, 20, "label1")), "last");

    // The close button, then a second answer that replaces every label.
    ASSERT_TRUE(platform::Pointer::tap(s.env.at("PanelEvent/delClose")));
    EXPECT_FALSE(s.shown(kDialog));
    // A default answer has no names and only zeros, so any label that was skipped would still show
    // the first answer's text.
    s.serve(PTEVENT2026_POPUP_RESULT{});
    EXPECT_TRUE(s.shown(kDialog));
    EXPECT_EQ(s.text("PanelEvent/m_DlgWinRank/labelMaxWin"), "0연승");
    EXPECT_EQ(s.text(row(true, 1, "label1")), "");
    EXPECT_EQ(s.text(row(false, 20, "label1")), "");
    EXPECT_EQ(s.text(row(false, 20, "label2")), "0BP");
    // The older event answer opens it too and leaves what it shows.
    ASSERT_TRUE(platform::Pointer::tap(s.env.at("PanelEvent/delClose")));
    PTGAME_EVENT_INFO_POPUP_RESULT_VER2 older;
    older.byTableNo = 3;
    s.serve(older);
    EXPECT_TRUE(s.shown(kDialog));
    EXPECT_EQ(s.text(row(false, 20, "label2")), "0BP");
}

TEST(EventRewards, TheAttendanceAndTheBetMissionCreditTheirPointsWithTheirPopups) {
    Events s;
    PTEVENT230704_ATTEND_RESULT attend;
    attend.nPoint = 5000;
    attend.nEventPoint = 1000;
    s.serve(attend);
    // The new balance is nPoint as the server sent it. nEventPoint is not added to it and appears
    // only in the pop-up's text.
    EXPECT_EQ(s.game->m_MyInfo.fMyCurrentGameMoney, 5000);
    EXPECT_EQ(s.popup().first, "Welcome to Zelmi Baccarat.\r\n1000 BP");
    EXPECT_EQ(s.popup().second, 3);

    PTGAME_EVENT_BETMISSION_RESULT mission;
    mission.byTableNo = 3;
    mission.nPoint = 7000;
    mission.nEventPoint = 2000;
    s.serve(mission);
    EXPECT_EQ(s.game->m_MyInfo.fMyCurrentGameMoney, 7000);
    // The amount in brackets is nEventPoint. The 1000 in front matches neither value set in this
    // answer.
    EXPECT_EQ(s.popup().first, "1000 BP 베팅 미션 성공\r\n(2000BP)지급");
    EXPECT_EQ(s.popup().second, 3);
}

TEST(Ticker, TheServersMessagesGoToBothQueues) {
    Events s;
    PTS_MARQUEE_NOTIFY_T m;
    ASSERT_EQ(DataManager::StringToByte_Euckr("Big win at table 3", m.szMessage), TextStatus::Ok);
    s.deliver(m);
    auto* q = ui::CInstanceMsg::Inst(s.env.scene);
    // The table strip runs while the player is seated: it may have taken it already.
    EXPECT_EQ(q->listMsg.size(), 1u) << "the lobby strip stands still while hidden";
    s.env.run_for(10.5);
    EXPECT_EQ(q->listMsgRoom.size(), 0u);
    // Either lane may hold the message. Joining both texts makes the check independent of which
    // one, and also fails if both show it.
    EXPECT_EQ(s.text("PanelRoom/Ticker/lane1/Label") + s.text("PanelRoom/Ticker/lane2/Label"),
              "Big win at table 3");
}

}  // namespace
}  // namespace bac
