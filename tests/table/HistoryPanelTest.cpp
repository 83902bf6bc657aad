// The table's history panel against coups played through the client's real receive path (frames
// on an in-memory connection, the channel and game dispatch): its rows, their order and cap,
// the player's stakes and returns, and that opening it asks the server nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core_dispatch/ClientFixture.h"
#include "platform/Label.h"
#include "platform/Pointer.h"
#include "platform/ScrollView.h"
#include "support/ClientScene.h"
#include "table/BPanelHistory.h"
#include "table/BRoom.h"

namespace bac {
namespace {

constexpr int kTable = 3;
constexpr const char* kPanel = "PanelRoom/m_PanelHistory";

int card(int rank, int suit) {
    return rank << 4 | suit;
}

struct Table : test::Client {
    Table() : test::Client(WithTable{}) {
        handshake();
        serve(test::seated(kTable));
        PTGAME_STATE st;
        st.byTableNo = kTable;
        st.byCommissionType = 1;
        st.nMinBetMoney = 100;
        st.nMaxBetMoney = 100000;
        serve(st);
        history(41);
        take_scrambled();
    }
    void history(int round) {
        PTGAME_HISTORY h;
        h.byTableNo = kTable;
        h.byRound = std::uint8_t(round);
        serve(h);
    }
    // A coup up to its cards: betting (with the server's confirmation of `stakes`, if any) and
    // the play start, which begins the deal. `cleared`: the player cleared the bets again before
    // betting closed. True when a bet stands.
    bool deal(std::array<std::uint8_t, 6> cards, int player, int banker,
              std::array<std::uint8_t, 5> result, std::array<std::int64_t, 5> stakes = {},
              bool cleared = false) {
        PTGAME_PLAY_BET_START start;
        start.byTableNo = kTable;
        start.sRemainTime = 10000;
        serve(start);
        bool bet = false;
        for (auto s : stakes)
            bet = bet || s > 0;
        if (bet) {
            PTGAME_BET_RESULT r;
            r.byTableNo = kTable;
            r.nResult = 1;
            r.nPoint = 50000;
            r.nBetData = stakes;
            r.nMyTotBetData = stakes;
            serve(r);
        }
        if (bet && cleared) {
            PTGAME_BET_CANCEL_RESULT c;
            c.byTableNo = kTable;
            c.nResult = 1;
            c.nPoint = 50000;
            serve(c);
            bet = false;
        }
        PTGAME_PLAY_BET_END end;
        end.byTableNo = kTable;
        serve(end);
        PTGAME_PLAY_START p;
        p.byTableNo = kTable;
        p.cardInfo = cards;
        p.byPlayerLastPoint = std::uint8_t(player);
        p.byBankerLastPoint = std::uint8_t(banker);
        p.result = result;
        serve(p);
        return bet;
    }
    // The rest of it: the player's settlement (`returned`, if the player bet) and the table's,
    // then the history.
    void settle(int round, bool bet, std::int64_t returned) {
        if (bet) {
            PTGAME_PLAY_FINAL_BETRESULT fin;
            fin.byTableNo = kTable;
            fin.nAlterPoint = returned;
            fin.nPoint = 50000 + returned;
            serve(fin);
        }
        PTGAME_PLAY_SETTLE settled;
        settled.byTableNo = kTable;
        serve(settled);
        history(round);
    }
    void coup(int round, std::array<std::uint8_t, 6> cards, int player, int banker,
              std::array<std::uint8_t, 5> result, std::array<std::int64_t, 5> stakes = {},
              std::int64_t returned = 0, bool cleared = false) {
        settle(round, deal(cards, player, banker, result, stakes, cleared), returned);
    }
    // A quick coup of no interest but its round: Banker wins, nobody of us bet.
    void filler(int round) {
        coup(round,
             {0, std::uint8_t(card(2, 0)), std::uint8_t(card(3, 0)), std::uint8_t(card(4, 1)),
              std::uint8_t(card(5, 1)), 0},
             5, 9, {0, 0, 0, 1, 0});
    }
    table::BPanelHistory& panel() { return *env.at(kPanel).get<table::BPanelHistory>(); }
    bool open() { return env.at(kPanel).active_self(); }
    platform::Node& row(int n) {
        return env.at(std::string(kPanel) + "/mScrool/gTable/" + std::to_string(n));
    }
    std::string at(int n, const std::string& part) {
        platform::Node& r = row(n);
        platform::Node* p = r.find(part);
        if (!p || !p->active_self())
            return "(hidden)";
        return p->get<platform::Label>()->text();
    }
    std::string card_at(int n, const std::string& slot) {
        platform::Node* c = row(n).find(slot);
        if (!c->active_self())
            return "(none)";
        return c->find("face")->get<platform::Label>()->text();
    }
    bool tap(const std::string& path) { return platform::Pointer::tap(env.at(path)); }
};

TEST(HistoryPanel, ShowsEachCoupNewestFirstWithCardsPointsResultAndOwnMoney) {
    Table t;
    // 42: Player A♥ 4♠ draws 10♦ for 5; Banker K♣ 6♥ stands on 6. Banker wins; the player had
    // 1,000 on Player and 100 on Player pair and got nothing back.
    t.coup(42,
           {std::uint8_t(card(10, 2)), std::uint8_t(card(1, 1)), std::uint8_t(card(4, 3)),
            std::uint8_t(card(13, 0)), std::uint8_t(card(6, 1)), 0},
           5, 6, {0, 0, 0, 1, 0}, {100, 1000, 0, 0, 0}, 0);
    // 43: a tie of naturals with both pairs; nothing of ours on it.
    t.coup(43,
           {0, std::uint8_t(card(9, 0)), std::uint8_t(card(9, 3)), std::uint8_t(card(12, 1)),
            std::uint8_t(card(12, 2)), 0},
           8, 8, {1, 0, 1, 0, 1});
    // 44: Player wins with 2,000 on it and the stake back doubled.
    t.coup(44,
           {0, std::uint8_t(card(7, 2)), std::uint8_t(card(1, 0)), std::uint8_t(card(3, 3)),
            std::uint8_t(card(3, 1)), std::uint8_t(card(11, 0))},
           8, 6, {0, 1, 0, 0, 0}, {0, 2000, 0, 0, 0}, 4000);
    // 45: 5,000 on Banker, cleared before betting closed: no stake of ours.
    t.coup(45,
           {0, std::uint8_t(card(5, 0)), std::uint8_t(card(4, 0)), std::uint8_t(card(6, 3)),
            std::uint8_t(card(3, 2)), 0},
           9, 9, {0, 0, 1, 0, 0}, {0, 0, 0, 5000, 0}, 0, true);

    ASSERT_TRUE(t.tap("PanelRoom/delBtnHistory"));
    ASSERT_TRUE(t.open());
    EXPECT_EQ(t.panel().RowCount(), 4);

    struct Row {
        int n;
        const char* round;
        std::vector<const char*> player, banker;
        const char* points;
        const char* result;
        bool pp, bp;
        const char* stake;
        const char* returned;
    };
    const Row rows[] = {
        {1,
         "45",
         {"5\n♣", "4\n♣", "(none)"},
         {"6\n♠", "3\n♦", "(none)"},
         "9 9",
         "TIE",
         false,
         false,
         "\u2013",
         "\u2013"},
        {2,
         "44",
         {"7\n♦", "A\n♣", "(none)"},
         {"3\n♠", "3\n♥", "J\n♣"},
         "8 6",
         "PLAYER",
         false,
         false,
         "2,000",
         "4,000"},
        {3,
         "43",
         {"9\n♣", "9\n♠", "(none)"},
         {"Q\n♥", "Q\n♦", "(none)"},
         "8 8",
         "TIE",
         true,
         true,
         "\u2013",
         "\u2013"},
        {4,
         "42",
         {"A\n♥", "4\n♠", "10\n♦"},
         {"K\n♣", "6\n♥", "(none)"},
         "5 6",
         "BANKER",
         false,
         false,
         "1,100",
         "0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        EXPECT_EQ(t.at(r.n, "round"), r.round);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(t.card_at(r.n, "player" + std::to_string(i + 1)), r.player[std::size_t(i)]);
            EXPECT_EQ(t.card_at(r.n, "banker" + std::to_string(i + 1)), r.banker[std::size_t(i)]);
        }
        EXPECT_EQ(t.at(r.n, "playerPoint/label") + " " + t.at(r.n, "bankerPoint/label"), r.points);
        EXPECT_EQ(t.at(r.n, "result"), r.result);
        EXPECT_EQ(t.at(r.n, "pairPlayer") != "(hidden)", r.pp);
        EXPECT_EQ(t.at(r.n, "pairBanker") != "(hidden)", r.bp);
        EXPECT_EQ(t.at(r.n, "stake"), r.stake);
        EXPECT_EQ(t.at(r.n, "return"), r.returned);
    }
    EXPECT_TRUE(t.ws->take_sent().empty()) << "opening the history asks the server nothing";
}

TEST(HistoryPanel, KeepsTheLastHundredCoupsNewestFirst) {
    Table t;
    for (int round = 42; round < 42 + 101; ++round)
        t.filler(round);
    ASSERT_TRUE(t.tap("PanelRoom/delBtnHistory"));
    EXPECT_EQ(t.panel().RowCount(), 100);
    EXPECT_EQ(t.at(1, "round"), "142");
    EXPECT_EQ(t.at(100, "round"), "43") << "the oldest coup went";
    EXPECT_FALSE(t.env.scene.find(std::string(kPanel) + "/mScrool/gTable/101"));
    // Dragged far past either end, the list stops at its first and its last row.
    auto* view = t.env.at(std::string(kPanel) + "/mScrool").get<platform::ScrollView>();
    view->set_offset({30, 100000, 0});
    t.env.step(1.0 / 60);
    EXPECT_EQ(view->offset().x, 0);
    EXPECT_EQ(view->offset().y, 100 * 52 - view->height());
    // Only the rows in sight are drawn.
    EXPECT_TRUE(t.row(100).active_self());
    EXPECT_FALSE(t.row(1).active_self());
    view->set_offset({0, -500, 0});
    t.env.step(1.0 / 60);
    EXPECT_EQ(view->offset().y, 0);
    EXPECT_TRUE(t.row(1).active_self());
    EXPECT_FALSE(t.row(100).active_self());
}

TEST(HistoryPanel, ACoupIsListedOnlyOnceItsResultIsShown) {
    Table t;
    t.filler(42);
    ASSERT_TRUE(t.tap("PanelRoom/delBtnHistory"));
    t.deal({0, std::uint8_t(card(9, 0)), std::uint8_t(card(13, 3)), std::uint8_t(card(2, 1)),
            std::uint8_t(card(3, 1)), 0},
           9, 5, {0, 1, 0, 0, 0});
    int shown = 0;
    t.env.at("PanelRoom").get<BRoom>()->onShowResult.add([&] { ++shown; });
    // The squeeze is under way: the open panel does not tell its outcome.
    t.env.run_for(5);
    EXPECT_EQ(t.panel().RowCount(), 1);
    t.env.run_for(5);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(t.panel().RowCount(), 2) << "the open panel follows the table";
    EXPECT_EQ(t.at(1, "result"), "PLAYER");
    EXPECT_EQ(t.at(1, "round"), "43") << "numbered before the history confirms it";
}

TEST(HistoryPanel, TheBackKeyClosesItAndLeavingTheTableClearsIt) {
    Table t;
    t.filler(42);
    ASSERT_TRUE(t.tap("PanelRoom/delBtnHistory"));
    t.take_scrambled();
    platform::Pointer::back_key(t.env.scene);
    EXPECT_FALSE(t.open());
    EXPECT_TRUE(t.take_scrambled().empty()) << "the back key closed the panel, not the table";
    // Opened and closed by its own button too; then the back key leaves the table.
    ASSERT_TRUE(t.tap("PanelRoom/delBtnHistory"));
    ASSERT_TRUE(t.tap(std::string(kPanel) + "/delClose"));
    EXPECT_FALSE(t.open());
    platform::Pointer::back_key(t.env.scene);
    const auto sent = t.take_scrambled();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body[1], bp::PTC_TABLE_OUT);

    PTTABLE_OUT_RESULT out;
    out.byTableNo = kTable;
    out.nResult = 1;
    t.serve(out);
    t.serve(test::seated(kTable));
    ASSERT_TRUE(t.tap("PanelRoom/delBtnHistory"));
    EXPECT_EQ(t.panel().RowCount(), 0);
    EXPECT_TRUE(t.env.at(std::string(kPanel) + "/labelEmpty").active_self());
}

}  // namespace
}  // namespace bac
