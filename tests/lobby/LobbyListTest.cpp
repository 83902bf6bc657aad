#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ClientScene.h"
#include "app/GameLobbyHost.h"
#include "core/BBacaraGame.h"
#include "lobby/BLobbyList.h"
#include "lobby/BLobbyListItem.h"
#include "lobby/LobbyHost.h"
#include "login/WalletLinkData.h"
#include "platform/Pointer.h"
#include "platform/headless/HeadlessEnv.h"
#include "support/SourcePath.h"
#include "ui/PopupMamager.h"
#include "ui/PoupOkCancle.h"

namespace bac {
namespace {

using platform::Node;
using Kind = ui::PopupMamager::POPUPTYPE;

struct FakeHost : lobby::LobbyHost {
    std::vector<std::string> calls;
    bool shown = false;
    bool bets = false;
    void ClickRoomItem(const std::string& no) override { calls.push_back("in " + no); }
    void GetMyBalance() override { calls.push_back("balance"); }
    void PlayBgmLobby() override { calls.push_back("music"); }
    bool room_shown() const override { return shown; }
    bool room_has_bets() const override { return bets; }
    void leave_room() override { calls.push_back("leave"); }
    std::string news_page() const override { return "http://site.test/news/list.vexa"; }
};

// Receives the shop panel's messages by name, as the shop's behaviour does.
class MessageLog : public platform::Cloneable<MessageLog, platform::Component> {
  public:
    static constexpr const char* kType = "MessageLog";
    std::vector<std::string> names;
    void receive_message(std::string_view name, const std::any*) override {
        names.emplace_back(name);
    }
};

std::string asset(const char* name) {
    return test::source_path(std::string("assets/scene/") + name);
}

struct Lobby {
    platform::HeadlessEnv env;
    FakeHost host;
    BLobbyList* list = nullptr;

    Lobby() {
        app::register_client_components(env.registry);
        env.load_file(asset("popup.json"));
        for (const char* f : {"lobby.json", "settings.json"})
            env.load_file(asset(f));
        app::connect_client(env.scene);
        list = env.at("LobbyList").get<BLobbyList>();
        env.step(1.0 / 60);
        // The controller's host played the lobby music at start; these tests watch the calls
        // themselves.
        list->set_host(&host);
    }

    // As the window and the control channel deliver the back key.
    void back_key() {
        for (const auto& root : env.scene.roots())
            root->broadcast_message("OnBackKey");
    }
    BLobbyListItem& entry(int no) { return *list->item(no); }
    std::string text(const std::string& path) { return env.at(path).describe()["text"]; }
    ui::PopupMamager& popups() { return *env.at("PanelPopupM").get<ui::PopupMamager>(); }

