/*
 * Moves two ticker lanes frame by frame and turns a small two-faced sign with tweens. For the
 * ticker, start launches both lanes, update hands the frame time to advance, and a lane that
 * arrives fetches its next message and is sent back to the start marker. The sign keeps itself
 * going: each turn schedules the following one through the tweener.
 */
#include "ui/CScroolText.h"

#include <cmath>

#include <spdlog/spdlog.h>

#include "platform/Context.h"
#include "platform/Tweener.h"
#include "platform/Utf8.h"
#include "ui/CInstanceMsg.h"

namespace bac::ui {

using platform::Label;
using platform::Node;
using platform::Ref;
using platform::Vec3;

namespace {
// Messages this short are announcements' leftovers, not news: taken, never shown.
constexpr std::size_t kShortest = 5;
}  // namespace

const platform::FieldTable& CScroolText::field_table() {
    using platform::field;
    static const platform::FieldTable table{
        BAC_FIELDS(CScroolText, obj1, obj2, objend, objstart, m_gapTime, spriteback, spriteback1,
                   room),
    };
    return table;
}

bool CScroolText::on_configured(std::string& error) {
    // The negated comparison also rejects NaN. A duration of 0 would keep the loop in advance from
    // ending, since subtracting 0 leaves the elapsed time unchanged.
    if (!(m_gapTime > 0) || !std::isfinite(m_gapTime)) {
        error = "m_gapTime must be a number of seconds above 0";
        return false;
    }
    return true;
}

Vec3 CScroolText::marker(const Ref<Node>& m) const {
    return m ? m->local_position() : Vec3{};
}

Label* CScroolText::label_of(const Ref<Node>& lane) const {
    return lane ? lane->get_in_children<Label>() : nullptr;
}

// The end marker is read once per crossing, so moving it counts from the next one. A lane without
// a node is marked as not running.
void CScroolText::run(Lane& lane, Node* node, Vec3 from, double duration) {
    lane.from = from;
    lane.to = marker(objend);
    lane.duration = duration;
    lane.elapsed = 0;
    lane.running = node != nullptr;
    if (node)
        node->set_local_position(from);
}

// With a gap of 5, lane 1 arrives after 5 s and lane 2 after 10. Each later crossing takes 10, so
// arrivals fall at 5, 10, 15, 20: one per gap.
void CScroolText::MoveUp() {
    run(pos1_, obj1.get(), obj1 ? obj1->local_position() : Vec3{}, m_gapTime);
    run(pos2_, obj2.get(), marker(objstart), 2.0 * m_gapTime);
}

void CScroolText::MoveStart() {
    run(pos1_, obj1.get(), marker(objstart), 2.0 * m_gapTime);
}

void CScroolText::MoveStart2() {
    run(pos2_, obj2.get(), marker(objstart), 2.0 * m_gapTime);
}

void CScroolText::next_message(Label* label, Node* back, std::string msg) {
    if (back)
        back->set_active(false);
    if (!label)
        return;
    label->set_text("");
    // Counts characters, not bytes: a two-syllable Korean word is 6 bytes in UTF-8 but still too
    // short. The text was cleared above, so a rejected message leaves the lane blank instead of
    // repeating the old one.
    if (platform::decode_utf8(msg).size() > kShortest) {
        label->set_text(std::move(msg));
        if (back)
            back->set_active(true);
    }
}

// The message is fetched before next_message tests the label, so a lane without a label still asks
// the queue.
void CScroolText::MoveEndNextMsg(Label* label) {
    next_message(label, spriteback.get(), CInstanceMsg::Inst(scene())->GetCurrentMsg());
}

void CScroolText::MoveEndNextMsg2(Label* label) {
    next_message(label, spriteback1.get(), CInstanceMsg::Inst(scene())->GetCurrentMsg());
}

void CScroolText::MoveEndNextRoomMsg(Label* label) {
    next_message(label, spriteback.get(), CInstanceMsg::Inst(scene())->GetCurrentRoomMsg());
}

void CScroolText::MoveEndNextRoomMsg2(Label* label) {
    next_message(label, spriteback1.get(), CInstanceMsg::Inst(scene())->GetCurrentRoomMsg());
}

void CScroolText::start() {
    MoveUp();
}

void CScroolText::advance(Lane& lane, Node* node, double dt, int which) {
    if (!lane.running || !node)
        return;
    lane.elapsed += dt;
    // A long frame may carry a lane past the end and some way into its next crossing; the rest
    // of the frame counts on the new crossing, so the lanes stay half a crossing apart.
    while (lane.running && lane.elapsed >= lane.duration) {
        // Saved first because MoveStart and MoveStart2 reset elapsed to 0. In a 10 s crossing at
        // 9.9, a frame of 0.3 carries 0.2 over, and the lane is drawn 2% into its new crossing.
        const double rest = lane.elapsed - lane.duration;
        node->set_local_position(lane.to);
        Label* label = label_of(which == 1 ? obj1 : obj2);
        if (which == 1) {
            room ? MoveEndNextRoomMsg(label) : MoveEndNextMsg(label);
            MoveStart();
        } else {
            room ? MoveEndNextRoomMsg2(label) : MoveEndNextMsg2(label);
            MoveStart2();
        }
        lane.elapsed = rest;
    }
    const float t = static_cast<float>(lane.elapsed / lane.duration);
    node->set_local_position(lane.from + (lane.to - lane.from) * t);
}

void CScroolText::update(float dt) {
    advance(pos1_, obj1.get(), dt, 1);
    advance(pos2_, obj2.get(), dt, 2);
}

const platform::FieldTable& CTimeChangeTxt::field_table() {
    static const platform::FieldTable table{BAC_FIELDS(CTimeChangeTxt, objMain, objSide)};
    return table;
}

void CTimeChangeTxt::start() {
    turn(true);
}

void CTimeChangeTxt::turn(bool to_main) {
    platform::Tweener* tw = context().tweener;
    if (!tw)
        return;
    Node* self_node = &node();
    // Folding keeps the angle from growing turn after turn: a sign left at 360 starts again from
    // 0.
    const float from = std::fmod(self_node->local_rotation().x, 360.0f);
    tw->value(self_node, from, from + 180.0f,
              {.duration = kTurn,
               .ease = platform::Ease::InOutSine,
               .on_update = [self_node](float angle) {
                   Vec3 r = self_node->local_rotation();
                   r.x = angle;
                   self_node->set_local_rotation(r);
               }});
    Ref<CTimeChangeTxt> self(this);
    // Runs beside the rotation and fires at 0.5 s, when the symmetric easing has covered 90 of the
    // 180 degrees. The faces swap there, then a 5 s wait starts the opposite turn. Each callback
    // tests the Ref because the sign may be gone by then.
    tw->wait(self_node, {.duration = kTurn / 2, .on_complete = [self, to_main] {
                             if (!self)
                                 return;
                             if (self->objMain)
                                 self->objMain->set_active(to_main);
                             if (self->objSide)
                                 self->objSide->set_active(!to_main);
                             self->context().tweener->wait(
                                 &self->node(), {.duration = kStay, .on_complete = [self, to_main] {
                                                     if (self)
                                                         self->turn(!to_main);
                                                 }});
                         }});
}

}  // namespace bac::ui
