/*
 * Runs the motions of one card as a chain of tweens, in which a completion callback starts the
 * next motion or reports to BRoomCardMove. iPos selects the branch: positions 1 and 3 are turned
 * over, while 2, 4, 5 and 6 are squeezed open by sliding and fading a cover. Card 4 reports when
 * it lands, and cards 2 to 6 report once they are open. strCardName must be set before Move, which
 * passes it to DownCard.
 */
#include "cards/BMove.h"

#include "cards/BRoomCardMove.h"
#include "cards/CardTable.h"
#include "platform/Context.h"
#include "platform/Scene.h"
#include "platform/Tweener.h"
#include "ui/SoundClips.h"

namespace bac {

using platform::Ease;
using platform::Node;
using platform::Ref;
using platform::TweenParams;

namespace {
// A callback that does nothing once the card is gone.
template <class F>
auto guarded(BMove* card, F f) {
    // Capturing the raw pointer would leave it dangling if the card were destroyed before the
    // tween finished.
    return [self = Ref<BMove>(card), f] {
        if (self)
            f(*self);
    };
}
}  // namespace

void BMove::start() {
    transformStart = {node().local_position(), node().local_rotation(), node().local_scale()};
}

const platform::FieldTable& BMove::field_table() {
    using platform::field;
    static const platform::FieldTable table{
        field<&BMove::objForm>("objForm"),         field<&BMove::objUpCard>("objUpCard"),
        field<&BMove::objTriangle>("objTriangle"), field<&BMove::DownCard>("DownCard"),
        field<&BMove::iPos>("iPos").shown(),
    };
    return table;
}

BRoomCardMove* BMove::sequencer() const {
    return BRoomCardMove::Find(scene());
}

// The cover is a child of the card and travels in the card's own frame, where the card itself
// sits at x = 0; its slide starts from there whatever the card's place on the table.
float BMove::cover_origin_x() const {
    return 0;
}

// Zero without a cover or its sprite, which makes both slide distances zero.
float BMove::cover_width() const {
    if (!objUpCard)
        return 0;
    const auto* s = objUpCard->get<platform::Sprite>();
    return s ? s->width() : 0;
}

void BMove::Move() {
    if (DownCard)
        DownCard->set_sprite_name(strCardName);
    // Any position other than 2 to 6 takes the path of position 1.
    const char* path = iPos == 6   ? "point6"
                       : iPos == 5 ? "point5"
                       : iPos == 4 ? "point4"
                       : iPos == 2 ? "point2"
                       : iPos == 3 ? "point3"
                                   : "point1";
    // These delays set the deal order: cards 1, 3, 2 and 4 start at 0.3, 0.6, 1.3 and 1.8 s and
    // land half a second later. Positions 5 and 6 also wait 0.3 s, counted from their own later
    // call.
    const float delay = iPos == 4 ? 1.8f : iPos == 2 ? 1.3f : iPos == 3 ? 0.6f : 0.3f;
    auto& tw = *context().tweener;
    tw.move_path(node(), path,
                 TweenParams{.delay = delay,
                             .duration = 0.5f,
                             .on_start = guarded(this, [](BMove& c) { c.OnMoveStart(); }),
                             .on_complete = guarded(this, [](BMove& c) { c.NextStepCardOpen(); })});
    tw.rotate_to(node(), {0, 0, 0}, TweenParams{.delay = delay, .duration = 0.5f});
}

void BMove::OnMoveStart() {
    if (cards::CardTable* room = cards::CardTable::Find(scene())) {
        room->EffectPlay(ui::sound::kEffectCardMove);
        room->SetRemainCardDown();
    }
}

// Card 4 lands last of the first four, at 2.3 s, so it reports for them and cards 1 to 3 do
// nothing here. A third card goes straight into its own squeeze.
void BMove::NextStepCardOpen() {
    if (iPos == 4) {
        if (BRoomCardMove* seq = sequencer())
            seq->NextStepCardOpen();
    } else if (iPos == 5 || iPos == 6) {
        SpueezeCardSlow();
    }
}

// Stops at 90 degrees, where the card is edge-on and ChangeCard can swap the picture unseen before
// turning on to 180. With its 0.5 s wait, card 3 finishes at 1.0 s and card 1 at 0.5 s.
void BMove::Rotate() {
    context().tweener->rotate_to(
        node(), {0, 90, 0},
        TweenParams{.delay = iPos == 3 ? 0.5f : 0.0f,
                    .duration = 0.25f,
                    .on_start = guarded(this, [](BMove& c) { c.onOpenRotate(); }),
                    .on_complete = guarded(this, [](BMove& c) { c.ChangeCard(); })});
}

void BMove::onOpenRotate() {
    if (cards::CardTable* room = cards::CardTable::Find(scene()))
        room->EffectPlay(ui::sound::kEffectCardTurn);
}

void BMove::ChangeCard() {
    if (auto* s = node().get_in_children<platform::Sprite>(true))
        s->set_sprite_name(strCardName);
    context().tweener->rotate_to(
        node(), {0, 180, 0},
        TweenParams{.duration = 0.25f,
                    .on_complete = guarded(this, [](BMove& c) { c.ChangeCardEnd(); })});
}

void BMove::ChangeCardEnd() {
    // Card 3 finishes after card 1, so its end is the one that starts the squeeze of card 2.
    if (iPos == 3)
        if (BRoomCardMove* seq = sequencer())
            seq->NextStepCardSqueeze2();
}

void BMove::SpueezeCardSlow() {
    if (!is_squeezed_card())
        return;
    // The squeeze's mark belongs to a card on the table, not to those waiting in the shoe.
    if (objTriangle)
        objTriangle->set_active(true);
    auto& tw = *context().tweener;
    const float x0 = cover_origin_x();
    const float w = cover_width();
    // Slides the cover half its width between 1.0 and 2.5 s: one 100 wide heads for x = 50.
    if (objUpCard)
        tw.move_axis(*objUpCard, platform::Axis::X, x0 + 0.5f * w,
                     TweenParams{.delay = 1.0f,
                                 .duration = 1.5f,
                                 .ease = Ease::Linear,
                                 .on_start = guarded(this, [](BMove& c) { c.OnSqueezeStart(); })});
    Ref<BMove> self(this);
    // FadeOUtTrangle caps the value at 1, so running from 2 to 0 over 3 s holds the mark fully
    // visible for 1.5 s before it fades.
    tw.value(&node(), 2, 0,
             TweenParams{.duration = 3.0f, .ease = Ease::Linear, .on_update = [self](float a) {
                             if (self)
                                 self->FadeOUtTrangle(a);
                         }});
    // This wait, not the slide, carries the sequence on, so a card without a cover still opens. It
    // ends at 2.3 s, shortly before the slide is due to finish at 2.5 s.
    tw.wait(&node(),
            TweenParams{.delay = 1.0f, .duration = 1.3f, .on_complete = guarded(this, [](BMove& c) {
                                                             c.NextSqueezeFade();
                                                         })});
}

void BMove::OnSqueezeStart() {
    if (iPos == 4)
        if (cards::CardTable* room = cards::CardTable::Find(scene()))
            room->VoicePlay(ui::sound::kVoiceSqueeze);
}

void BMove::FadeOUtTrangle(float fAlpha) {
    if (!objTriangle)
        return;
    if (auto* s = objTriangle->get<platform::Sprite>())
        s->set_alpha(std::min(fAlpha, 1.0f));
}

void BMove::NextSqueezeFade() {
    if (!is_squeezed_card())
        return;
    auto& tw = *context().tweener;
    const float x0 = cover_origin_x();
    const float w = cover_width();
    Ref<BMove> self(this);
    // Its completion moves the sequence on, so the tween runs even when there is no cover to fade.
    tw.value(&node(), 1, 0,
             TweenParams{.duration = 0.3f,
                         .ease = Ease::Linear,
                         .on_update =
                             [self](float a) {
                                 if (self)
                                     self->FadeOutUpdate(a);
                             },
                         .on_complete = guarded(this, [](BMove& c) { c.FadeOutComplete(); })});
    if (objUpCard)
        tw.move_axis(*objUpCard, platform::Axis::X, x0 + w, TweenParams{.duration = 0.3f});
}

void BMove::FadeOutUpdate(float fAlpha) {
    if (!objUpCard)
        return;
    if (auto* s = objUpCard->get<platform::Sprite>())
        s->set_alpha(fAlpha);
}

void BMove::FadeOutComplete() {
    // The face is open: nothing of the squeeze stays on it (the mark's own fade is cut short by
    // the cover's, which replaces it on the card).
    if (objTriangle)
        objTriangle->set_active(false);
    BRoomCardMove* seq = sequencer();
    // Card 2 hands over to card 4, and card 4 to the third-card decision. A third card turns
    // sideways first and reports afterwards.
    if (iPos == 2) {
        if (seq)
            seq->NextStepCardSqueeze4();
    } else if (iPos == 4) {
        if (seq)
            seq->NextStepCardSqueezeSide();
    } else if (iPos == 5 || iPos == 6) {
        context().tweener->rotate_to(
            node(), {0, 0, 90},
            TweenParams{.duration = 0.2f,
                        .on_complete = guarded(this, [](BMove& c) { c.IsResult(); })});
    }
}

void BMove::IsResult() {
    if (BRoomCardMove* seq = sequencer())
        seq->IsResult(iPos);
}

void BMove::CutMove(int iCutPos) {
    // The cut card waits unseen in the shoe until its round deals it.
    node().set_active(true);
    // Each delay is 0.3 s shorter than the one Move uses for that position, so the cut card starts
    // just ahead of the card it belongs to: 1.5 against 1.8 s for position 4.
    const float delay = iCutPos == 4 ? 1.5f : iCutPos == 2 ? 1.0f : iCutPos == 3 ? 0.3f : 0.0f;
    auto& tw = *context().tweener;
    tw.move_path(node(), "pointcut",
                 TweenParams{.delay = delay,
                             .duration = 0.5f,
                             .on_complete = guarded(this, [](BMove& c) { c.OnCutMove(); })});
    tw.rotate_to(node(), {0, 0, 0}, TweenParams{.delay = delay, .duration = 0.5f});
    tw.scale_to(node(), {1, 1, 1}, TweenParams{.duration = 0.5f});
}

void BMove::OnCutMove() {
    auto& tw = *context().tweener;
    tw.move_path(node(), "pointend", TweenParams{.delay = 0.5f, .duration = 0.5f});
    // With no delay of its own, the shrink fills the half second the card rests before it leaves
    // for pointend.
    tw.scale_to(node(), {0.5f, 0.5f, 0.5f}, TweenParams{.duration = 0.5f});
}

void BMove::MoveOut() {
    context().tweener->move_axis(node(), platform::Axis::X, 5000,
                                 TweenParams{.delay = 0.5f, .duration = 2.0f});
}

}  // namespace bac
