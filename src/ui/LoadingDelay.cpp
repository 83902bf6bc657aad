/*
 * Runs a row of waiting dots from a frame clock and short tweens. Enabling the node resets the
 * dots and starts the clock; update then steps count through the row, and each step goes through
 * Animation, ActiveLoadingAni, fade and OnFinishShow, which fades the dot out again. The ids of
 * the tweens are kept in tweens_, so that disabling the node can stop whatever is still pending.
 */
#include "ui/LoadingDelay.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "platform/Context.h"
#include "platform/Node.h"
#include "platform/Sprite.h"

namespace bac::ui {

using platform::Ref;
using platform::Sprite;

const platform::FieldTable& LoadingDelay::field_table() {
    using platform::field;
    static const platform::FieldTable table{
        BAC_FIELDS(LoadingDelay, objLoading, MinTime, MaxTime, view, Relay),
    };
    return table;
}

bool LoadingDelay::on_configured(std::string& error) {
    // The negated comparison also catches NaN; 0 is allowed.
    for (float t : {MinTime, MaxTime})
        if (!(t >= 0) || !std::isfinite(t)) {
            error = "MinTime and MaxTime must be seconds, 0 or more";
            return false;
        }
    return true;
}

// An index past the end gives nullptr, and so does a negative int cast to size_t, which becomes a
// huge value. Callers rely on this for the step after the last dot.
Sprite* LoadingDelay::dot(std::size_t i) const {
    return i < dots_.size() ? dots_[i].get() : nullptr;
}

void LoadingDelay::find_dots() {
    dots_.clear();
    for (const std::string& path : objLoading) {
        platform::Node* n = resolve(path);
        Sprite* s = n ? n->get<Sprite>() : nullptr;
        if (!s) {
            spdlog::warn("{}: no dot with a sprite at '{}'", node().path(), path);
            // A skipped path closes the gap: if the second of three is missing, index 1 is the
            // third path's dot.
            continue;
        }
        dots_.emplace_back(s);
    }
}

void LoadingDelay::reset_dots() {
    for (const auto& d : dots_)
        if (Sprite* s = d.get()) {
            s->node().set_active(true);
            // Alpha must be exactly 0 here, because ActiveLoadingAni lights only a dot that is
            // fully transparent.
            s->set_alpha(0);
        }
}

void LoadingDelay::awake() {
    // A copy made from a template starts with the original's bookkeeping: none of it is ours.
    tweens_.clear();
    find_dots();
    // Init without showing this node: an indicator the scene keeps hidden stays hidden.
    start_ = false;
    count = -1;
    DelayTime = MaxTime;
    reset_dots();
}

// Leaves the clock stopped. on_enable sets start_ after this call, so calling Init alone on a
// running indicator halts it until the node is enabled again.
void LoadingDelay::Init() {
    if (view)
        node().set_active(true);
    start_ = false;
    count = -1;
    DelayTime = MaxTime;
    reset_dots();
}

void LoadingDelay::on_enable() {
    // Must come before the reset, or a fade left over from the last showing could make a cleared
    // dot visible again.
    stop_tweens();
    Init();
    fTime = 0;
    start_ = true;
}

void LoadingDelay::on_disable() {
    start_ = false;
    stop_tweens();
}

void LoadingDelay::stop_tweens() {
    if (platform::Tweener* tw = context().tweener)
        for (platform::TweenId id : tweens_)
            tw->stop(id);
    tweens_.clear();
}

void LoadingDelay::update(float dt) {
    if (!start_)
        return;
    fTime += dt;
    if (fTime <= DelayTime)
        return;
    fTime = 0;
    Animation(count);
    // The cast matters: compared as unsigned, -1 would exceed any size and end the pass at once.
    // With three dots count runs -1, 0, 1, 2, 3; the first and last values light nothing. At the
    // default times the steps fall at about 1.0, 1.3, 1.6, 1.9 and 2.2 s, then the long pause
    // returns.
    if (count < static_cast<int>(dots_.size())) {
        ++count;
        DelayTime = MinTime;
    } else {
        count = -1;
        DelayTime = MaxTime;
    }
}

void LoadingDelay::Animation(int nIndex) {
    platform::Tweener* tw = context().tweener;
    if (!tw)
        return;
    // Finished tweens leave their ids behind; an id that ran out is harmless to stop.
    std::erase_if(tweens_, [tw](platform::TweenId id) { return !tw->is_active(id); });
    Ref<LoadingDelay> self(this);
    tweens_.push_back(tw->wait(&node(), {.duration = MinTime, .on_complete = [self, nIndex] {
                                             if (self)
                                                 self->ActiveLoadingAni(nIndex);
                                         }}));
}

// Changes one dot's alpha over time; a missing dot is ignored. then_finish is true for the fade
// in, whose end leads to OnFinishShow, and false for the fade out, which ends the chain.
void LoadingDelay::fade(int nIndex, float from, float to, float delay, float duration,
                        bool then_finish) {
    platform::Tweener* tw = context().tweener;
    Sprite* s = dot(static_cast<std::size_t>(nIndex));
    if (!tw || !s)
        return;
    Ref<Sprite> target(s);
    Ref<LoadingDelay> self(this);
    tweens_.push_back(tw->value(&s->node(), from, to,
                                {.delay = delay,
                                 .duration = duration,
                                 .ease = platform::Ease::Linear,
                                 .on_start =
                                     [target, from] {
                                         if (target)
                                             target->set_alpha(from);
                                     },
                                 .on_update =
                                     [target](float a) {
                                         if (target)
                                             target->set_alpha(a);
                                     },
                                 .on_complete =
                                     [self, nIndex, then_finish] {
                                         if (self && then_finish)
                                             self->OnFinishShow(nIndex);
                                     }}));
}

void LoadingDelay::ActiveLoadingAni(int nIndex) {
    if (nIndex < 0)
        return;
    Sprite* s = dot(static_cast<std::size_t>(nIndex));
    if (!s || s->alpha() != 0)
        return;
    fade(nIndex, 0, 1, 0, kShow, true);
}

void LoadingDelay::OnFinishShow(int nIndex) {
    Sprite* s = dot(static_cast<std::size_t>(nIndex));
    if (!s || !(s->alpha() > 0))
        return;
    // The size cannot be 0 here, since a dot was found above. Four dots give a hold of 0.25 s.
    const float delay = Relay ? 1.0f / static_cast<float>(dots_.size()) : 0.0f;
    fade(nIndex, 1, 0, delay, kHide, false);
}

}  // namespace bac::ui
