// The events on the clock the test moves: the attendance reward once a day, the bet mission
// once, the rankings against a recomputation from the recalled coups, and the ticker.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <random>

#include "server/EventDesk.h"
#include "server/Marquee.h"
#include "tests/server_tables/TablesFixture.h"

namespace bac::server::testing {
namespace {

using Stk = Stakes;

constexpr int64_t kDay = 86'400'000;
// 2026-03-02 00:00 UTC, a Monday.
constexpr int64_t kMonday = 1'772'409'600'000;

ServerSettings event_settings() {
    ServerSettings s = tables_settings();
    s.events_attendance_points = 1'000;
    s.events_bet_mission_points = 3'000;
    s.events_day_offset_minutes = 9 * 60;  // days start at 15:00 UTC
    s.events_period_start = "2026-03-02";
    s.events_period_days = 7;
    s.big_win_points = 4'000;
    return s;
}

class EventTest : public TablesFixture {
  protected:
    explicit EventTest(ServerSettings s = event_settings())
        : TablesFixture(s),
          marquee(*ctx, store->db()),
          events(*ctx, *store, [this] { return event_ms; }) {
        ctx->events = &events;
        ctx->marquee = &marquee;
        ctx->coup_watchers = {&events, &marquee};
        events.start();
    }

    // One coup at table 1 with these stakes per player; what each received meanwhile.
    void coup(const std::vector<std::pair<TestClient*, Stk>>& bets) {
        run_until(1, TablePhase::BetTime);
        for (auto& [c, stakes] : bets) {
            ASSERT_EQ(bet(*c, 1, stakes).nResult, 1);
        }
        run_until(1, TablePhase::CalcWait);
    }