    void room_data(int no, const std::string& board, int squeeze = 1, int commission = 1,
                   long long lo = 1000, long long hi = 500000) {
        PTTABLE_LIST_INFO info;
        info.byTableNo = static_cast<uint8_t>(no);
        info.bySqueezeType = static_cast<uint8_t>(squeeze);
        info.byCommissionType = static_cast<uint8_t>(commission);
        info.nMinBetMoney = lo;
        info.nMaxBetMoney = hi;
        std::copy(board.begin(), board.end(), info.szScoreBoard.begin());
        list->SetRoomData(info);
    }
    void score_update(int no, const std::string& board) {
        PTTABLE_SCOREBOARD_UPDATE info;
        info.byTableNo = static_cast<uint8_t>(no);
        std::copy(board.begin(), board.end(), info.szScoreBoard.begin());
        list->SetRoomScoreUpData(info);
    }
};

// What a person sees in mini-road cell (column c, row r) of an entry: 0 for a hidden mark.
int seen(const BLobbyListItem& e, int c, int r) {
    const BItemHistoryOne* cell = e.m_ListHistoryObject.at(r * 18 + c).get();
    return cell->m_spriteHistoryOne->active_self() ? cell->iType : 0;
}
std::vector<int> seen_row(const BLobbyListItem& e, int r) {
    std::vector<int> out;
    for (int c = 0; c < 18; ++c)
        out.push_back(seen(e, c, r));
    return out;
}
std::vector<std::string> counters(const BLobbyListItem& e) {
    return {e.labelPlayer->text(), e.labelBanker->text(), e.labelTie->text()};
}

// n streaks of one result each, alternating Banker and Player, the pair offset counting up so
// that the visible window can be read back from row 0.
std::string single_columns(int n, std::vector<int>* codes = nullptr) {
    std::string text;
    for (int j = 0; j < n; ++j) {
        const int code = (j % 2 == 0 ? 9 : 1) + (j / 2) % 4;
        if (codes)
            codes->push_back(code);
        text += std::to_string(code) + "|";
    }
    return text;
}

// Music before a host: it waits for the host rather than being lost.
TEST(LobbyList, MusicWaitsForTheHost) {
    platform::HeadlessEnv env;
    Node& root = env.scene.create_root("LobbyList");
    auto& list = root.add<BLobbyList>();
    env.step(1.0 / 60);
    FakeHost host;
    list.set_host(&host);
    list.set_host(&host);
    EXPECT_EQ(host.calls, std::vector<std::string>{"music"});
}

TEST(LobbyList, StartsWithTenEmptyEntriesAndTheLobbyMusic) {
    Lobby l;
    for (int no = 1; no <= 10; ++no) {
        const std::string name = no < 10 ? "0" + std::to_string(no) : "10";
        Node& n = l.env.at("LobbyList/gScrollview/gTable/" + name);
        EXPECT_TRUE(n.active_self());
        EXPECT_FLOAT_EQ(n.local_scale().x, 0.85F);
        BLobbyListItem& e = l.entry(no);
        EXPECT_EQ(&e.node(), &n);
        ASSERT_EQ(e.m_ListHistoryObject.size(), 108u);
        EXPECT_EQ(e.m_ListHistoryObject.front()->node().name(), "001");
        EXPECT_EQ(e.m_ListHistoryObject.back()->node().name(), "108");
        EXPECT_EQ(e.labelTitle->text(), "");
        EXPECT_EQ(e.labelMoney->text(), "");
        EXPECT_EQ(e.labelNum->text(), "T-0");  // the template's text until the table is listed
        EXPECT_EQ(counters(e), (std::vector<std::string>{"0%", "0%", "0%"}));
    }
    // Entries are laid out in the list, not stacked on one spot.
    EXPECT_NE(l.entry(1).node().local_position().x, l.entry(2).node().local_position().x);
    EXPECT_FALSE(l.env.at("LobbyList/BtnFull").active_self());
    EXPECT_EQ(l.env.sound.played().size(), 1u);
    EXPECT_EQ(l.env.sound.played("bgm_lobby").size(), 1u);
    EXPECT_EQ(l.list->mWidth, 1280);
}

TEST(LobbyList, TableListInfoFillsOneEntry) {
    Lobby l;
    l.room_data(3, "1|9|9|5|12|", 1, 2, 1000, 500000);
    BLobbyListItem& e = l.entry(3);
    EXPECT_EQ(e.labelNum->text(), "T-3");
    EXPECT_EQ(e.labelTitle->text(), "Squeeze NoCommission");
    EXPECT_EQ(e.labelMoney->text(), "1000~500000");
    EXPECT_EQ(counters(e), (std::vector<std::string>{"1", "3", "1"}));
    EXPECT_EQ(seen(e, 0, 0), 1);
    EXPECT_EQ(seen(e, 1, 0), 9);
    EXPECT_EQ(seen(e, 1, 1), 9);
    EXPECT_EQ(seen(e, 1, 2), 5);
    EXPECT_EQ(seen(e, 1, 3), 12);
    int marks = 0;
    for (int i = 0; i < 108; ++i)
        marks += seen(e, i % 18, i / 18) != 0;
    EXPECT_EQ(marks, 5);
    // The scene path the control channel reads shows the same.
    EXPECT_EQ(l.text("LobbyList/gScrollview/gTable/03/labelMoney"), "1000~500000");
    // Neighbours are untouched.
    EXPECT_EQ(l.entry(2).labelNum->text(), "T-0");
    EXPECT_EQ(counters(l.entry(4)), (std::vector<std::string>{"0%", "0%", "0%"}));
    // Other kinds of table.
    l.room_data(5, "", 2, 1);
    EXPECT_EQ(l.entry(5).labelTitle->text(), "NoSqueeze Commission");
}

TEST(LobbyList, ScoreboardUpdateRewritesOnlyTheRoad) {
    Lobby l;
    l.room_data(7, "1|1|", 1, 1, 100, 2000);
    l.score_update(7, "9|");
    BLobbyListItem& e = l.entry(7);
    EXPECT_EQ(seen(e, 0, 0), 9);
    EXPECT_EQ(seen(e, 0, 1), 0);  // no mark of the longer text survives
    EXPECT_EQ(counters(e), (std::vector<std::string>{"0", "1", "0"}));
    EXPECT_EQ(e.labelMoney->text(), "100~2000");
    EXPECT_EQ(e.labelNum->text(), "T-7");
}

TEST(LobbyList, TableNumbersWithoutAnEntryAreIgnored) {
    Lobby l;
    for (int no : {0, 11, 255}) {
        l.room_data(no, "9|");
        l.score_update(no, "9|");
    }
    for (int no = 1; no <= 10; ++no) {
        EXPECT_EQ(l.entry(no).labelNum->text(), "T-0");
        EXPECT_EQ(seen(l.entry(no), 0, 0), 0);
    }
}

// A scoreboard text that fills the 200-byte field to its end has no terminating zero byte.
TEST(LobbyList, FullScoreboardFieldIsReadToItsEnd) {
    Lobby l;
    std::string board;
    while (board.size() + 2 <= 200)
        board += "9|";
    ASSERT_EQ(board.size(), 200u);
    l.room_data(1, board);
    EXPECT_EQ(counters(l.entry(1)), (std::vector<std::string>{"0", "100", "0"}));
}

TEST(LobbyListItem, SetHistoryCountersAndFailures) {
    struct Case {
        const char* text;
        std::vector<std::string> counters;
        int first_cell;  // what cells (0, 0) and (0, 1) show afterwards; the old road is 1, 1
        int second_cell;
    };
    const Case cases[] = {
        {"", {"", "", ""}, 0, 0},            // no code: cells cleared, counters empty
        {"9|x|", {"", "", ""}, 1, 1},        // does not parse: old road stays
        {"|", {"", "", ""}, 1, 1},           // one empty piece
        {"13|9|0|", {"0", "1", "2"}, 9, 0},  // codes outside 1-12 count as other results
        {"13|", {"0", "0", "1"}, 0, 0},      // only such codes: an empty road, counted
        {"5|6|1|", {"1", "0", "2"}, 5, 6},   // ties count as other
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Lobby l;
        BLobbyListItem& e = l.entry(2);
        e.SetHistory("1|1|");
        e.SetHistory(c.text);
        EXPECT_EQ(counters(e), c.counters);
        EXPECT_EQ(seen(e, 0, 0), c.first_cell);
        EXPECT_EQ(seen(e, 0, 1), c.second_cell);
    }
}

TEST(LobbyListItem, WindowEndsAtTheRightmostColumn) {
    struct Case {
        int columns;
        int first;
    };
    // 18 columns fit; 21 columns (rightmost 20) show 3-20; a shoe of 99 alternating results
    // shows its newest 18.
    for (const Case c : {Case{18, 0}, Case{19, 1}, Case{21, 3}, Case{60, 42}, Case{99, 81}}) {
        SCOPED_TRACE(c.columns);
        Lobby l;
        std::vector<int> codes;
        l.entry(1).SetHistory(single_columns(c.columns, &codes));
        const std::vector<int> expected(codes.begin() + c.first, codes.begin() + c.first + 18);
        EXPECT_EQ(seen_row(l.entry(1), 0), expected);
        EXPECT_EQ(seen_row(l.entry(1), 1), std::vector<int>(18, 0));
    }

    // 80 ties and a Banker: the tail along the bottom row ends in the Banker, the last cell seen
    std::string ties;
    for (int i = 0; i < 80; ++i)
        ties += "5|";
    Lobby l;
    l.entry(1).SetHistory(ties + "9|");
    EXPECT_EQ(seen(l.entry(1), 17, 5), 9);
    EXPECT_EQ(seen(l.entry(1), 16, 5), 5);
}

TEST(LobbyListItem, TouchAsksToSitAtItsTable) {
    Lobby l;
    ASSERT_TRUE(platform::Pointer::tap(l.env.at("LobbyList/gScrollview/gTable/07/delBtn")));
    ASSERT_TRUE(platform::Pointer::tap(l.env.at("LobbyList/gScrollview/gTable/10/delBtn")));
    EXPECT_EQ(l.host.calls, (std::vector<std::string>{"in 07", "in 10"}));
    // The lobby itself does not change: the controller opens the table on its answer.
    EXPECT_TRUE(l.env.at("LobbyList").active_self());
}

TEST(LobbyList, BalanceAndShopButtons) {
    Lobby l;
    ASSERT_TRUE(platform::Pointer::tap(l.env.at("LobbyList/delMoney")));
    EXPECT_EQ(l.host.calls.back(), "balance");

    // Without a shop panel the button does nothing.
    EXPECT_TRUE(platform::Pointer::tap(l.env.at("LobbyList/delShop")));

    Node& shop = l.env.scene.create_root("PanelShop");
    shop.set_active(false);
    auto& log = shop.add<MessageLog>();
    ASSERT_TRUE(platform::Pointer::tap(l.env.at("LobbyList/delShop")));
    EXPECT_TRUE(shop.active_self());
    EXPECT_EQ(log.names, (std::vector<std::string>{"SetInit", "MakeItemList"}));
}

TEST(LobbyList, BackKeyAtTheTable) {
    struct Case {
        bool bets;
        std::vector<std::string> calls;
    };
    for (const Case& c : {Case{true, {}}, Case{false, {"leave"}}}) {
        Lobby l;
        l.host.shown = true;
        l.host.bets = c.bets;
        l.back_key();
        EXPECT_EQ(l.host.calls, c.calls);
        EXPECT_FALSE(l.popups().GetPopup(Kind::OKCANCLE)->active_self());
    }
}

TEST(LobbyList, BackKeyInTheLobbyAsksAndTheAnswersAct) {
    Lobby l;
    l.popups().Show(Kind::POPUPOK, "notice", 10);
    l.back_key();
    Node& ask = *l.popups().GetPopup(Kind::OKCANCLE);
    EXPECT_TRUE(ask.active_self());
    EXPECT_FALSE(l.popups().GetPopup(Kind::POPUPOK)->active_self());
    EXPECT_EQ(l.text("PanelPopupM/OkCancle/LabelMessage"), "Are you exit?");

    auto* buttons = ask.get<ui::PoupOkCancle>();
    ASSERT_TRUE(platform::Pointer::tap(buttons->delCancle->node()));
    EXPECT_FALSE(ask.active_self());
    EXPECT_FALSE(l.env.platform.quit_requested());

    // OK where the system keeps the program: the news page, no quit.
    ASSERT_TRUE(platform::Pointer::tap(l.env.at("LobbyList/delExit")));
    EXPECT_TRUE(ask.active_self());
    ASSERT_TRUE(platform::Pointer::tap(buttons->delOk->node()));
    EXPECT_EQ(l.env.urls.urls(), std::vector<std::string>{l.list->news_page()});
    EXPECT_NE(l.list->news_page().find("/news/list.vexa"), std::string::npos);
    EXPECT_FALSE(l.env.platform.quit_requested());

    // OK on Android quits.
    l.env.platform.kind_value = platform::PlatformKind::Android;
    l.back_key();
    ASSERT_TRUE(platform::Pointer::tap(buttons->delOk->node()));
    EXPECT_TRUE(l.env.platform.quit_requested());
    EXPECT_EQ(l.env.urls.urls().size(), 1u);
}

TEST(LobbyList, WebPlayerHasNoBackKeyButTheExitButtonAsks) {
    Lobby l;
    l.env.platform.kind_value = platform::PlatformKind::Web;
    l.back_key();
    Node& ask = *l.popups().GetPopup(Kind::OKCANCLE);
    EXPECT_FALSE(ask.active_self());
    ASSERT_TRUE(platform::Pointer::tap(l.env.at("LobbyList/delExit")));
    EXPECT_TRUE(ask.active_self());
}

TEST(LobbyList, TheClientsExitAnswerOpensTheNewsPageOfTheWebsiteSetting) {
    Lobby l;
    login::WalletLinkData::Inst(l.env.scene).settings.website_origin = "https://site.test:8443";
    l.list->set_host(std::make_shared<app::GameLobbyHost>(*core::BBacaraGame::Inst(l.env.scene)));
    ASSERT_TRUE(platform::Pointer::tap(l.env.at("LobbyList/delExit")));
    auto* buttons = l.popups().GetPopup(Kind::OKCANCLE)->get<ui::PoupOkCancle>();
    ASSERT_TRUE(platform::Pointer::tap(buttons->delOk->node()));
    EXPECT_EQ(l.env.urls.urls(), std::vector<std::string>{"https://site.test:8443/news/list.vexa"});
}

}  // namespace
}  // namespace bac
