/*
 * Runs the betting countdown: StartCountDown sets the clocks and the spinner going, late_update
 * changes the number, and the room is told when time is up. Two clocks are at work: wall time
 * decides the end, while summed frame time decides which number is shown. Tweens drive the spinner
 * and the flash apart from that.
 */
#include "table/BCountDown.h"

#include <fmt/format.h>
#include <cmath>
#include "platform/Context.h"
#include "platform/Node.h"
#include "table/BRoom.h"

namespace bac {

using platform::TweenParams;

void BCountDown::awake() {}

const platform::FieldTable& BCountDown::field_table() {
    static const platform::FieldTable table{
        BAC_FIELDS(BCountDown, goldLabel, spriteBakcSpin, spriteEffect),
    };
    return table;
}

void BCountDown::StartCountDown(float fRemainTime) {
    if (spriteEffect)
        spriteEffect->node().set_active(false);
    if (BRoom* room = BRoom::Find(scene()))
        room->VoicePlay(ui::sound::kVoiceBetStart);
    // The server's time is a 16-bit count of milliseconds, so R is small and finite; a value
    // outside that (a caller's fault) still gives a countdown that ends at once.
    const float r = std::isfinite(fRemainTime) ? std::clamp(fRemainTime, 0.0f, 86400.0f) : 0.0f;
    // The fraction is dropped, so 9.7 seconds count as 9.
    const int whole = static_cast<int>(r);
    iBeforeTime = whole;
    const std::int64_t now = context().clock->wall_seconds();
    m_EventEndTime = now + whole;
    m_EventStartTime = now;
    // The count runs upward toward 15: with 10 seconds left it starts at 5, and the first frame
    // rounds it up to 6, which shows 15 - 6 = 9.
    iOneSec = static_cast<float>(15 - whole);
    fBeforeTime = 0;
    running_ = true;
    EndBackSpin();
}

void BCountDown::late_update() {
    if (!running_)
        return;
    const platform::Clock& clock = *context().clock;
    if (clock.wall_seconds() >= m_EventEndTime) {
        // Cleared before the room is told, so a countdown started from within that call keeps
        // running.
        running_ = false;
        EndCountdown();
        return;
    }
    iOneSec += clock.smooth_delta_time();
    const float c = std::ceil(iOneSec);
    // Rounding up changes the value once per second, so the label and the tick are not repeated
    // each frame.
    if (c != fBeforeTime) {
        fBeforeTime = c;
        Counter(15 - static_cast<int>(c));
    }
}

void BCountDown::Counter(int moneyNum) {
    if (goldLabel)
        goldLabel->set_text(fmt::format("{}", moneyNum));
    // The tick and flash belong to the last numbers only: going from 6 to 5 sets them off, and a
    // repeated 5 does not.
    if (moneyNum != iBeforeTime && moneyNum <= 5) {
        if (BRoom* room = BRoom::Find(scene()))
            room->EffectPlay(ui::sound::kEffectCountdownTick);
        EffectImg();
    }
    iBeforeTime = moneyNum;
}

// Puts scale and alpha back to their start before each flash, since the previous one left the
// sprite enlarged and faded. Growth takes half a second, the fade a full one.
void BCountDown::EffectImg() {
    if (!spriteEffect)
        return;
    platform::Node& n = spriteEffect->node();
    n.set_active(true);
    n.set_local_scale({1, 1, 1});
    spriteEffect->set_alpha(1);
    auto& tw = *context().tweener;
    tw.scale_to(n, {1.5f, 1.5f, 1.5f}, TweenParams{.duration = 0.5f});
    // The fade callback holds its own Ref because the sprite may be gone before the second is
    // over.
    platform::Ref<platform::Sprite> flash(spriteEffect.get());
    tw.value(&n, 1, 0, TweenParams{.duration = 1.0f, .on_update = [flash](float a) {
                                       if (flash)
                                           flash->set_alpha(a);
                                   }});
}

void BCountDown::EffImgAlpha(float alpha) {
    if (spriteEffect)
        spriteEffect->set_alpha(alpha);
}

void BCountDown::BackSpin1(float fAngle) {
    if (spriteBakcSpin)
        spriteBakcSpin->node().set_local_rotation({0, 0, fAngle});
}

// The spinner is two half turns that start each other. A restart of the countdown stops the
// running half first, so that two chains never fight over the sprite.
void BCountDown::EndBackSpin() {
    SpinHalf(0, -180, &BCountDown::EndBackSpin1);
}

// Starts at 180 where the first half ended at -180. Both are the same angle, so the sprite does
// not jump, and a full turn takes one second.
void BCountDown::EndBackSpin1() {
    SpinHalf(180, 0, &BCountDown::EndBackSpin);
}

// Keeps the handle of the running half in spin_, so that a later call can stop it. The completion
// callback calls next, which starts the other half through this same method.
void BCountDown::SpinHalf(float from, float to, void (BCountDown::*next)()) {
    auto& tw = *context().tweener;
    tw.stop(spin_);
    platform::Ref<BCountDown> self(this);
    spin_ = tw.value(&node(), from, to,
                     TweenParams{.duration = 0.5f,
                                 .on_update =
                                     [self](float a) {
                                         if (self)
                                             self->BackSpin1(a);
                                     },
                                 .on_complete =
                                     [self, next] {
                                         if (self)
                                             (self.get()->*next)();
                                     }});
}

void BCountDown::EndCountdown() {
    if (BRoom* room = BRoom::Find(scene()))
        room->EndBetTime();
}

}  // namespace bac