    int64_t event_ms = kMonday + 16 * 3'600'000;  // Monday 16:00 UTC: Tuesday on the event clock
    Marquee marquee;
    EventDesk events;
};

template <Record R>
std::vector<R> all_of(const std::vector<Body>& bodies) {
    const Body proto = CMarshal::getByteFromObject(R{});
    const size_t key = proto[0] == bp::PTS_GAME_BCR_PROTOCOL ? 2 : 1;
    std::vector<R> out;
    for (const auto& b : bodies) {
        if (b.size() >= key && std::equal(proto.begin(), proto.begin() + key, b.begin())) {
            out.push_back(*CMarshal::decode<R>(b));
        }
    }
    return out;
}

TEST_F(EventTest, TheAttendanceRewardComesWithTheFirstLoginOfEachDay) {
    // Logins of one account at these times; the event day starts at 15:00 UTC.
    struct Case {
        int64_t at;
        bool rewarded;
    } cases[] = {
        {kMonday + 16 * 3'600'000, true},          // Tuesday, first login
        {kMonday + 20 * 3'600'000, false},         // Tuesday again
        {kMonday + kDay + 14 * 3'600'000, false},  // still Tuesday (14:00 UTC)
        {kMonday + kDay + 15 * 3'600'000, true},   // Wednesday from 15:00 UTC
        {kMonday + 3 * kDay + 16 * 3'600'000, true},
    };
    int64_t points = 100'000;
    for (const auto& k : cases) {
        event_ms = k.at;
        clients.clear();
        clients.push_back(std::make_unique<TestClient>(*ctx, 1));
        TestClient& c = *clients.back();
        c.start();
        PTQID_REQ q;
        c.send(q);
        auto qid = CMarshal::decode<PTQID_RESULT>(c.take().at(0));
        auto pending = nlohmann::json::parse(wallet.handle({"GET", "/api/pending", "", ""}).body);
        ASSERT_TRUE(wallet.approve(pending.back()["id"].get<int64_t>(), std::string("ann")));
        PTQRLOGIN_CHECK check;
        check.szQID = qid->szQID;
        c.send(check);
        auto got = c.take();
        auto login = all_of<PTLOGIN_RESULT>(got);
        auto attend = all_of<PTEVENT230704_ATTEND_RESULT>(got);
        ASSERT_EQ(attend.size(), k.rewarded ? 1u : 0u) << k.at;
        if (k.rewarded) {
            points += 1'000;
            EXPECT_EQ(attend[0].nEventPoint, 1'000);
            EXPECT_EQ(attend[0].nPoint, points);
            EXPECT_EQ(got.back(), CMarshal::getByteFromObject(attend[0]));  // after the login's
        }
        ASSERT_EQ(login.size(), 1u);
        EXPECT_EQ(login[0].nPoint, points);  // the reward included
        EXPECT_EQ(this->points("ann"), points);
    }
    auto recalled = RewardBook(*store).recall("ann", 10);
    ASSERT_EQ(recalled.size(), 3u);
    EXPECT_EQ(recalled.back().day, "2026-03-03");
    EXPECT_EQ(recalled.back().kind, "attendance");
    EXPECT_TRUE(RewardBook(*store).audit().empty());
    EXPECT_TRUE(store->audit().empty());
}

// The store stamps its coups with the system clock, which a restart reads back: these tests
// run the events on it too.
class LiveEventTest : public EventTest {
  protected:
    static ServerSettings live_settings() {
        ServerSettings s = event_settings();
        s.events_period_start = "2020-01-01";
        s.events_period_days = 36'600;  // one period over the whole run
        return s;
    }
    LiveEventTest() : EventTest(live_settings()) {
        event_ms = unix_ms_now();
        events.start();
    }
};

TEST_F(LiveEventTest, TheBetMissionPaysOnceWhenTheDaysSettledStakesReach1000) {
    auto& a = player("ann");
    auto& b = player("bob");
    enter(a, 1);
    enter(b, 1);
    a.take();
    b.take();
    auto missions = [](TestClient& c) { return all_of<PTGAME_EVENT_BETMISSION_RESULT>(c.take()); };
    // ann: 600 stands; bob bets 900 and takes 500 back, so 400 stands.
    run_until(1, TablePhase::BetTime);
    ASSERT_EQ(bet(a, 1, Stk{0, 600, 0, 0, 0}).nResult, 1);
    ASSERT_EQ(bet(b, 1, Stk{0, 0, 0, 900, 0}).nResult, 1);
    PTGAME_BET_CANCEL_PART part;
    part.byTableNo = 1;
    part.byBetPosition = 3;
    part.nCancelMoney = 500;
    b.send(part);
    run_until(1, TablePhase::CalcWait);
    EXPECT_TRUE(missions(a).empty());
    EXPECT_TRUE(missions(b).empty());

    // ann reaches 1200 and gets the reward with her points after it; bob reaches 800.
    coup({{&a, Stk{0, 0, 0, 600, 0}}, {&b, Stk{0, 400, 0, 0, 0}}});
    auto got = missions(a);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].byTableNo, 1);
    EXPECT_EQ(got[0].nEventPoint, 3'000);
    EXPECT_EQ(got[0].nPoint, points("ann"));
    EXPECT_TRUE(missions(b).empty());

    // Once a day, also after a restart that reads the day back from the store.
    coup({{&a, Stk{0, 1'000, 0, 0, 0}}});
    EXPECT_TRUE(missions(a).empty());
    events.start();
    coup({{&a, Stk{0, 1'000, 0, 0, 0}}, {&b, Stk{0, 200, 0, 0, 0}}});
    EXPECT_TRUE(missions(a).empty());
    EXPECT_EQ(missions(b).size(), 1u);  // 800 + 200, read back and added

    // The next event day it pays again; two bettors of one coup each get theirs, with their
    // own points after it.
    event_ms += kDay;
    coup({{&a, Stk{0, 1'000, 0, 0, 0}}, {&b, Stk{0, 0, 0, 1'000, 0}}});
    for (auto [c, name] : {std::pair{&a, "ann"}, std::pair{&b, "bob"}}) {
        auto m = missions(*c);
        ASSERT_EQ(m.size(), 1u) << name;
        EXPECT_EQ(m[0].nPoint, points(name)) << name;
    }
    auto rewards = RewardBook(*store).recall("ann", 10);
    EXPECT_EQ(rewards.size(), 3u);  // the attendance of the login, two missions
    EXPECT_TRUE(RewardBook(*store).audit().empty());
    EXPECT_TRUE(runner->coups().audit().ok());
}

TEST_F(EventTest, AnAccountTheStoreRefusesHoldsBackNoOtherRewardOfTheCoup) {
    RewardBook book(*store);
    const int64_t ann = store->login("ann", 0).id;
    const int64_t before = points("ann");
    constexpr int64_t kNobody = 999'999;  // no such account: its reward's row would name nobody
    auto got = book.credit_all({kNobody, ann}, "bet_mission", "2024-01-02", 500);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].failed);
    EXPECT_FALSE(got[1].failed);
    EXPECT_EQ(got[1].after, before + 500);
    EXPECT_EQ(points("ann"), before + 500);
    EXPECT_FALSE(book.has(kNobody, "bet_mission", "2024-01-02"));
    EXPECT_TRUE(book.audit().empty());
}

// What the rankings must show, computed from the recalled coups alone.
EventDesk::Rankings recompute(CoupStore& coups, const std::vector<std::string>& names,
                              AccountStore& store) {
    EventDesk::Rankings r;
    for (const auto& name : names) {
        auto recalled = coups.recall(name, 10'000);
        std::reverse(recalled.begin(), recalled.end());  // oldest first
        int64_t profit = 0;
        int64_t run = 0;
        int64_t best = 0;
        for (const auto& c : recalled) {
            if (c.state != "settled") {
                continue;
            }
            Money staked = 0;
            for (Money s : c.stakes) {
                staked += s;
            }
            profit += c.alter - staked;
            run = c.alter > staked ? run + 1 : 0;
            best = std::max(best, run);
        }
        const int64_t id = store.login(name, 0).id;
        if (profit > 0) {
            r.profit.push_back({id, name, profit});
        }
        if (best > 0) {
            r.runs.push_back({id, name, best});
        }
    }
    auto order = [](std::vector<EventDesk::Ranked>& v, size_t keep) {
        std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
            return a.value != b.value ? a.value > b.value : a.account_id < b.account_id;
        });
        v.resize(std::min(v.size(), keep));
    };
    order(r.profit, EventDesk::kProfitRanks);
    order(r.runs, EventDesk::kRunRanks);
    return r;
}

TEST_F(LiveEventTest, RankingsEqualARecomputationFromTheRecalledCoups) {
    // A small swarm: every player bets a random legal stake in most coups of table 1.
    std::vector<std::string> names;
    std::vector<TestClient*> players;
    for (int i = 0; i < 24; ++i) {
        names.push_back(fmt::format("p{:02}", i));
        players.push_back(&player(names.back()));
        enter(*players.back(), 1);
    }
    std::mt19937 rng(5);
    for (int round = 0; round < 14; ++round) {
        std::vector<std::pair<TestClient*, Stk>> bets;
        for (auto* p : players) {
            if (rng() % 5 == 0) {
                continue;
            }
            Stk s{};
            s[rng() % 2 == 0 ? 1 : 3] = 100 * (1 + rng() % 10);
            if (rng() % 4 == 0) {
                s[rng() % 2 == 0 ? 0 : 2] = 100;
            }
            bets.emplace_back(p, s);
        }
        coup(bets);
    }

    const auto want = recompute(runner->coups(), names, *store);
    ASSERT_FALSE(want.runs.empty());
    auto same = [](const std::vector<EventDesk::Ranked>& a,
                   const std::vector<EventDesk::Ranked>& b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].name != b[i].name || a[i].value != b[i].value) {
                return false;
            }
        }
        return true;
    };
    // Kept up by the settlements, and read back from the store after a restart: the same.
    for (bool restarted : {false, true}) {
        if (restarted) {
            events.start();
        }
        auto got = events.rankings();
        EXPECT_TRUE(same(got.profit, want.profit)) << restarted;
        EXPECT_TRUE(same(got.runs, want.runs)) << restarted;
    }

    // The pop-up answer carries them, ranked from 1, with the top values.
    auto& viewer = *players[0];
    viewer.take();
    viewer.send(PTEVENT2026_POPUP_REQ{});
    auto res = answer<PTEVENT2026_POPUP_RESULT>(viewer);
    for (size_t i = 0; i < res.profit_ranks.size(); ++i) {
        const auto& slot = res.profit_ranks[i];
        if (i < want.profit.size()) {
            EXPECT_EQ(slot.nRank, static_cast<int32_t>(i + 1));
            EXPECT_EQ(text_of(slot.szmName), want.profit[i].name);
            EXPECT_EQ(slot.nValue, want.profit[i].value);
        } else {
            EXPECT_EQ(std::tie(slot.nRank, slot.nValue), std::make_tuple(0, int64_t{0}));
        }
    }
    EXPECT_EQ(text_of(res.conn_win_ranks[0].szmName), want.runs[0].name);
    EXPECT_EQ(res.nMaxWin, want.runs[0].value);
    EXPECT_EQ(res.nMaxMoney, want.profit.empty() ? 0 : want.profit[0].value);

    // The table's event button: the top three runs and the player's own.
    PTGAME_INFO_POPUP info;
    info.byTableNo = 1;
    viewer.send(info);
    auto v2 = answer<PTGAME_EVENT_INFO_POPUP_RESULT_VER2>(viewer);
    EXPECT_EQ(v2.byTableNo, 1);
    EXPECT_EQ(text_of(v2.szCWMission_ID_Rank1), want.runs[0].name);
    EXPECT_EQ(v2.nCWMission_Count_Rank1, want.runs[0].value);
    const auto mine = recompute(runner->coups(), {names[0]}, *store);
    EXPECT_EQ(v2.nCWMission_Count_My, mine.runs.empty() ? 0 : mine.runs[0].value);
}

TEST_F(EventTest, BigWinsAndThePeriodsResultsReachEveryPlayerOnTheTicker) {
    auto& a = player("ann");
    auto& b = player("bob");
    auto& c = player("cy");
    auto& watcher = player("wes");  // logged in, at no table
    for (auto* p : {&a, &b, &c}) {
        enter(*p, 1);
    }
    // On the Banker at this table with commission, 5,000 wins 4,750, 6,000 wins 5,700 and 4,300
    // wins 4,085: three big wins in one coup, one message for them.
    for (int round = 0; round < 40; ++round) {
        coup({{&a, Stk{0, 0, 0, 5'000, 0}},
              {&b, Stk{0, 0, 0, 6'000, 0}},
              {&c, Stk{0, 0, 0, 4'300, 0}}});
        auto ticker = all_of<PTS_MARQUEE_NOTIFY_T>(watcher.take());
        if (!ticker.empty()) {
            ASSERT_EQ(ticker.size(), 1u);
            EXPECT_EQ(text_of(ticker[0].szMessage),
                      "Big win! bob won 5700 BP at table 1, and 2 more players won big.");
            EXPECT_EQ(ticker[0].type, bp::DEF_MARQUEE_TYPE_JACKPOT);
            break;
        }
        ASSERT_LT(round, 39) << "no big win in 40 coups";
    }
    // The period ends with the following Monday on the event clock (Sunday 15:00 UTC).
    watcher.take();
    event_ms = kMonday + 6 * kDay + 15 * 3'600'000;
    events.tick();
    auto results = all_of<PTS_MARQUEE_NOTIFY_T>(watcher.take());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(text_of(results[0].szMessage).rfind("Event results: ", 0), 0u)
        << text_of(results[0].szMessage);
    EXPECT_TRUE(events.rankings().profit.empty());  // a new period
    events.tick();
    EXPECT_TRUE(watcher.take().empty());  // said once
}

}  // namespace
}  // namespace bac::server::testing
