/*
 * Keeps the seats in two places that must agree: the map from session to table here, and the set
 * of sessions in each table. Sitting and leaving change both, and the senders read them to pick
 * who gets a message, building the frame once and sharing it.
 */
#include "server/tables/Seating.h"

#include "server/GameSession.h"

namespace bac::server {

Table* Seating::seat_of(const GameSession& session) const {
    auto it = seats_.find(&session);
    return it == seats_.end() ? nullptr : it->second;
}

void Seating::sit(GameSession& session, Table& t) {
    if (Table* current = seat_of(session)) {
        current->seated.erase(&session);
    }
    seats_[&session] = &t;
    t.seated.insert(&session);
}

void Seating::leave(GameSession& session) {
    if (Table* t = seat_of(session)) {
        t->seated.erase(&session);
        seats_.erase(&session);
    }
}

void Seating::send_to_table(const Table& t, std::span<const std::uint8_t> body) const {
    if (t.seated.empty()) {
        return;
    }
    const SharedBytes frame = GameSession::frame_of(body);
    for (GameSession* s : t.seated) {
        s->send_frame(frame);
    }
}

void Seating::send_to_lobby(std::span<const std::uint8_t> body) const {
    // Equal sizes mean an empty lobby, provided each seated session is logged in: 5 logged in and
    // 5 seated builds no frame.
    if (!ctx_ || ctx_->logged_in.size() == seats_.size()) {
        return;
    }
    const SharedBytes frame = GameSession::frame_of(body);
    for (const auto& [id, s] : ctx_->logged_in) {
        if (!seats_.count(s)) {
            s->send_frame(frame);
        }
    }
}

GameSession* Seating::session_of(BettorId id) const {
    if (!ctx_) {
        return nullptr;
    }
    auto it = ctx_->logged_in.find(id);
    return it == ctx_->logged_in.end() ? nullptr : it->second;
}

}  // namespace bac::server
