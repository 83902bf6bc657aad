#pragma once
// Callbacks bound at run time (button actions, change events). A copy of a component starts
// with none: what code bound to the original must not fire for its copy.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace bac::platform {

template <class... Args>
class CallbackList {
  public:
    using Fn = std::function<void(Args...)>;
    using Id = std::uint64_t;

    CallbackList() = default;
    CallbackList(const CallbackList&) : entries_(), last_id_(0) {}
    CallbackList& operator=(const CallbackList&) {
        entries_.clear();
        return *this;
    }

    Id add(Fn fn) {
        entries_.push_back({++last_id_, std::move(fn)});
        return last_id_;
    }
    // Replaces every callback by this one.
    Id set(Fn fn) {
        entries_.clear();
        return add(std::move(fn));
    }
    bool remove(Id id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == id) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    // Runs them in the order added; a callback may add or remove callbacks meanwhile.
    void operator()(Args... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (e.second)
                e.second(args...);
    }

  private:
    std::vector<std::pair<Id, Fn>> entries_;
    Id last_id_ = 0;
};

// One callback bound at run time, left behind when its component is copied.
template <class Sig>
class RuntimeCallback : public std::function<Sig> {
  public:
    using std::function<Sig>::function;
    using std::function<Sig>::operator=;
    RuntimeCallback() = default;
    RuntimeCallback(const RuntimeCallback&) : std::function<Sig>() {}
    RuntimeCallback& operator=(const RuntimeCallback&) {
        std::function<Sig>::operator=(nullptr);
        return *this;
    }
};

}  // namespace bac::platform
