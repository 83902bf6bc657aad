#include "server/OutgoingQueue.h"

namespace bac::server {

namespace {
// Written messages kept for their buffers.
constexpr std::size_t kSpareMessages = 2;
}  // namespace

OutgoingQueue::Message& OutgoingQueue::tail_for(std::size_t adding) {
    const bool tail_on_wire = on_wire_ && queue_.size() == 1;
    if (queue_.empty() || tail_on_wire ||
        (queue_.back().bytes > 0 && queue_.back().bytes + adding > max_message_)) {
        if (spare_.empty()) {
            queue_.emplace_back();
        } else {
            queue_.push_back(std::move(spare_.back()));
            spare_.pop_back();
        }
    }
    return queue_.back();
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
    if (queue_.empty()) {
        return {};
    }
    on_wire_ = true;
    const Message& m = queue_.front();
    for (const Piece& p : m.pieces) {
        const uint8_t* base = p.shared ? p.shared->data() : m.own.data();
        views_.emplace_back(base + p.at, p.size);
    }
    return views_;
}

void OutgoingQueue::written() {
    if (!on_wire_ || queue_.empty()) {
        return;
    }
    on_wire_ = false;
    Message& m = queue_.front();
    bytes_ -= m.bytes;
    m.own.clear();
    m.pieces.clear();
    m.bytes = 0;
    if (spare_.size() < kSpareMessages) {
        spare_.push_back(std::move(m));
    }
    queue_.pop_front();
}

void OutgoingQueue::drop_waiting() {
    const std::size_t keep = on_wire_ ? 1 : 0;
    while (queue_.size() > keep) {
        bytes_ -= queue_.back().bytes;
        queue_.pop_back();
    }
}

}  // namespace bac::server
