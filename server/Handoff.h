#pragma once
// How the game side hands its connections to the executor that owns their sockets.

#include <algorithm>
#include <cstddef>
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

// The connections of one executor that the game side has work for, handed over in one post:
// while the executor's thread has not yet taken the last hand-off, the next connections join it,
// so a broadcast to a thousand players wakes a connection thread a few times, not once per
// player, and a bet's answer and the read after it go over together. A turn takes every urgent
// connection (the answer to a request just handled) but only kBulkPerTurn of the others, and
// posts itself again for the rest: a broadcast to a thousand players is some twenty
// milliseconds of writes, and an answer must not wait behind all of them.
class Handoff {
  public:
    static constexpr std::size_t kBulkPerTurn = 128;

    explicit Handoff(boost::asio::any_io_executor executor) : executor_(std::move(executor)) {}

    const boost::asio::any_io_executor& executor() const { return executor_; }

    void add(std::shared_ptr<Handed> w, bool urgent) {
        std::lock_guard lock(mutex_);
        (urgent ? urgent_ : waiting_).push_back(std::move(w));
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
        urgent_.clear();
        waiting_.clear();
        bulk_.clear();
        bulk_at_ = 0;
    }

  private:
    void run() {
        {
            std::lock_guard lock(mutex_);
            taking_.swap(urgent_);
            if (bulk_at_ == bulk_.size()) {
                bulk_.clear();
                bulk_at_ = 0;
                bulk_.swap(waiting_);
            }
        }
        for (auto& w : taking_) {
            w->take_handed();
        }
        taking_.clear();
        const std::size_t end = std::min(bulk_.size(), bulk_at_ + kBulkPerTurn);
        for (; bulk_at_ < end; ++bulk_at_) {
            // Released as taken: the connection may be handed over again meanwhile.
            std::exchange(bulk_[bulk_at_], nullptr)->take_handed();
        }
        std::lock_guard lock(mutex_);
        if (bulk_at_ < bulk_.size() || !urgent_.empty() || !waiting_.empty()) {
            boost::asio::post(executor_, [this] { run(); });
        } else {
            posted_ = false;
        }
    }

    boost::asio::any_io_executor executor_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Handed>> urgent_;
    std::vector<std::shared_ptr<Handed>> waiting_;
    bool posted_ = false;
    // The executor's alone: the urgent ones of this turn, and the others being worked through
    // from bulk_at_ on.
    std::vector<std::shared_ptr<Handed>> taking_;
    std::vector<std::shared_ptr<Handed>> bulk_;
    std::size_t bulk_at_ = 0;
};

}  // namespace bac::server
