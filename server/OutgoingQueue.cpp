#include "server/OutgoingQueue.h"

#include <algorithm>

namespace bac::server {

namespace {
// Ring slots that keep their buffers when emptied: a connection in steady traffic has one
// message on the wire and one filling. A ring grown past it by a backlog frees what it empties
// and comes back to this size once drained.
constexpr std::size_t kKeptSlots = 2;
}  // namespace

void OutgoingQueue::release(Message& m) {
    if (ring_.size() > kKeptSlots) {
        m = Message{};
        return;
    }
    m.own.clear();
    m.pieces.clear();
    m.bytes = 0;
}

OutgoingQueue::Message& OutgoingQueue::tail_for(std::size_t adding) {
    const bool tail_on_wire = on_wire_ && count_ == 1;
    if (count_ > 0 && !tail_on_wire) {
        Message& back = at(count_ - 1);
        if (back.bytes == 0 || back.bytes + adding <= max_message_) {
            return back;
        }
    }
    if (count_ == ring_.size()) {
        // Moving a message keeps its buffers where they are: the one on the wire stays valid.
        std::vector<Message> grown(std::max<std::size_t>(2, ring_.size() * 2));
        for (std::size_t i = 0; i < count_; ++i) {
            grown[i] = std::move(at(i));
        }
        ring_ = std::move(grown);
        head_ = 0;
    }
    ++count_;
    return at(count_ - 1);
}

void OutgoingQueue::add(std::span<const uint8_t> bytes) {
    if (bytes.empty()) {
        return;
    }
    Message& m = tail_for(bytes.size());
    if (!m.pieces.empty() && !m.pieces.back().shared &&
        m.pieces.back().at + m.pieces.back().size == m.own.size()) {
        m.pieces.back().size += bytes.size();
    } else {
        m.pieces.push_back({nullptr, m.own.size(), bytes.size()});
    }
    m.own.insert(m.own.end(), bytes.begin(), bytes.end());
    m.bytes += bytes.size();
    bytes_ += bytes.size();
}

void OutgoingQueue::add(const SharedBytes& frames) {
    if (!frames || frames->empty()) {
        return;
    }
    Message& m = tail_for(frames->size());
    m.pieces.push_back({frames, 0, frames->size()});
    m.bytes += frames->size();
    bytes_ += frames->size();
}

std::span<const std::span<const uint8_t>> OutgoingQueue::start() {
    views_.clear();
    if (count_ == 0) {
        return {};
    }
    on_wire_ = true;
    const Message& m = at(0);
    for (const Piece& p : m.pieces) {
        const uint8_t* base = p.shared ? p.shared->data() : m.own.data();
        views_.emplace_back(base + p.at, p.size);
    }
    return views_;
}

void OutgoingQueue::written() {
    if (!on_wire_ || count_ == 0) {
        return;
    }
    on_wire_ = false;
    Message& m = at(0);
    bytes_ -= m.bytes;
    release(m);
    head_ = (head_ + 1) % ring_.size();
    --count_;
    if (count_ == 0 && ring_.size() > kKeptSlots) {
        ring_.erase(ring_.begin() + kKeptSlots, ring_.end());
        head_ = 0;
    }
}

void OutgoingQueue::drop_waiting() {
    const std::size_t keep = on_wire_ ? 1 : 0;
    while (count_ > keep) {
        Message& m = at(count_ - 1);
        bytes_ -= m.bytes;
        release(m);
        --count_;
    }
}

}  // namespace bac::server
