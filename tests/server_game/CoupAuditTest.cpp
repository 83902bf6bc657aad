/*
 * Checks the coup audit from both sides. One test damages a sound stored coup in one way at a time
 * and expects the matching verdict; the other plays whole shoes on a real table, turns each
 * settlement into a stored coup inside the sink callback and expects no problem at all. Together
 * they guard against an audit that misses faults and one that disagrees with the dealing and
 * paying code.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TestCards.h"
#include "game/CoupAudit.h"
#include "game/GameTable.h"

namespace bac::server {
namespace {

using namespace testing;

// Banker 7 : 6 after the Banker's third, on a commission table, with one winning and one losing
// bettor; every field as the table would have stored it.
StoredCoup sound_coup() {
    StoredCoup c;
    c.commission = CommissionType::Commission;
    // Player gets 6 and a king and stands on 6; Banker gets 5 and a king and draws the 2 for 7.
    // These must be set before wire_cards, which is built from them.
    c.draws = cards({6, 5, 13, 13, 2});
    c.result_code = 9;
    c.wire_cards =
        std::array<CardCode, 6>{0, c.draws[0], c.draws[2], c.draws[1], c.draws[3], c.draws[4]};
    // Fields run id, stakes, total paid back, credit per position, result per position. The Banker
    // stake of 1,000 returns 1,950: the stake plus 950 after 5% commission. The second bettor
    // leaves both optional fields empty, and the coup must still count as sound.
    c.bets = {
        {1,
         {0, 0, 0, 1000, 0},
         1950,
         Stakes{0, 0, 0, 1950, 0},
         std::array<std::int16_t, 5>{0, 0, 0, 1, 0}},
        {2, {100, 500, 0, 0, 0}, 0, std::nullopt, std::nullopt},
    };
    return c;
}

TEST(CoupAudit, FindsEveryKindOfFault) {
    struct Case {
        const char* what;
        // Changes a fresh copy of the sound coup in place.
        std::function<void(StoredCoup&)> damage;
        bool cards_ok;
        // Payouts are judged from the draws and not from the stored result code, so a wrong code
        // or wrong announced cards leave this true. Draws that do not form one complete coup make
        // both verdicts false.
        bool payouts_ok;
    };
    const std::vector<Case> cases = {
        {"sound coup", [](StoredCoup&) {}, true, true},
        {"banker stood where it must draw", [](StoredCoup& c) { c.draws.pop_back(); }, false,
         false},
        {"an extra card", [](StoredCoup& c) { c.draws.push_back(make_card(3, 0)); }, false, false},
        {"a byte that is no card", [](StoredCoup& c) { c.draws[1] = 0x05; }, false, false},
        {"wrong result code", [](StoredCoup& c) { c.result_code = 1; }, false, true},
        {"announced cards differ", [](StoredCoup& c) { (*c.wire_cards)[1] = make_card(7, 0); },
         false, true},
        {"banker paid 1:1 on a commission table", [](StoredCoup& c) { c.bets[0].alter = 2000; },
         true, false},
        {"a lost stake paid back", [](StoredCoup& c) { c.bets[1].alter = 500; }, true, false},
        {"per-position credit moved", [](StoredCoup& c) { (*c.bets[0].credits)[1] = 1; }, true,
         false},
        {"lost stake marked won", [](StoredCoup& c) { (*c.bets[0].final_result)[3] = -1; }, true,
         false},
        {"negative stake", [](StoredCoup& c) { c.bets[1].stakes[0] = -100; }, true, false},
        {"player and banker both", [](StoredCoup& c) { c.bets[1].stakes[3] = 100; }, true, false},
        {"unknown commission type",
         [](StoredCoup& c) { c.commission = static_cast<CommissionType>(7); }, true, false},
        {"no commission pays banker 1:1",
         [](StoredCoup& c) {
             // The type, the total and the per-position credits have to change together, or the
             // audit would report a mismatch. The Banker wins with 7 and is paid 1:1, so 1,000
             // comes back as 2,000.
             c.commission = CommissionType::NoCommission;
             c.bets[0].alter = 2000;
             c.bets[0].credits = Stakes{0, 0, 0, 2000, 0};
         },
         true, true},
    };
    for (const Case& c : cases) {
        StoredCoup coup = sound_coup();
        c.damage(coup);
        const CoupAuditReport report = audit_coup(coup);
        EXPECT_EQ(report.cards_ok, c.cards_ok) << c.what;
        EXPECT_EQ(report.payouts_ok, c.payouts_ok) << c.what;
        // Problems must be listed exactly when one of the verdicts is bad, so neither can be
        // reported without the other.
        EXPECT_EQ(report.problems.empty(), report.ok()) << c.what;
    }
}

// Whatever the table deals and pays must pass the audit: two shoes of random legal bets on a
// commission and a no-commission table.
struct AuditingSink : TableSink {
    int audited = 0;
    std::vector<std::string> problems;
    void on_coup_settled(const GameTable&, const CoupSettlement& s) override {
        StoredCoup stored;
        stored.commission = s.commission;
        // Only the first draw_count entries of the draws belong to this coup.
        stored.draws.assign(s.coup->coup.draws.begin(),
                            s.coup->coup.draws.begin() + s.coup->coup.draw_count);
        stored.result_code = result_code(s.coup->coup);
        stored.wire_cards = wire_cards(s.coup->coup);
        for (const BettorSettlement& b : s.bettors) {
            stored.bets.push_back(
                {b.id, b.stakes, b.payout.alter, b.payout.credit, b.payout.final_result});
        }
        const CoupAuditReport report = audit_coup(stored);
        problems.insert(problems.end(), report.problems.begin(), report.problems.end());
        ++audited;
    }
};

TEST(CoupAudit, PassesWhatTheTableDealsAndPays) {
    for (const TableSettings& settings : {default_tables()[0], default_tables()[1]}) {
        AuditingSink sink;
        RoundSettings fast;
        // Time is just a number handed to the table, so short phases cost no waiting; they only
        // keep the simulated clock small.
        fast.pace = 0.01;
        fast.bet_seconds = 1;
        fast.shuffle_seconds = 0;
        GameTable table(settings, fast, make_random_source(5, settings.table_no), sink);
        SeededRandom bets(11);
        table.start(0);
        // Matches no real round, so the first betting phase is not skipped.
        std::pair<std::int64_t, int> last_round{0, -1};
        while (table.shoe_no() < 3) {
            const std::int64_t t = table.next_deadline_ms();
            table.advance(t);
            const std::pair<std::int64_t, int> round{table.shoe_no(), table.history().round()};
            // Pending bet totals add deadlines inside one betting phase, so the loop can see the
            // same round again. Betting twice could put Player and Banker stakes on one bettor,
            // which the table refuses.
            if (table.phase() != TablePhase::BetTime || round == last_round) {
                continue;
            }
            last_round = round;
            for (BettorId id = 1; id <= 6; ++id) {
                Stakes amounts{};
                const int main = bets.uniform_below(2) ? kPosPlayer : kPosBanker;
                // Gives 100 to 10,000 in steps of 100, on one main side only. The side bets below
                // stay at 900 or less, and may be 0.
                amounts[main] = 100 * static_cast<Money>(1 + bets.uniform_below(100));
                amounts[bets.uniform_below(2) ? kPosTie : kPosPlayerPair] =
                    100 * static_cast<Money>(bets.uniform_below(10));
                amounts[kPosBankerPair] = 100 * static_cast<Money>(bets.uniform_below(3));
                ASSERT_EQ(table.place_bet(t, id, "x", 1'000'000, amounts).code, BetCode::Accepted);
            }
        }
        // Without this the test would also pass if hardly any coup had reached the audit.
        EXPECT_GT(sink.audited, 100);
        EXPECT_EQ(sink.problems, std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace bac::server
