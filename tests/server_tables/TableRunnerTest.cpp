#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <functional>
#include <limits>
#include <map>
#include <random>

#include "TablesFixture.h"
#include "game/TableSettings.h"

namespace bac::server::testing {
namespace {

using Stk = Stakes;

inline size_t ledger_rows(AccountStore& store, const std::string& name) {
    return store.ledger(store.login(name, 0).id).size();
}

// The table's message codes in arrival order (208 / code), and the clock at each.
struct Seen {
    std::vector<uint8_t> codes;
    std::vector<int64_t> at;
    std::vector<Body> bodies;
};

TEST_F(TablesFixture, EntryAnswersThenSendsStateAndHistory) {
    auto& c = player("alice");
    run_until(1, TablePhase::BetTime);
    now_ms += 4'000;
    PTTABLE_IN in;
    in.byTableNo = 1;
    c.send(in);
    auto got = c.take();
    ASSERT_GE(got.size(), 3u);
    auto res = CMarshal::decode<PTTABLE_IN_RESULT>(got[0]);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->nResult, 1);
    auto state = CMarshal::decode<PTGAME_STATE>(got[1]);
    ASSERT_TRUE(state && is_game(got[1], bp::PTS_GAME_STATE));
    EXPECT_EQ(state->byGAmeState, bp::DEF_GAMESTATE_BETTIME);
    EXPECT_EQ(state->nBetRemainTime, 6'000);
    EXPECT_EQ(state->nMaxBetMoney, 10'000);
    EXPECT_TRUE(is_game(got[2], bp::PTS_GAME_HISTORY));

    for (uint8_t bad : {0, 3, 255}) {
        in.byTableNo = bad;
        c.send(in);
        EXPECT_NE(answer<PTTABLE_IN_RESULT>(c).nResult, 1) << int(bad);
    }
}

// One coup from bet start to scoreboard: the order the client's table screen needs, the pause
// its deal takes, and points after = points before settlement + nAlterPoint.
TEST_F(TablesFixture, RoundGoesOutInOrderWithTheDealsPause) {
    auto& a = player("alice");
    auto& watcher = player("watcher");  // logged in, at no table: scoreboard updates only
    enter(a, 1);
    run_until(1, TablePhase::BetTime);
    a.take();
    auto r = bet(a, 1, Stk{0, 2'000, 500, 0, 300});
    ASSERT_EQ(r.nResult, 1);
    EXPECT_EQ(r.nPoint, 100'000 - 2'800);
    EXPECT_EQ(r.nMyTotBetData[1], 2'000);

    Seen seen;
    int64_t settled_points = 0;
    CoupRecord coup;
    bool left_betting = false;
    bool seated_scoreboard = false;
    for (int i = 0; i < 200 && !(left_betting && table(1).phase() == TablePhase::BetTime); ++i) {
        step();
        for (auto& b : a.take()) {
            seated_scoreboard |= b[0] == bp::PTS_TABLE_SCOREBOARD_UPDATE;
            if (b.size() >= 3 && b[0] == bp::PTS_GAME_BCR_PROTOCOL && b[2] == 1) {
                seen.codes.push_back(b[1]);
                seen.at.push_back(now_ms);
                seen.bodies.push_back(b);
            }
        }
        left_betting |= table(1).phase() != TablePhase::BetTime;
        if (table(1).phase() == TablePhase::Playing) {
            settled_points = points("alice");
            coup = *table(1).current_coup();
        }
    }
    const std::vector<uint8_t> want = {bp::PTS_GAME_BET_ALARM,  bp::PTS_GAME_PLAY_BET_END,
                                       bp::PTS_GAME_PLAY_START, bp::PTS_GAME_FINAL_BET_RESULT,
                                       bp::PTS_GAME_ROUND_WIN,  bp::PTS_GAME_PLAY_SETTLE,
                                       bp::PTS_GAME_HISTORY,    bp::PTS_GAME_PLAY_BET_START};
    ASSERT_EQ(seen.codes, want);

    EXPECT_EQ(seen.at[3] - seen.at[2], deal_display_ms(coup.coup));
    auto final = CMarshal::decode<PTGAME_PLAY_FINAL_BETRESULT>(seen.bodies[3]);
    ASSERT_TRUE(final);
    const Payout payout =
        settle_stakes(Stk{0, 2'000, 500, 0, 300}, coup.coup, CommissionType::Commission);
    EXPECT_EQ(final->nAlterPoint, payout.alter);
    EXPECT_EQ(final->nPoint, settled_points + final->nAlterPoint);
    EXPECT_EQ(final->nPoint, points("alice"));
    auto win = CMarshal::decode<PTGAME_ROUND_WIN>(seen.bodies[4]);
    EXPECT_EQ(win->byWinnerCount, payout.alter > 2'800 ? 1 : 0);

    bool scoreboard = false;
    for (auto& b : watcher.take()) {
        scoreboard |= b.size() >= 2 && b[0] == bp::PTS_TABLE_SCOREBOARD_UPDATE && b[1] == 1;
        EXPECT_NE(b[0], bp::PTS_GAME_BCR_PROTOCOL) << "table message to a player not seated";
    }
    EXPECT_TRUE(scoreboard);
    EXPECT_FALSE(seated_scoreboard) << "a lobby update to a player at a table";
    EXPECT_TRUE(runner->coups().audit().ok());
}

// Seated, a player gets no lobby updates; back in the lobby it gets every table's scoreboard at
// once, as it stands, right after the exit's answer.
TEST_F(TablesFixture, LeavingTheTableBringsTheCurrentScoreboards) {
    auto& a = player("alice");
    enter(a, 1);
    for (int i = 0; i < 200 && table(2).history().round() < 3; ++i) {
        step();
    }
    ASSERT_GE(table(2).history().round(), 3);
    a.take();
    PTTABLE_OUT out;
    out.byTableNo = 1;
    a.send(out);
    auto got = a.take();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(CMarshal::decode<PTTABLE_OUT_RESULT>(got[0])->nResult, 1);
    for (uint8_t n = 1; n <= 2; ++n) {
        auto update = CMarshal::decode<PTTABLE_SCOREBOARD_UPDATE>(got[n]);
        ASSERT_TRUE(update && got[n][0] == bp::PTS_TABLE_SCOREBOARD_UPDATE);
        EXPECT_EQ(update->byTableNo, n);
        EXPECT_EQ(text_of(update->szScoreBoard), table(n).history().text());
    }
}

// Every refusal leaves balance, ledger, the player's stakes and the table totals as they were.
TEST_F(TablesFixture, RefusedBetsAndCancelsChangeNothing) {
    auto& a = player("alice");
    enter(a, 1);
    struct Case {
        const char* what;
        bool open;
        Stk amounts;
        int want;
    };
    constexpr Money kHuge = std::numeric_limits<Money>::max();
    // Five thousand already lie on Player when betting is open.
    const Case cases[] = {
        {"out of phase", false, {0, 100, 0, 0, 0}, 2},
        {"more than the points", true, {0, 96'000, 0, 0, 0}, 3},
        {"a sum past int64", true, {0, kHuge, 0, 0, kHuge}, 3},
        {"negative", true, {0, 500, -100, 0, 0}, 4},
        {"all zero", true, {0, 0, 0, 0, 0}, 4},
        {"above the Player limit with what lies", true, {0, 5'001, 0, 0, 0}, 5},
        {"above a tenth on a pair", true, {1'001, 0, 0, 0, 0}, 5},
        {"Player and Banker", true, {0, 0, 0, 100, 0}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run_until(1, c.open ? TablePhase::BetTime : TablePhase::BetTimeEnd);
        if (c.open && table(1).stakes_of(store->login("alice", 0).id) == Stk{}) {
            ASSERT_EQ(bet(a, 1, Stk{0, 5'000, 0, 0, 0}).nResult, 1);
        }
        a.take();
        const int64_t before = points("alice");
        const size_t rows = ledger_rows(*store, "alice");
        const Stk stakes = table(1).stakes_of(store->login("alice", 0).id);
        auto r = bet(a, 1, c.amounts);
        EXPECT_EQ(r.nResult, c.want);
        EXPECT_EQ(r.nPoint, before);
        EXPECT_EQ(points("alice"), before);
        EXPECT_EQ(ledger_rows(*store, "alice"), rows);
        EXPECT_EQ(table(1).stakes_of(store->login("alice", 0).id), stakes);
        for (auto& b : a.take()) {
            EXPECT_FALSE(is_game(b, bp::PTS_GAME_BET_ALARM));
        }
    }

    // Cancels of stakes that do not exist, or out of phase.
    auto& b = player("bob");
    enter(b, 1);
    run_until(1, TablePhase::BetTime);
    b.take();
    const size_t rows = ledger_rows(*store, "bob");
    PTGAME_BET_CANCEL all;
    all.byTableNo = 1;
    b.send(all);
    EXPECT_NE(answer<PTGAME_BET_CANCEL_RESULT>(b).nResult, 1);
    ASSERT_EQ(bet(b, 1, Stk{0, 0, 0, 500, 0}).nResult, 1);
    struct Part {
        uint8_t position;
        int64_t money;
    };
    for (Part p :
         {Part{3, 501}, Part{3, 0}, Part{3, -5}, Part{1, 100}, Part{5, 100}, Part{255, 100}}) {
        PTGAME_BET_CANCEL_PART part;
        part.byTableNo = 1;
        part.byBetPosition = p.position;
        part.nCancelMoney = p.money;
        b.send(part);
        auto pr = answer<PTGAME_BET_CANCEL_PART_RESULT>(b);
        EXPECT_NE(pr.nResult, 1) << int(p.position) << " " << p.money;
        EXPECT_EQ(pr.nMyTotBetData[3], 500);
    }
    EXPECT_EQ(ledger_rows(*store, "bob"), rows + 1);
    run_until(1, TablePhase::BetTimeEnd);
    b.take();
    b.send(all);
    EXPECT_EQ(answer<PTGAME_BET_CANCEL_RESULT>(b).nResult, 2);
    EXPECT_EQ(table(1).stakes_of(store->login("bob", 0).id)[3], 500);
    EXPECT_TRUE(runner->coups().audit().ok());
}

// The client's undo is a partial cancel: one peer betting and undoing as fast as it can writes two
// transactions per round trip. Past the connection's budget both are answered 9 and change
// nothing; the budget fills again with the peer's clock.
TEST_F(TablesFixture, ABetAndUndoFloodIsRefusedPastTheWriteBudget) {
    auto& a = player("alice");
    enter(a, 1);
    run_until(1, TablePhase::BetTime);
    a.take();
    a.now += std::chrono::seconds(10);  // the login's request refilled
    const int64_t before = points("alice");
    const size_t rows = ledger_rows(*store, "alice");
    PTGAME_BET_CANCEL_PART undo;
    undo.byTableNo = 1;
    undo.byBetPosition = 1;
    undo.nCancelMoney = 100;
    std::map<int, int> bets, undos;  // nResult -> count
    for (int i = 0; i < 100; ++i) {
        ++bets[bet(a, 1, Stk{0, 100, 0, 0, 0}).nResult];
        a.send(undo);
        ++undos[answer<PTGAME_BET_CANCEL_PART_RESULT>(a).nResult];
    }
    const int burst = static_cast<int>(settings_.write_burst);
    EXPECT_EQ(bets, (std::map<int, int>{{1, burst / 2}, {9, 100 - burst / 2}}));
    EXPECT_EQ(undos, bets);
    EXPECT_EQ(points("alice"), before);
    EXPECT_EQ(ledger_rows(*store, "alice"), rows + burst);
    EXPECT_FALSE(a.closed_with);

    a.now += std::chrono::seconds(1);
    EXPECT_EQ(bet(a, 1, Stk{0, 100, 0, 0, 0}).nResult, 1);
    EXPECT_EQ(points("alice"), before - 100);
    EXPECT_TRUE(runner->coups().audit().ok());
}

TEST_F(TablesFixture, CancelsGiveBackWhatLayAndTotalsFollow) {
    auto& a = player("alice");
    auto& b = player("bob");
    enter(a, 2);
    enter(b, 2);
    run_until(2, TablePhase::BetTime);
    ASSERT_EQ(bet(a, 2, Stk{1'000, 5'000, 0, 0, 0}).nResult, 1);
    ASSERT_EQ(bet(b, 2, Stk{0, 0, 2'000, 3'000, 0}).nResult, 1);

    PTGAME_BET_CANCEL_PART part;
    part.byTableNo = 2;
    part.byBetPosition = 1;
    part.nCancelMoney = 2'000;
    a.send(part);
    auto pr = answer<PTGAME_BET_CANCEL_PART_RESULT>(a);
    ASSERT_EQ(pr.nResult, 1);
    EXPECT_EQ(pr.nPoint, 100'000 - 4'000);
    EXPECT_EQ(pr.nMyTotBetData[1], 3'000);

    PTGAME_BET_CANCEL all;
    all.byTableNo = 2;
    b.send(all);
    auto cr = answer<PTGAME_BET_CANCEL_RESULT>(b);
    ASSERT_EQ(cr.nResult, 1);
    EXPECT_EQ(cr.nPoint, 100'000);
    EXPECT_EQ(points("bob"), 100'000);

    // Four changes inside one alarm interval come out as one alarm with the last totals.
    step();
    std::vector<PTGAME_BET_ALARM> alarms;
    for (auto& body : a.take()) {
        if (is_game(body, bp::PTS_GAME_BET_ALARM)) {
            alarms.push_back(*CMarshal::decode<PTGAME_BET_ALARM>(body));
        }
    }
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0].nTotBetMoney_Player, 3'000);
    EXPECT_EQ(alarms[0].nTotBetMoney_PP, 1'000);
    EXPECT_EQ(alarms[0].nTotBetMoney_Banker, 0);
    EXPECT_EQ(alarms[0].nBetCount_Banker, 0);
    EXPECT_TRUE(runner->coups().audit().ok());
}

TEST_F(TablesFixture, StakesKeepThePlayerAtTheTableUntilSettled) {
    auto& a = player("alice");
    enter(a, 1);
    run_until(1, TablePhase::BetTime);
    ASSERT_EQ(bet(a, 1, Stk{0, 0, 0, 1'000, 0}).nResult, 1);
    auto out = [&](uint8_t no) {
        PTTABLE_OUT o;
        o.byTableNo = no;
        a.send(o);
        return answer<PTTABLE_OUT_RESULT>(a).nResult;
    };
    auto in = [&](uint8_t no) {
        PTTABLE_IN i;
        i.byTableNo = no;
        a.send(i);
        return answer<PTTABLE_IN_RESULT>(a).nResult;
    };
    EXPECT_NE(out(1), 1);
    EXPECT_NE(in(2), 1);
    run_until(1, TablePhase::Playing);
    EXPECT_NE(out(1), 1);
    run_until(1, TablePhase::CalcWait);
    EXPECT_NE(out(2), 1);  // not seated there
    EXPECT_EQ(out(1), 1);
}

// A run that died in the middle of a coup: the next start gives every stake back, once.
TEST_F(TablesFixture, UnsettledCoupsAreRefundedOnStart) {
    auto& a = player("alice");
    auto& b = player("bob");
    enter(a, 1);
    enter(b, 2);
    run_until(1, TablePhase::BetTime);
    run_until(2, TablePhase::BetTime);
    ASSERT_EQ(bet(a, 1, Stk{0, 3'000, 0, 0, 0}).nResult, 1);
    ASSERT_EQ(bet(b, 2, Stk{0, 0, 0, 7'000, 1'000}).nResult, 1);
    run_until(1, TablePhase::Playing);
    clients.clear();
    runner.reset();  // no settlement ever ran
    EXPECT_EQ(points("alice"), 97'000);

    make_runner();
    EXPECT_EQ(runner->refunded_at_start(), 2);
    EXPECT_EQ(points("alice"), 100'000);
    EXPECT_EQ(points("bob"), 100'000);
    auto audit = runner->coups().audit();
    EXPECT_TRUE(audit.ok()) << (audit.problems.empty() ? "" : audit.problems[0]);
    auto recalled = runner->coups().recall("bob");
    ASSERT_EQ(recalled.size(), 1u);
    EXPECT_EQ(recalled[0].state, "refunded");
    EXPECT_EQ(recalled[0].stakes[3], 7'000);

    // Shoes number on from the last run; a second start refunds nothing more.
    EXPECT_EQ(table(1).shoe_no(), 2);
    make_runner();
    EXPECT_EQ(runner->refunded_at_start(), 0);
    EXPECT_EQ(points("alice"), 100'000);
}

// The audit finds each kind of damage a store can carry.
TEST_F(TablesFixture, AuditFindsDamage) {
    auto& a = player("alice");
    enter(a, 1);
    for (int round = 0; round < 3; ++round) {
        run_until(1, TablePhase::BetTime);
        ASSERT_EQ(bet(a, 1, Stk{100, 1'000, 100, 0, 100}).nResult, 1);
        run_until(1, TablePhase::CalcWait);
    }
    ASSERT_TRUE(runner->coups().audit().ok());
    const char* damage[] = {
        "UPDATE accounts SET points = points + 1",
        "UPDATE coup_bets SET alter_points = alter_points + 1 WHERE coup_id = (SELECT MIN(coup_id) "
        "FROM coup_bets)",
        "UPDATE coup_bets SET stakes = '100,1000,100,0,101' WHERE coup_id = (SELECT MIN(coup_id) "
        "FROM coup_bets)",
        "UPDATE coups SET draws = '1111111111' WHERE id = (SELECT MIN(coup_id) FROM coup_bets)",
        "UPDATE coups SET result_code = 12 WHERE id = (SELECT MIN(coup_id) FROM coup_bets) AND "
        "result_code <> 12",
        "DELETE FROM ledger WHERE kind = 'payout' AND id = (SELECT MIN(id) FROM ledger WHERE kind "
        "= 'payout')",
        "UPDATE coup_bets SET stakes = 'x' WHERE coup_id = (SELECT MIN(coup_id) FROM coup_bets)",
    };
    for (const char* sql : damage) {
        SCOPED_TRACE(sql);
        SQLite::Transaction tx(store->db());
        store->db().exec(sql);
        EXPECT_FALSE(runner->coups().audit().ok());
        // Rolled back when tx goes out of scope uncommitted.
    }
    EXPECT_TRUE(runner->coups().audit().ok());
}

// Table messages the server cannot take: no answer, nothing booked, the connection goes on.
TEST_F(TablesFixture, MalformedGameMessagesAreDropped) {
    auto& a = player("alice");
    enter(a, 1);
    run_until(1, TablePhase::BetTime);
    a.take();
    const size_t rows = ledger_rows(*store, "alice");
    const std::vector<Body> bad = {
        {bp::PTS_GAME_BCR_PROTOCOL, bp::PTC_GAME_BET, 1, 0x10, 0x27},     // short bet
        {bp::PTS_GAME_BCR_PROTOCOL, bp::PTC_GAME_BET_CANCEL_PART, 1, 3},  // short part cancel
        {bp::PTS_GAME_BCR_PROTOCOL, 99, 1},                               // unknown game code
        {bp::PTS_GAME_BCR_PROTOCOL, bp::PTC_GAME_BET_CANCEL, 2},          // not seated there
    };
    for (const auto& body : bad) {
        a.send_body(body);
        for (const auto& got : a.take()) {
            EXPECT_FALSE(is_game(got, bp::PTS_GAME_BET_RESULT) ||
                         is_game(got, bp::PTS_GAME_BET_CANCEL_RESULT) ||
                         is_game(got, bp::PTS_GAME_BET_CANCEL_PART_RESULT));
        }
    }
    EXPECT_EQ(ledger_rows(*store, "alice"), rows);
    EXPECT_EQ(table(1).stakes_of(store->login("alice", 0).id), Stk{});
    EXPECT_EQ(bet(a, 1, Stk{0, 100, 0, 0, 0}).nResult, 1);  // still served
}

// Logging in again elsewhere does not free the account from the table where its stakes lie.
TEST_F(TablesFixture, StakesHoldTheAccountAcrossALoginElsewhere) {
    auto& first = player("alice");
    enter(first, 1);
    run_until(1, TablePhase::BetTime);
    ASSERT_EQ(bet(first, 1, Stk{0, 1'000, 0, 0, 0}).nResult, 1);
    auto& second = player("alice");
    EXPECT_TRUE(first.closed_with.has_value());
    PTTABLE_IN in;
    in.byTableNo = 2;
    second.send(in);
    EXPECT_EQ(answer<PTTABLE_IN_RESULT>(second).nResult, 2);
    in.byTableNo = 1;
    second.send(in);
    EXPECT_EQ(answer<PTTABLE_IN_RESULT>(second).nResult, 1);
    // Back at the table, the settlement reaches the new connection.
    run_until(1, TablePhase::GameEnd);
    EXPECT_EQ(answer<PTGAME_PLAY_FINAL_BETRESULT>(second).nPoint, points("alice"));
}

// A seeded walk of bets, cancels, moves and time over many coups, legal and not: the store must
// stay consistent throughout, and each player's last answer must show the points it holds.
TEST_F(TablesFixture, RandomPlayKeepsStoreAndAnswersInStep) {
    std::mt19937_64 rng(20261223);
    std::vector<TestClient*> ps = {&player("p0"), &player("p1"), &player("p2"), &player("p3")};
    std::vector<int64_t> last_points(ps.size(), 100'000);
    // Game messages go to the table each player sits at: any other counts against the
    // connection, which this walk is not about.
    std::vector<uint8_t> seat(ps.size());
    auto pick = [&](std::initializer_list<int64_t> v) { return *(v.begin() + rng() % v.size()); };
    auto note = [&](size_t i) {
        for (const auto& body : ps[i]->take()) {
            if (is_game(body, bp::PTS_GAME_BET_RESULT)) {
                last_points[i] = CMarshal::decode<PTGAME_BET_RESULT>(body)->nPoint;
            } else if (is_game(body, bp::PTS_GAME_BET_CANCEL_RESULT)) {
                last_points[i] = CMarshal::decode<PTGAME_BET_CANCEL_RESULT>(body)->nPoint;
            } else if (is_game(body, bp::PTS_GAME_BET_CANCEL_PART_RESULT)) {
                last_points[i] = CMarshal::decode<PTGAME_BET_CANCEL_PART_RESULT>(body)->nPoint;
            } else if (body.size() >= 2 && body[0] == bp::PTS_TABLE_IN_RESULT) {
                auto in = CMarshal::decode<PTTABLE_IN_RESULT>(body);
                if (in && in->nResult == 1) {
                    seat[i] = in->byTableNo;
                }
            } else if (is_game(body, bp::PTS_GAME_FINAL_BET_RESULT)) {
                last_points[i] = CMarshal::decode<PTGAME_PLAY_FINAL_BETRESULT>(body)->nPoint;
            }
        }
    };
    for (size_t i = 0; i < ps.size(); ++i) {
        enter(*ps[i], static_cast<uint8_t>(1 + i % 2));
        seat[i] = static_cast<uint8_t>(1 + i % 2);
    }
    for (int op = 0; op < 3'000; ++op) {
        const size_t i = rng() % ps.size();
        const uint8_t table_no = static_cast<uint8_t>(1 + rng() % 2);
        switch (rng() % 6) {
            case 0:
            case 1: {
                PTGAME_BET b;
                b.byTableNo = seat[i];
                for (auto& v : b.nBetData) {
                    v = rng() % 3 == 0 ? pick({0, 100, 1'000, 5'000, 20'000, -1, 100'001}) : 0;
                }
                ps[i]->send(b);
                break;
            }
            case 2: {
                PTGAME_BET_CANCEL c;
                c.byTableNo = seat[i];
                ps[i]->send(c);
                break;
            }
            case 3: {
                PTGAME_BET_CANCEL_PART c;
                c.byTableNo = seat[i];
                c.byBetPosition = static_cast<uint8_t>(rng() % 6);
                c.nCancelMoney = pick({100, 1'000, 5'000, -1});
                ps[i]->send(c);
                break;
            }
            case 4: {
                PTTABLE_IN in;
                in.byTableNo = table_no;
                ps[i]->send(in);
                break;
            }
            default: {
                // The players' clocks move with the tables', so that their request budgets
                // fill again as a real client's do.
                const auto dt = static_cast<int64_t>(rng() % 3'000);
                now_ms += dt;
                for (auto* p : ps) {
                    p->now += std::chrono::milliseconds(dt);
                }
                runner->poll();
            }
        }
        note(i);
    }
    run_until(1, TablePhase::CalcWait);
    run_until(2, TablePhase::CalcWait);
    for (size_t i = 0; i < ps.size(); ++i) {
        note(i);
        EXPECT_EQ(last_points[i], points("p" + std::to_string(i))) << i;
    }
    auto audit = runner->coups().audit();
    EXPECT_TRUE(audit.ok()) << (audit.problems.empty() ? "" : audit.problems[0]);
    EXPECT_GT(audit.coups_checked, 20);
    // The walk must have reached settlements and cancels, not just refusals.
    for (const char* kind : {"payout", "cancel"}) {
        SQLite::Statement q(store->db(), "SELECT COUNT(*) FROM ledger WHERE kind = ?");
        q.bind(1, kind);
        q.executeStep();
        EXPECT_GT(q.getColumn(0).getInt(), 3) << kind;
    }
}

// When the store cannot book a bet or a cancel, the answer says the table paused, the table
// gives up its coup, and every stake of it comes back once the store takes writes again.
TEST_F(TablesFixture, AChangeTheStoreCannotBookPausesTheTableAndRefundsTheCoup) {
    auto& a = player("alice");
    enter(a, 1);
    const int64_t id = store->login("alice", 0).id;
    const int64_t start = points("alice");
    struct Case {
        const char* what;
        std::function<int32_t()> send;  // the answer's nResult; its nPoint must be unchanged
    };
    int64_t shown = -1;
    const Case cases[] = {
        {"bet",
         [&] {
             auto r = bet(a, 1, Stk{0, 1'000, 0, 0, 0});
             shown = r.nPoint;
             return r.nResult;
         }},
        {"partial cancel",
         [&] {
             PTGAME_BET_CANCEL_PART part;
             part.byTableNo = 1;
             part.byBetPosition = 1;
             part.nCancelMoney = 500;
             a.send(part);
             auto r = answer<PTGAME_BET_CANCEL_PART_RESULT>(a);
             shown = r.nPoint;
             return r.nResult;
         }},
        {"cancel",
         [&] {
             PTGAME_BET_CANCEL all;
             all.byTableNo = 1;
             a.send(all);
             auto r = answer<PTGAME_BET_CANCEL_RESULT>(a);
             shown = r.nPoint;
             return r.nResult;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run_until(1, TablePhase::BetTime);
        ASSERT_EQ(bet(a, 1, Stk{0, 2'000, 0, 0, 0}).nResult, 1);
        store->db().exec(
            "CREATE TRIGGER no_more BEFORE INSERT ON ledger BEGIN "
            "SELECT RAISE(ABORT, 'disk full'); END");
        EXPECT_EQ(c.send(), static_cast<int32_t>(BetCode::TablePaused));
        EXPECT_EQ(shown, start - 2'000);
        EXPECT_TRUE(table(1).held());
        EXPECT_EQ(table(1).stakes_of(id), Stk{});
        EXPECT_EQ(table(1).snapshot(now_ms).totals.money[1], 0);
        EXPECT_EQ(points("alice"), start - 2'000);
        store->db().exec("DROP TRIGGER no_more");
        for (int i = 0; i < 20 && table(1).held(); ++i) {
            step();  // to the retry: the refund, then a new coup
        }
        EXPECT_FALSE(table(1).held());
        EXPECT_EQ(points("alice"), start);
        EXPECT_EQ(answer<PTBALANCE_RESULT>(a).nPoint, start);
        auto audit = runner->coups().audit();
        EXPECT_TRUE(audit.ok()) << (audit.problems.empty() ? "" : audit.problems[0]);
    }
}

// A settlement the store cannot book leaves the coup open; its stakes go back, and the bettor
// is told the points, at the next betting round the store accepts, or else at the next start.
TEST_F(TablesFixture, ASettlementTheStoreCannotBookIsRefunded) {
    for (bool store_recovers : {true, false}) {
        SCOPED_TRACE(store_recovers ? "store recovers" : "refund at restart");
        clients.clear();
        make_runner();
        auto& a = player("alice");
        enter(a, 1);
        run_until(1, TablePhase::BetTime);
        const int64_t before = points("alice");
        ASSERT_EQ(bet(a, 1, Stk{0, 0, 0, 4'000, 0}).nResult, 1);
        store->db().exec(
            "CREATE TRIGGER no_more BEFORE INSERT ON ledger BEGIN "
            "SELECT RAISE(ABORT, 'disk full'); END");
        run_until(1, TablePhase::CalcWait);
        for (const auto& body : a.take()) {
            EXPECT_FALSE(is_game(body, bp::PTS_GAME_FINAL_BET_RESULT));
        }
        EXPECT_EQ(points("alice"), before - 4'000);
        if (store_recovers) {
            run_until(1, TablePhase::BetTime);  // a refund the store refuses waits
            EXPECT_EQ(points("alice"), before - 4'000);
            store->db().exec("DROP TRIGGER no_more");
            run_until(1, TablePhase::CalcWait);
            run_until(1, TablePhase::BetTime);
            EXPECT_EQ(points("alice"), before);
            EXPECT_EQ(answer<PTBALANCE_RESULT>(a).nPoint, before);
        } else {
            store->db().exec("DROP TRIGGER no_more");
        }
        clients.clear();
        make_runner();  // a coup refunded already is not refunded again
        EXPECT_EQ(points("alice"), before);
        EXPECT_TRUE(runner->coups().audit().ok());
    }
}

// With a head start the tables have dealt the coups of that time, with no one betting, when
// the first player comes; then they run on the server clock as ever.
struct HeadStart : TablesFixture {
    static ServerSettings settings() {
        ServerSettings s = tables_settings();
        s.head_start_seconds = 600;
        return s;
    }
    HeadStart() : TablesFixture(settings()) {}
};

TEST_F(HeadStart, FirstPlayerFindsTheScoreboardsFilled) {
    for (uint8_t n = 1; n <= 2; ++n) {
        // A coup takes about half a minute of the ten.
        EXPECT_GE(table(n).history().round(), 12) << int(n);
        EXPECT_GE(table(n).next_deadline_ms(), now_ms);
    }
    auto& a = player("alice");
    PTTABLE_IN in;
    in.byTableNo = 1;
    a.send(in);
    PTGAME_HISTORY history{};
    for (const auto& body : a.take())
        if (is_game(body, bp::PTS_GAME_HISTORY))
            history = *CMarshal::decode<PTGAME_HISTORY>(body);
    EXPECT_EQ(DataManager::ByteToString_Euckr(history.szScoreBoard).value_or(""),
              table(1).history().text());
    run_until(1, TablePhase::BetTime);
    EXPECT_EQ(bet(a, 1, Stk{0, 1'000, 0, 0, 0}).nResult, 1);
    auto audit = runner->coups().audit();
    EXPECT_TRUE(audit.ok()) << (audit.problems.empty() ? "" : audit.problems[0]);
}

// Started together, the tables would settle in the same instants round after round, and each
// settlement is a message to every player of the table.
struct Staggered : TablesFixture {
    static ServerSettings settings() {
        ServerSettings s = tables_settings();
        s.tables.clear();  // the ten built-in tables
        s.stagger_tables = true;
        return s;
    }
    Staggered() : TablesFixture(settings()) {}
};

TEST_F(Staggered, NoTwoTablesSettleTogether) {
    std::vector<int64_t> settled;
    std::vector<TablePhase> was(11, TablePhase::Shuffle);
    const int64_t round = typical_round_ms(round_settings_of(settings_));
    while (now_ms < 3 * round) {
        step();
        for (uint8_t n = 1; n <= 10; ++n) {
            if (table(n).phase() == TablePhase::GameEnd && was[n] != TablePhase::GameEnd) {
                settled.push_back(now_ms);
            }
            was[n] = table(n).phase();
        }
    }
    ASSERT_GE(settled.size(), 20u);
    std::sort(settled.begin(), settled.end());
    for (size_t i = 1; i < settled.size(); ++i) {
        EXPECT_GE(settled[i] - settled[i - 1], 100) << "settlements " << i - 1 << " and " << i;
    }
}

}  // namespace
}  // namespace bac::server::testing
