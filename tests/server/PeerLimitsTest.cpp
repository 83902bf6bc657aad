/*
 * Drives three limiters with addresses and time points chosen by the test, so nothing sleeps and
 * no socket opens. The connection limiter answers an admit with nothing when it lets the peer in
 * and with a reason when it refuses. The other two are handed the current time, and their calls
 * run forward in time because what one call leaves behind decides the next.
 */
#include <gtest/gtest.h>

#include "server/PeerLimits.h"

namespace bac::server {
namespace {

using std::chrono::milliseconds;

TEST(ConnectionLimits, CapsTheTotalAndEachAddressAndFreesWhatGoes) {
    ConnectionLimits limits(5, 2);
    struct Step {
        bool admit;  // else release
        const char* address;
        bool admitted;
    };
    // Two from the first address and one each from the next three make the total of five, so the
    // fifth address gets in only after a release. The first address's later refusal comes from the
    // total, as it then holds just one of its two places.
    const Step steps[] = {
        {true, "10.0.0.1", true},  {true, "10.0.0.1", true},  {true, "10.0.0.1", false},
        {true, "10.0.0.2", true},  {true, "10.0.0.3", true},  {true, "10.0.0.4", true},
        {true, "10.0.0.5", false}, {false, "10.0.0.1", true}, {true, "10.0.0.5", true},
        {true, "10.0.0.1", false}, {false, "10.0.0.9", true},  // never counted: changes nothing
        {false, "10.0.0.4", true}, {true, "10.0.0.1", true},
    };
    int i = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(i++);
        if (!s.admit) {
            limits.release(s.address);
            continue;
        }
        auto why = limits.admit(s.address);
        EXPECT_EQ(!why.has_value(), s.admitted) << why.value_or("");
    }
    EXPECT_EQ(limits.open(), 5u);
    auto why = limits.admit("10.0.0.7");
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("limits.max_connections"), std::string::npos);
    // Clients on this machine share an address: only the total caps them.
    ConnectionLimits local(3, 1);
    for (const char* a : {"127.0.0.1", "127.0.0.1", "::1"}) {
        EXPECT_FALSE(local.admit(a)) << a;
    }
    EXPECT_TRUE(local.admit("127.0.0.1"));
    local.release("::1");
    EXPECT_EQ(local.open(), 2u);
    // The IPv4-mapped form of loopback has to count as local too; two of three places are taken
    // here.
    EXPECT_FALSE(local.admit("::ffff:127.0.0.1"));
    ConnectionLimits one(9, 1);
    ASSERT_FALSE(one.admit("x"));
    why = one.admit("x");
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("limits.connections_per_address"), std::string::npos);
}

TEST(RequestBudget, TakesABurstThenTheRate) {
    RequestBudget budget(10, 3);  // ten a second, three at once
    const auto t0 = RequestBudget::Clock::time_point{} + std::chrono::hours(1);
    int taken = 0;
    for (int i = 0; i < 10; ++i) {
        taken += budget.take(t0);
    }
    EXPECT_EQ(taken, 3);
    // The refusal must keep the half already earned, or the call at 100 ms would fail.
    EXPECT_FALSE(budget.take(t0 + milliseconds(50)));  // half a request earned
    EXPECT_TRUE(budget.take(t0 + milliseconds(100)));
    // A long pause earns no more than the burst.
    taken = 0;
    for (int i = 0; i < 10; ++i) {
        taken += budget.take(t0 + std::chrono::seconds(60));
    }
    EXPECT_EQ(taken, 3);
    // A steady 20 a second for 10 s gets the rate through, not more.
    taken = 0;
    for (int i = 0; i < 200; ++i) {
        taken += budget.take(t0 + std::chrono::seconds(61) + milliseconds(50 * i));
    }
    // Three saved up plus 99.5 earned over 9.95 s lets 102 through, inside the tolerance.
    EXPECT_NEAR(taken, 100, 3);
}

TEST(EveryInterval, SpeaksOncePerIntervalWithTheCountSinceItLastSpoke) {
    EveryInterval every(std::chrono::seconds(10));
    const auto t0 = EveryInterval::Clock::time_point{} + std::chrono::hours(1);
    EXPECT_EQ(every.note(t0), 1u);
    for (int i = 1; i < 1000; ++i) {
        EXPECT_EQ(every.note(t0 + milliseconds(i)), 0u);
    }
    // The 999 silent notes plus this one.
    EXPECT_EQ(every.note(t0 + std::chrono::seconds(10)), 1000u);
    EXPECT_EQ(every.note(t0 + std::chrono::seconds(11)), 0u);
    EXPECT_EQ(every.note(t0 + std::chrono::seconds(60)), 2u);
}

}  // namespace
}  // namespace bac::server
