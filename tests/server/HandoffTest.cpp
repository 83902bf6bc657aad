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
    const int broadcast = 3 * static_cast<int>(Handoff::kPerTurn) + 5;
    std::vector<std::shared_ptr<Taken>> players;
    for (int i = 0; i < broadcast; ++i) {
        players.push_back(std::make_shared<Taken>(log, i));
        handoff.add(players.back(), HandLane::Bulk);
    }
    ASSERT_EQ(io.run_one(), 1u);
    ASSERT_EQ(log.size(), Handoff::kPerTurn);

    auto answer = std::make_shared<Taken>(log, -1);
    handoff.add(answer, HandLane::Urgent);
    ASSERT_EQ(io.run_one(), 1u);
    ASSERT_EQ(log.size(), 2 * Handoff::kPerTurn + 1);
    EXPECT_EQ(log[Handoff::kPerTurn], -1);

    // A connection handed over while the turn runs is taken in a later one.
    auto late = std::make_shared<Taken>(log, 1000);
    players[0]->then = [&] { handoff.add(late, HandLane::Bulk); };
    handoff.add(players[0], HandLane::Bulk);
    io.run();
    std::vector<int> want;
    for (int i = 0; i < broadcast; ++i) {
        want.push_back(i);
    }
    want.insert(want.begin() + static_cast<std::ptrdiff_t>(Handoff::kPerTurn), -1);
    want.push_back(0);
    want.push_back(1000);
    EXPECT_EQ(log, want);

    log.clear();
    io.restart();
    handoff.add(answer, HandLane::Urgent);
    EXPECT_EQ(io.run(), 1u);
    EXPECT_EQ(log, std::vector<int>{-1});
}

// A coup's results take a turn's share before the broadcasts waiting, and what the share leaves
// goes to the broadcasts.
TEST(Handoff, ResultsTakeATurnsShareBeforeTheBroadcasts) {
    boost::asio::io_context io;
    Handoff handoff(io.get_executor());
    std::vector<int> log;
    const int per_turn = static_cast<int>(Handoff::kPerTurn);
    std::vector<std::shared_ptr<Taken>> held;
    auto add = [&](int name, HandLane lane) {
        held.push_back(std::make_shared<Taken>(log, name));
        handoff.add(held.back(), lane);
    };
    for (int i = 0; i < 2 * per_turn; ++i) {
        add(i, HandLane::Bulk);
    }
    ASSERT_EQ(io.run_one(), 1u);
    for (int i = 0; i < per_turn + 10; ++i) {
        add(1000 + i, HandLane::Ahead);
    }
    io.run();

    std::vector<int> want;
    for (int i = 0; i < per_turn; ++i) {
        want.push_back(i);  // the first turn, before the results came
    }
    for (int i = 0; i < per_turn + 10; ++i) {
        want.push_back(1000 + i);  // a whole turn, and ten of the next
    }
    for (int i = per_turn; i < 2 * per_turn; ++i) {
        want.push_back(i);
    }
    EXPECT_EQ(log, want);
}

}  // namespace
}  // namespace bac::server
