#include <gtest/gtest.h>

#include <functional>

#include <boost/asio/io_context.hpp>

#include "server/Handoff.h"

namespace bac::server {
namespace {

// Notes each turn in which it was taken.
struct Taken final : Handed {
    Taken(std::vector<int>& log, int name) : log(log), name(name) {}
    void take_handed() override {
        log.push_back(name);
        if (then) {
            then();
        }
    }
    std::vector<int>& log;
    int name;
    std::function<void()> then;
};

// A broadcast's connections go a turn's share at a time; an answer handed over meanwhile goes
// in the next turn, ahead of the rest; everything is taken, once, and the hand-off posts again
// once it has run dry.
TEST(Handoff, AnswersOvertakeABroadcastAndNothingIsLeftBehind) {
    boost::asio::io_context io;
    Handoff handoff(io.get_executor());
    std::vector<int> log;
    const int broadcast = 3 * static_cast<int>(Handoff::kBulkPerTurn) + 5;
    std::vector<std::shared_ptr<Taken>> players;
    for (int i = 0; i < broadcast; ++i) {
        players.push_back(std::make_shared<Taken>(log, i));
        handoff.add(players.back(), false);
    }
    ASSERT_EQ(io.run_one(), 1u);
    ASSERT_EQ(log.size(), Handoff::kBulkPerTurn);

    auto answer = std::make_shared<Taken>(log, -1);
    handoff.add(answer, true);
    ASSERT_EQ(io.run_one(), 1u);
    ASSERT_EQ(log.size(), 2 * Handoff::kBulkPerTurn + 1);
    EXPECT_EQ(log[Handoff::kBulkPerTurn], -1);

    // A connection handed over while the turn runs is taken in a later one.
    auto late = std::make_shared<Taken>(log, 1000);
    players[0]->then = [&] { handoff.add(late, false); };
    handoff.add(players[0], false);
    io.run();
    std::vector<int> want;
    for (int i = 0; i < broadcast; ++i) {
        want.push_back(i);
    }
    want.insert(want.begin() + static_cast<std::ptrdiff_t>(Handoff::kBulkPerTurn), -1);
    want.push_back(0);
    want.push_back(1000);
    EXPECT_EQ(log, want);

    log.clear();
    io.restart();
    handoff.add(answer, true);
    EXPECT_EQ(io.run(), 1u);
    EXPECT_EQ(log, std::vector<int>{-1});
}

}  // namespace
}  // namespace bac::server
