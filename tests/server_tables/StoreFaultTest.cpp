// The store's disk fills in the middle of a round and frees again: the tables must pause, tell
// their players, deal nothing while the store refuses, resume by themselves, and give back every
// stake of the coups they gave up, once, without ever writing a given-up coup's row again.

#include <SQLiteCpp/Statement.h>

#include "TablesFixture.h"
#include "support/FaultyDisk.h"

namespace bac::server::testing {
namespace {

// The disk is installed before the fixture opens its database.
struct WithFaultyDisk {
    test::FaultyDisk disk;
};

class StoreFaultTest : public WithFaultyDisk, public TablesFixture {
  protected:
    // The bodies of one kind among what a client received.
    static int count(const std::vector<Body>& got, uint8_t code, uint8_t game = 0) {
        int n = 0;
        for (const auto& b : got) {
            n += !b.empty() && b[0] == code && (game == 0 || (b.size() > 1 && b[1] == game));
        }
        return n;
    }
    int64_t coups_in(const char* state) {
        SQLite::Statement q(store->db(), "SELECT COUNT(*) FROM coups WHERE state = ?");
        q.bind(1, state);
        q.executeStep();
        return q.getColumn(0).getInt64();
    }
};

TEST_F(StoreFaultTest, ADiskThatFillsDuringARoundAndFreesLosesNothing) {
    auto& a = player("alice");
    auto& b = player("bob");
    enter(a, 1);
    enter(b, 2);
    run_until(1, TablePhase::BetTime);
    run_until(2, TablePhase::BetTime);
    const int64_t a0 = points("alice");
    const int64_t b0 = points("bob");
    ASSERT_EQ(bet(a, 1, Stakes{0, 1'000, 0, 0, 0}).nResult, 1);
    ASSERT_EQ(bet(b, 2, Stakes{0, 0, 0, 3'000, 0}).nResult, 1);
    a.take();
    b.take();

    disk.set_full(true);
    // Table 1 cannot book the next bet; table 2 cannot settle its coup.
    PTGAME_BET more;
    more.byTableNo = 1;
    more.nBetData[1] = 500;
    a.send(more);
    auto got_a = a.take();
    ASSERT_EQ(count(got_a, bp::PTS_GAME_BCR_PROTOCOL, bp::PTS_GAME_BET_RESULT), 1);
    auto r = CMarshal::decode<PTGAME_BET_RESULT>(got_a.back());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->nResult, static_cast<int32_t>(BetCode::TablePaused));
    EXPECT_EQ(r->nPoint, a0 - 1'000);
    EXPECT_TRUE(table(1).held());
    run_until(2, TablePhase::CalcWait);
    EXPECT_TRUE(table(2).held());
    auto got_b = b.take();
    EXPECT_EQ(count(got_a, bp::PTS_SYSMSG_NOTIFY), 1);
    EXPECT_EQ(count(got_b, bp::PTS_SYSMSG_NOTIFY), 1);
    EXPECT_EQ(count(got_b, bp::PTS_GAME_BCR_PROTOCOL, bp::PTS_GAME_FINAL_BET_RESULT), 0);

    // A long while of the disk full: retries, and nothing dealt, announced or booked.
    const int64_t filled_at = now_ms;
    while (now_ms < filled_at + 60'000) {
        step();
    }
    EXPECT_EQ(a.take().size(), 0u);  // not even the notice again at every retry
    EXPECT_EQ(b.take().size(), 0u);
    EXPECT_EQ(points("alice"), a0 - 1'000);
    EXPECT_EQ(points("bob"), b0 - 3'000);
    PTGAME_BET_CANCEL cancel;
    cancel.byTableNo = 1;
    a.send(cancel);
    EXPECT_EQ(answer<PTGAME_BET_CANCEL_RESULT>(a).nResult,
              static_cast<int32_t>(BetCode::TablePaused));

    disk.set_full(false);
    const int64_t freed_at = now_ms;
    for (int i = 0; i < 20 && (table(1).held() || table(2).held()); ++i) {
        step();
    }
    EXPECT_FALSE(table(1).held());
    EXPECT_FALSE(table(2).held());
    EXPECT_LE(now_ms - freed_at, 1'000);  // within one retry period
    EXPECT_EQ(points("alice"), a0);
    EXPECT_EQ(points("bob"), b0);
    got_a = a.take();
    got_b = b.take();
    // One new betting phase each, no burst of the rounds the pause missed.
    EXPECT_EQ(count(got_a, bp::PTS_GAME_BCR_PROTOCOL, bp::PTS_GAME_PLAY_BET_START), 1);
    EXPECT_EQ(count(got_b, bp::PTS_GAME_BCR_PROTOCOL, bp::PTS_GAME_PLAY_BET_START), 1);
    EXPECT_EQ(count(got_a, bp::PTS_BALANCE_RESULT), 1);
    EXPECT_EQ(count(got_b, bp::PTS_BALANCE_RESULT), 1);
    EXPECT_EQ(coups_in("refunded"), 2);
    EXPECT_EQ(coups_in("settled"), 0);

    // The tables deal on, each coup in a row of its own.
    ASSERT_EQ(bet(a, 1, Stakes{0, 700, 0, 0, 0}).nResult, 1);
    run_until(1, TablePhase::CalcWait);
    EXPECT_EQ(answer<PTGAME_PLAY_FINAL_BETRESULT>(a).nPoint, points("alice"));
    EXPECT_EQ(coups_in("refunded"), 2);
    auto audit = runner->coups().audit();
    EXPECT_TRUE(audit.ok()) << (audit.problems.empty() ? "" : audit.problems[0]);
    for (const auto& c : runner->coups().recall("alice")) {
        EXPECT_EQ(c.state == "refunded", c.wire_cards.empty()) << c.coup_id;
    }
    clients.clear();
    make_runner();
    EXPECT_EQ(runner->refunded_at_start(), 0);
    EXPECT_EQ(points("bob"), b0);
}

}  // namespace
}  // namespace bac::server::testing
