// The load generator's figures: a wrong percentile or a coup split in two would report a server
// faster or slower than it is.

#include "tools/swarm/SwarmFigures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <numeric>

namespace bac::swarm {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(SwarmFigures, PercentilesAreNearestRank) {
    struct Case {
        int n;
        double p50, p99, p999;
    };
    for (const Case c : {Case{1, 1, 1, 1}, Case{100, 50, 99, 100}, Case{1000, 500, 990, 999},
                         Case{2000, 1000, 1980, 1998}}) {
        std::vector<double> v(static_cast<size_t>(c.n));
        std::iota(v.rbegin(), v.rend(), 1.0);  // unsorted on purpose
        const Percentiles p = percentiles_of(v);
        EXPECT_EQ(p.count, static_cast<size_t>(c.n));
        EXPECT_EQ(p.p50, c.p50) << c.n;
        EXPECT_EQ(p.p99, c.p99) << c.n;
        EXPECT_EQ(p.p999, c.p999) << c.n;
        EXPECT_EQ(p.max, c.n) << c.n;
    }
    std::vector<double> none;
    EXPECT_EQ(percentiles_of(none).count, 0u);
    EXPECT_EQ(percentiles_of(none).max, 0);
}

TEST(SwarmFigures, SettlementSpreadMergesThreadsAndKeepsCoupsApart) {
    const auto t0 = Clock::now();
    SettlementLog a;
    SettlementLog b;
    // Coup 300 of table 1, seen by players of two threads, in no particular order.
    a.saw(1, 300, t0 + milliseconds(12));
    a.saw(1, 300, t0 + milliseconds(10));
    b.saw(1, 300, t0 + milliseconds(19));
    b.saw(1, 300, t0 + milliseconds(11));
    // The same cards-left count at another table, and at table 1 a shoe later.
    a.saw(2, 300, t0 + milliseconds(40));
    b.saw(2, 300, t0 + milliseconds(41));
    a.saw(1, 300, t0 + seconds(200));
    b.saw(1, 300, t0 + seconds(200) + milliseconds(3));
    // Seen before the window opened: not measured.
    a.saw(3, 280, t0 - milliseconds(1));
    b.saw(3, 280, t0 + milliseconds(50));
    EXPECT_EQ(a.spans().size(), 4u);

    std::vector<CoupSpan> all = a.spans();
    all.insert(all.end(), b.spans().begin(), b.spans().end());
    auto spreads = settlement_spreads_ms(all, t0, t0 + seconds(300));
    std::sort(spreads.begin(), spreads.end());
    ASSERT_EQ(spreads.size(), 3u);
    EXPECT_NEAR(spreads[0], 1, 1e-6);
    EXPECT_NEAR(spreads[1], 3, 1e-6);
    EXPECT_NEAR(spreads[2], 9, 1e-6);

    EXPECT_EQ(settlement_spreads_ms(all, t0, t0 + seconds(100)).size(), 2u);
}

TEST(SwarmFigures, ProcStatOfAnyThreadName) {
    // utime 1500 and stime 250 are fields 14 and 15; the name may hold ") (" itself.
    const std::string rest =
        " S 1 2 3 0 -1 4194560 100 0 0 0 1500 250 0 0 20 0 9 0 12345 1000000 250\n";
    for (const std::string name : {"baccarat-server", "a b", "x) (y", ""}) {
        auto st = parse_proc_stat("4242 (" + name + ")" + rest);
        ASSERT_TRUE(st) << name;
        EXPECT_EQ(st->name, name);
        EXPECT_EQ(st->cpu_ticks, 1750u);
    }
    for (const std::string bad : {"", "4242 baccarat-server S 1", "4242 (srv) S 1 2 3",
                                  "4242 (srv) S 1 2 3 0 -1 4 1 0 "
                                  "0 0 15x0 250"}) {
        EXPECT_FALSE(parse_proc_stat(bad)) << bad;
    }
}

TEST(SwarmFigures, StatusKilobytes) {
    const std::string status =
        "Name:\tbaccarat-server\nVmHWM:\t   45120 kB\nVmRSS:\t   43008 kB\nVmRSSx:\t1 kB\n"
        "Threads:\t1\n";
    EXPECT_EQ(parse_status_kb(status, "VmRSS"), 43008u);
    EXPECT_EQ(parse_status_kb(status, "VmHWM"), 45120u);
    EXPECT_FALSE(parse_status_kb(status, "VmSwap"));
    EXPECT_FALSE(parse_status_kb(status, "Threads"));  // no unit: not a size
    EXPECT_FALSE(parse_status_kb("VmRSS:\n", "VmRSS"));
}

TEST(SwarmFigures, OwnProcessFromProc) {
    auto self = sample_process(static_cast<int>(getpid()));
    ASSERT_TRUE(self);
    EXPECT_GT(self->rss_kb, 0u);
    EXPECT_GE(self->peak_rss_kb, self->rss_kb);
    EXPECT_FALSE(sample_own_threads().empty());
}

}  // namespace
}  // namespace bac::swarm
