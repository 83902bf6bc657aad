#pragma once
// How the game side hands its connections to the executor that owns their sockets.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/post.hpp>

namespace bac::server {

// A connection the game side has work for on the connection's executor: frames to write, or
// the next message to read now that the game has taken the last.
class Handed {
  public:
    virtual ~Handed() = default;
    // On the connection's executor.
    virtual void take_handed() = 0;
};

// How soon a connection handed over is taken.
enum class HandLane {
    // The answers to the request it just sent, and the read of its next one: in the next turn.
    Urgent,
    // A coup's result to its bettor: ahead of the broadcasts waiting, so that a settlement
    // reaches its last bettor soon after its first.
    Ahead,
    // Everything else: the broadcasts.
    Bulk,
};

// The connections of one executor that the game side has work for, handed over in one post:
// while the executor's thread has not yet taken the last hand-off, the next connections join it,
// so a broadcast to a thousand players wakes a connection thread a few times, not once per
// player, and a bet's answer and the read after it go over together. A turn takes every urgent
// connection but only kPerTurn of the others, the Ahead lane's first, and posts itself again
// for the rest: a broadcast to a thousand players is some twenty milliseconds of writes, and
// an answer must not wait behind all of them.
class Handoff {
  public:
    static constexpr std::size_t kPerTurn = 128;

    explicit Handoff(boost::asio::any_io_executor executor) : executor_(std::move(executor)) {}

    const boost::asio::any_io_executor& executor() const { return executor_; }

    void add(std::shared_ptr<Handed> w, HandLane lane) {
        std::lock_guard lock(mutex_);
        lanes_[static_cast<std::size_t>(lane)].waiting.push_back(std::move(w));
        if (posted_) {
            return;
        }
        posted_ = true;
        boost::asio::post(executor_, [this] { run(); });
    }

    // Once the loop has stopped: the connections still waiting hold the server, which holds
    // this.
    void drop() {
        std::lock_guard lock(mutex_);
        for (auto& l : lanes_) {
            l = Lane{};
        }
    }

  private:
    struct Lane {
        std::vector<std::shared_ptr<Handed>> waiting;
        // The executor's alone: the connections being worked through, from `at` on.
        std::vector<std::shared_ptr<Handed>> working;
        std::size_t at = 0;

        bool done() const { return at == working.size(); }
        // Takes at most `most`; how many it took.
        std::size_t take(std::size_t most) {
            std::size_t n = 0;
            for (; at < working.size() && n < most; ++at, ++n) {
                // Released as taken: the connection may be handed over again meanwhile.
                std::exchange(working[at], nullptr)->take_handed();
            }
            return n;
        }
    };

    Lane& lane(HandLane l) { return lanes_[static_cast<std::size_t>(l)]; }

    void run() {
        {
            std::lock_guard lock(mutex_);
            for (auto& l : lanes_) {
                if (l.done()) {
                    l.working.clear();
                    l.at = 0;
                    l.working.swap(l.waiting);
                }
            }
        }
        lane(HandLane::Urgent).take(SIZE_MAX);
        const std::size_t ahead = lane(HandLane::Ahead).take(kPerTurn);
        lane(HandLane::Bulk).take(kPerTurn - ahead);
        std::lock_guard lock(mutex_);
        const bool more = std::any_of(lanes_.begin(), lanes_.end(), [](const Lane& l) {
            return !l.done() || !l.waiting.empty();
        });
        if (more) {
            boost::asio::post(executor_, [this] { run(); });
        } else {
            posted_ = false;
        }
    }

    boost::asio::any_io_executor executor_;
    std::mutex mutex_;
    std::array<Lane, 3> lanes_;
    bool posted_ = false;
};

}  // namespace bac::server
