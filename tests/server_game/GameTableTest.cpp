/*
 * Drives a game table with a simulated clock and checks what it announces, when, and how bets and
 * payouts come out. The table acts only when it is called with a time, so the tests step it from
 * one deadline to the next while a recording sink writes each callback down with the current time.
 * Where the cards matter, a prepared shoe is loaded before start. Default timing is 5 s of shuffle
 * and 15 s of betting, then the deal and the settlement.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestCards.h"
#include "game/GameTable.h"

namespace bac::server {
namespace {

using namespace testing;

// A shoe whose first coup is `coup`: an ace burns itself and one card, and kings follow (each
// later coup is then 0 : 0 after two thirds).
std::vector<CardCode> shoe_starting_with(const std::vector<CardCode>& coup,
                                         std::size_t tail = 100) {
    std::vector<CardCode> shoe = cards({A, 5});
    shoe.insert(shoe.end(), coup.begin(), coup.end());
    shoe.insert(shoe.end(), tail, make_card(K, 0));
    return shoe;
}

struct Recorder : TableSink {
    // The callbacks carry no time, so whoever calls the table must set this first, or events are
    // logged under an old time.
    std::int64_t now = 0;
    std::vector<std::string> events;
    std::vector<CoupSettlement> settlements;
    std::vector<CoupRecord> coups;

    void log(const std::string& e) { events.push_back(std::to_string(now) + " " + e); }
    void on_shuffle(const GameTable& t) override { log("shuffle " + std::to_string(t.shoe_no())); }
    void on_bet_start(const GameTable&, std::uint16_t remain_ms) override {
        log("bet_start " + std::to_string(remain_ms));
    }
    void on_bet_end(const GameTable&) override { log("bet_end"); }
    void on_play_start(const GameTable&, const CoupRecord& c) override {
        coups.push_back(c);
        log("play_start cut " + std::to_string(c.cut_card_seq));
    }
    void on_coup_settled(const GameTable&, const CoupSettlement& s) override {
        settlements.push_back(s);
        // The record behind this pointer is not the recorder's to keep, so the stored copy drops
        // it; coups holds full copies from the play start.
        settlements.back().coup = nullptr;
        log("settled");
    }
    void on_settle(const GameTable&) override { log("settle"); }
    void on_history(const GameTable& t) override {
        log("history " + std::to_string(t.history().round()));
    }
    void on_bet_totals(const GameTable&, const BetTotals& totals) override {
        // Only the Player total is logged, so tests that read these events place their bets on
        // Player.
        log("totals " + std::to_string(totals.money[kPosPlayer]));
    }
};

// Follows the table's own deadlines up to and including `until`.
void run_until(GameTable& table, Recorder& rec, std::int64_t until) {
    // The deadline is read again after each step because advance moves it. Stepping this way gives
    // each event its due time, where a single jump to the end would log them all at the final
    // time.
    for (std::int64_t t = table.next_deadline_ms(); t <= until; t = table.next_deadline_ms()) {
        rec.now = t;
        table.advance(t);
    }
    rec.now = until;
    table.advance(until);
}

struct TableFixture {
    // Must stay above the table: members are built in declaration order, and the table is handed
    // this sink in its constructor.
    Recorder rec;
    GameTable table;
    explicit TableFixture(RoundSettings round = {}, TableSettings settings = {})
        : table(settings, round, make_random_source(99), rec) {}
};

TEST(GameTable, PausesAsLongAsTheClientsDealOfEachKindOfCoup) {
    struct Case {
        const char* what;
        std::vector<CardCode> draws;
        double pace;
        std::int64_t deal_ms;
    };
    // The deal lasts 9,500 ms plus 3,600 ms for each third card: 13,100 with one and 16,700 with
    // two. Pace scales it, so 0.5 gives 8,350.
    const std::vector<Case> cases = {
        {"no third card", cards({9, 7, K, K}), 1.0, 9'500},
        {"one third card", cards({6, 5, K, K, 4}), 1.0, 13'100},
        {"two third cards", cards({A, 3, 4, K, 9, 5}), 1.0, 16'700},
        {"two third cards at half pace", cards({A, 3, 4, K, 9, 5}), 0.5, 8'350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoundSettings round;
        round.pace = c.pace;
        TableFixture f(round);
        f.table.load_next_shoe(shoe_starting_with(c.draws));
        f.table.start(0);
        // Betting ends at 5,000 + 15,000 whatever the pace; only the later pauses are scaled. At
        // pace 1 with no third card, play starts at 21,000, the result falls at 30,500, the
        // settlement at 37,500 and the next betting at 38,500.
        const std::int64_t play = 20'000 + static_cast<std::int64_t>(1'000 * c.pace);
        const std::int64_t result = play + c.deal_ms;
        const std::int64_t settle = result + static_cast<std::int64_t>(7'000 * c.pace);
        const std::int64_t next = settle + static_cast<std::int64_t>(1'000 * c.pace);
        run_until(f.table, f.rec, next);
        auto at = [](std::int64_t t, const char* e) { return std::to_string(t) + " " + e; };
        const std::vector<std::string> expected = {
            at(0, "shuffle 1"),    at(0, "history 0"),           at(5'000, "bet_start 15000"),
            at(20'000, "bet_end"), at(play, "play_start cut 0"), at(result, "settled"),
            at(settle, "settle"),  at(settle, "history 1"),      at(next, "bet_start 15000"),
        };
        // Comparing the full list also catches extra or reordered events.
        EXPECT_EQ(f.rec.events, expected);
        ASSERT_EQ(f.rec.coups.size(), 1u);
        // The first card dealt follows the burn, so the ace and the 5 in front must be gone.
        EXPECT_EQ(f.rec.coups[0].coup.draws[0], c.draws[0]);
    }
}

TEST(GameTable, LateCallsCatchUpOnTheirOwnDeadlines) {
    TableFixture f;
    f.table.start(0);
    f.rec.now = 7'000;
    // One late call passes the 5,000 ms deadline, but the betting end stays at 20,000 and is not
    // pushed back by the delay, which leaves 13,000.
    f.table.advance(7'000);
    // The bet start is due at 5 s but sent at 7 s: it says what is really left.
    EXPECT_EQ(f.rec.events.back(), "7000 bet_start 13000");
    EXPECT_EQ(f.table.snapshot(7'000).bet_remain_ms, 13'000);
    EXPECT_EQ(f.table.snapshot(7'000).phase, TablePhase::BetTime);

    const Stakes bet{0, 500, 0, 0, 0};
    EXPECT_EQ(f.table.place_bet(19'999, 1, "a", 10'000, bet).code, BetCode::Accepted);
    // A request that arrives on the deadline meets the closed table even before the timer fired.
    EXPECT_EQ(f.table.place_bet(20'000, 1, "a", 10'000, bet).code, BetCode::NotBettingTime);
    // No advance was made to 20,000, so the request itself moved the table on to the closed phase.
    EXPECT_EQ(f.table.phase(), TablePhase::BetTimeEnd);
    EXPECT_EQ(f.table.snapshot(20'000).bet_remain_ms, 0);
}

TEST(GameTable, CutCardEndsTheShoeAfterOneMoreCoup) {
    RoundSettings round;
    // With 14 cards after the burn, two draws leave 12, which puts the cut card in front of draw
    // index 2, the Player's second card and slot 2.
    round.cut_card_from_end = 12;
    TableFixture f(round);
    // 14 cards after the burn: the cut card comes out in front of the third card drawn (the
    // Player's second), then one more coup is dealt and the shoe is changed.
    std::vector<CardCode> shoe = shoe_starting_with(cards({9, 7, K, K}), 0);
    // The first four cards are the second coup, a natural that takes no third. The six twos are
    // left over, so the shoe is changed because of the cut card and not because it ran out.
    const auto second = cards({9, 7, K, K, 2, 2, 2, 2, 2, 2});
    shoe.insert(shoe.end(), second.begin(), second.end());
    f.table.load_next_shoe(shoe);
    f.table.start(0);
    // One round takes about 33.5 s, so this leaves ample time for the third coup after the new
    // shuffle.
    run_until(f.table, f.rec, 200'000);
    ASSERT_GE(f.rec.coups.size(), 3u);
    EXPECT_EQ(f.rec.coups[0].cut_card_seq, 2);
    // 14 cards less the four of the first coup.
    EXPECT_EQ(f.rec.coups[0].remaining_cards, 10);
    EXPECT_EQ(f.rec.coups[1].cut_card_seq, 0);
    EXPECT_EQ(f.rec.coups[1].round, 2);
    EXPECT_EQ(f.rec.coups[2].shoe_no, 2);
    EXPECT_EQ(f.rec.coups[2].round, 1);
    // The second shoe came from the shuffle: a full shoe less its burn and one coup.
    EXPECT_GT(f.rec.coups[2].remaining_cards, 390);

    auto shuffle = std::find_if(f.rec.events.begin(), f.rec.events.end(),
                                [](const auto& e) { return e.ends_with("shuffle 2"); });
    ASSERT_NE(shuffle, f.rec.events.end());
    // The last coup enters the history before the shuffle, and the emptied history is announced
    // right after it.
    EXPECT_TRUE((shuffle - 1)->ends_with("history 2"));
    EXPECT_TRUE((shuffle + 1)->ends_with("history 0"));
}

TEST(GameTable, SettlesEveryBettorAndListsTheBiggestWinners) {
    TableFixture f;
    f.table.load_next_shoe(shoe_starting_with(cards({9, 7, K, K})));  // Player wins 9 : 7
    f.table.start(0);
    run_until(f.table, f.rec, 5'000);
    // Bettor i stakes i * 100 on Player, so each has a different profit and the ranking is clear.
    // The sum is 100 * (17 * 18 / 2) = 15,300.
    for (int i = 1; i <= 17; ++i) {
        const BetReply r =
            f.table.place_bet(6'000, i, "p" + std::to_string(i), 1'000'000, {0, i * 100, 0, 0, 0});
        ASSERT_EQ(r.code, BetCode::Accepted);
        EXPECT_EQ(r.debit, i * 100);
    }
    ASSERT_EQ(f.table.place_bet(6'000, 18, "b", 5'000, {0, 0, 0, 1'000, 0}).code,
              BetCode::Accepted);
    ASSERT_EQ(f.table.place_bet(6'000, 19, "t", 5'000, {0, 0, 0, 500, 0}).code, BetCode::Accepted);
    // Taking back the whole stake must remove bettor 19 from the totals and from the settlement,
    // which is why 18 bettors are expected below and not 19.
    ASSERT_EQ(f.table.cancel_bet_part(6'500, 19, kPosBanker, 500).code, BetCode::Accepted);
    EXPECT_FALSE(f.table.has_stakes(19));
    const TableSnapshot snap = f.table.snapshot(6'500);
    EXPECT_EQ(snap.totals.money[kPosPlayer], 15'300);
    EXPECT_EQ(snap.totals.counts[kPosPlayer], 17);
    EXPECT_EQ(snap.totals.money[kPosBanker], 1'000);
    EXPECT_EQ(snap.totals.counts[kPosBanker], 1);

    // Play starts at 21,000 and a deal without third cards takes 9,500, so this stops exactly at
    // the result, before the stakes are cleared.
    run_until(f.table, f.rec, 21'000 + 9'500);
    ASSERT_EQ(f.rec.settlements.size(), 1u);
    const CoupSettlement& s = f.rec.settlements[0];
    ASSERT_EQ(s.bettors.size(), 18u);
    EXPECT_EQ(s.bettors[4].id, 5);
    // The amount paid back includes the stake: 500 staked and 500 won. Profit, as in the winners
    // list, leaves the stake out.
    EXPECT_EQ(s.bettors[4].payout.alter, 1'000);
    EXPECT_EQ(s.bettors[17].payout.alter, 0);
    EXPECT_EQ(s.bettors[17].payout.final_result[kPosBanker], -1);
    EXPECT_EQ(s.round_win.winner_count, 17);
    EXPECT_EQ(s.round_win.total_profit, 15'300);
    // The list stops at 15 of the 17 winners, highest first, so it runs from 1,700 down to 300 and
    // drops 200 and 100.
    ASSERT_EQ(s.round_win.listed.size(), 15u);
    EXPECT_EQ(s.round_win.listed.front().profit, 1'700);
    EXPECT_EQ(s.round_win.listed.front().name, "p17");
    EXPECT_EQ(s.round_win.listed.back().profit, 300);

    // Stakes stay until the settlement, so nobody leaves with a coup unsettled.
    EXPECT_TRUE(f.table.has_stakes(18));
    // The settlement, 7,000 ms after the result, clears the stakes and the totals.
    run_until(f.table, f.rec, 21'000 + 9'500 + 7'000);
    EXPECT_FALSE(f.table.has_stakes(18));
    EXPECT_EQ(f.table.snapshot(37'500).totals.money[kPosPlayer], 0);
}

TEST(GameTable, RefusedRequestsChangeNothing) {
    TableFixture f;
    f.table.start(0);
    const Stakes chip{0, 500, 0, 0, 0};
    EXPECT_EQ(f.table.place_bet(1'000, 1, "a", 10'000, chip).code, BetCode::NotBettingTime);
    EXPECT_EQ(f.table.cancel_bets(1'000, 1).code, BetCode::NotBettingTime);
    run_until(f.table, f.rec, 5'000);
    ASSERT_EQ(f.table.place_bet(5'000, 1, "a", 10'000, chip).code, BetCode::Accepted);
    // Lets the totals of the accepted bet go out first, so the event count taken next is a steady
    // baseline.
    run_until(f.table, f.rec, 5'500);
    const std::size_t events = f.rec.events.size();

    struct Case {
        const char* what;
        BetCode expected;
        // Run in order against one shared table, so a request that left a trace would also upset
        // the cases after it.
        std::function<BetCode()> request;
    };
    GameTable& t = f.table;
    const std::vector<Case> cases = {
        {"above the limit", BetCode::OverLimit,
         [&] {
             // The 500 already on Player count: 500 + 9,501 = 10,001, one over the limit.
             return t.place_bet(6'000, 1, "a", 100'000, {0, 9'501, 0, 0, 0}).code;
         }},
        {"negative", BetCode::BadAmount,
         [&] {
             // The amounts add up to 0, so a check of the sum alone would let this through.
             return t.place_bet(6'000, 1, "a", 10'000, {0, 500, 0, 0, -500}).code;
         }},
        {"banker beside player", BetCode::PlayerAndBanker,
         [&] {
             return t.place_bet(6'000, 1, "a", 10'000, {0, 0, 0, 500, 0}).code;
         }},
        {"over the balance", BetCode::NotEnoughPoints,
         [&] {
             return t.place_bet(6'000, 1, "a", 499, {0, 0, 500, 0, 0}).code;
         }},
        {"undo where nothing lies", BetCode::NothingToCancel,
         [&] { return t.cancel_bet_part(6'000, 1, kPosTie, 500).code; }},
        {"undo more than lies", BetCode::NothingToCancel,
         [&] { return t.cancel_bet_part(6'000, 1, kPosPlayer, 600).code; }},
        {"undo of a position that is none", BetCode::NothingToCancel,
         [&] { return t.cancel_bet_part(6'000, 1, 9, 500).code; }},
        {"clear without bets", BetCode::NothingToCancel,
         [&] { return t.cancel_bets(6'000, 2).code; }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.request(), c.expected) << c.what;
        EXPECT_EQ(f.table.stakes_of(1), chip) << c.what;
        EXPECT_FALSE(f.table.has_stakes(2)) << c.what;
        EXPECT_EQ(f.table.snapshot(6'000).totals.money[kPosPlayer], 500) << c.what;
        EXPECT_EQ(f.table.snapshot(6'000).totals.counts[kPosPlayer], 1) << c.what;
    }
    // With no accepted change, nothing is due between 6,000 and the betting end at 20,000, so any
    // new event would come from a refused request.
    run_until(f.table, f.rec, 19'000);
    EXPECT_EQ(f.rec.events.size(), events) << "a refusal announced new totals";

    // After all the refusals the original stake can still be withdrawn in full.
    const CancelReply clear = f.table.cancel_bets(19'000, 1);
    EXPECT_EQ(clear.code, BetCode::Accepted);
    EXPECT_EQ(clear.refund, 500);
    EXPECT_FALSE(f.table.has_stakes(1));
}

TEST(GameTable, TableTotalsAreCoalesced) {
    TableFixture f;
    f.table.start(0);
    run_until(f.table, f.rec, 5'000);
    // Placing a bet only makes the totals due; they are sent when the table is next advanced, so
    // each bet here is followed by a run.
    f.table.place_bet(5'000, 1, "a", 10'000, {0, 100, 0, 0, 0});
    run_until(f.table, f.rec, 5'000);
    f.table.place_bet(5'010, 2, "b", 10'000, {0, 200, 0, 0, 0});
    // The totals were sent at 5,000, so the next may go out 250 ms later. Both bets fall into that
    // wait and are announced once at 5,250 as 100 + 200 + 300 = 600.
    f.table.place_bet(5'020, 3, "c", 10'000, {0, 300, 0, 0, 0});
    run_until(f.table, f.rec, 6'000);
    // The last announcement is long past, so this one goes out at once. The bet at 19,995 would
    // have to wait until 20,240, after betting has closed, so it is sent at 20,000 just before the
    // bet end.
    f.table.place_bet(19'990, 4, "d", 10'000, {0, 400, 0, 0, 0});
    run_until(f.table, f.rec, 19'992);
    // A change in the last interval of betting still goes out before the bet end.
    f.table.place_bet(19'995, 5, "e", 10'000, {0, 500, 0, 0, 0});
    run_until(f.table, f.rec, 20'000);
    const std::vector<std::string> tail(f.rec.events.end() - 5, f.rec.events.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"5000 totals 100", "5250 totals 600", "19990 totals 1000",
                                        "20000 totals 1500", "20000 bet_end"}));
}

TEST(GameTable, RefusesSettingsItCannotRun) {
    Recorder rec;
    RoundSettings slow;
    slow.bet_seconds = 70;  // the remaining milliseconds travel in 16 bits
    // 70 s are 70,000 ms, more than the 65,535 that 16 bits can hold. The constructor throws, so a
    // table with such settings is never created.
    EXPECT_THROW(GameTable({}, slow, make_random_source(1), rec), std::invalid_argument);
    TableSettings odd;
    // The minimum lies above the maximum, so no bet could satisfy both.
    odd.limits = {1'000, 100};
    EXPECT_THROW(GameTable(odd, {}, make_random_source(1), rec), std::invalid_argument);
    // The built-in tables must pass the same validation; an empty result means no complaint.
    for (const TableSettings& t : default_tables()) {
        EXPECT_FALSE(validate(t).has_value()) << t.table_no;
    }
    EXPECT_EQ(default_tables().size(), static_cast<std::size_t>(kTableCount));
}

}  // namespace
}  // namespace bac::server
