#include "platform/headless/MemoryWebSocket.h"

#include <stdexcept>
#include <utility>

namespace bac::platform {

void MemoryWebSocket::set_handlers(Handlers handlers) {
    handlers_ = std::move(handlers);
}

void MemoryWebSocket::connect() {
    ++connect_calls_;
    state_.store(State::Connecting);
}

void MemoryWebSocket::send(std::span<const uint8_t> bytes) {
    std::lock_guard guard(mutex_);
    if (send_failure_) {
        std::string text = std::move(*send_failure_);
        send_failure_.reset();
        throw std::runtime_error(text);
    }
    sent_.emplace_back(bytes.begin(), bytes.end());
}

void MemoryWebSocket::close() {
    if (state_.exchange(State::Closed) == State::Closed) {
        return;
    }
    if (handlers_.on_close) {
        handlers_.on_close(1000);
    }
}

void MemoryWebSocket::open() {
    state_.store(State::Open);
    if (handlers_.on_open) {
        handlers_.on_open();
    }
}

void MemoryWebSocket::receive(std::span<const uint8_t> bytes) {
    if (handlers_.on_message) {
        handlers_.on_message(bytes);
    }
}

void MemoryWebSocket::fail(const std::string& text) {
    if (handlers_.on_error) {
        handlers_.on_error(text);
    }
}

void MemoryWebSocket::close_from_peer(int code) {
    state_.store(State::Closed);
    if (handlers_.on_close) {
        handlers_.on_close(code);
    }
}

void MemoryWebSocket::fail_next_send(std::string text) {
    std::lock_guard guard(mutex_);
    send_failure_ = std::move(text);
}

std::vector<std::vector<uint8_t>> MemoryWebSocket::sent() const {
    std::lock_guard guard(mutex_);
    return sent_;
}

std::vector<std::vector<uint8_t>> MemoryWebSocket::take_sent() {
    std::lock_guard guard(mutex_);
    return std::exchange(sent_, {});
}

}  // namespace bac::platform
