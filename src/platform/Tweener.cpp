/*
 * Runs tweens through time as a series of exact events. Each creator builds a Tween with its kind
 * and target, and add() fills in timing and callbacks and queues it; the node is not moved until
 * advance() runs. advance() repeatedly picks the earliest start or completion inside the step,
 * brings running tweens to that moment with sync(), then calls start() or complete(). Both sync()
 * and complete() write values through apply(). Callbacks may add or stop tweens meanwhile, so
 * stopping only sets a dead flag, and entries leave the list at the end of advance().
 */
#include "platform/Tweener.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "platform/Node.h"
#include "platform/Scene.h"

namespace bac::platform {

enum class MoveMode { To, Axis, Path };

struct Tweener::Tween {
    TweenId id = 0;
    TweenKind kind = TweenKind::Wait;
    Ref<Node> node;
    // Compared for identity only, so a tween can still be matched to its node when the Ref already
    // reads as empty.
    Node* node_raw = nullptr;
    // Tells a tween made without a node from one whose node was destroyed; the Ref reads as empty
    // in both cases.
    bool has_node = false;
    double start_at = 0;
    double duration = 0;
    Ease ease = Ease::Default;
    bool started = false;
    bool dead = false;
    std::function<void()> on_start;
    std::function<void(float)> on_update;
    std::function<void()> on_complete;
    // Targets.
    MoveMode mode = MoveMode::To;
    Space space = Space::Local;
    Axis axis = Axis::X;
    bool move_to_path = true;
    bool orient_to_path = false;
    // For node motions, from is read in start() rather than at creation, so a delayed tween begins
    // wherever the node is by then.
    Vec3 from{}, to{};
    std::vector<Vec3> path;
    float value_from = 0, value_to = 0;

    // The time of the next event: the start, then the completion. Created at 2 s with delay 0.5
    // and duration 1, it gives 2.5 and, once started, 3.5.
    double due() const { return started ? start_at + duration : start_at; }
};

namespace {

// A tween of a kind toward a target (a move's mode is To unless set).
std::unique_ptr<Tweener::Tween> aimed(TweenKind kind, Vec3 target = {}) {
    auto t = std::make_unique<Tweener::Tween>();
    t->kind = kind;
    t->to = target;
    return t;
}

// Negative, NaN and infinite times all become 0, so an infinite duration ends at once.
float sane(float v) {
    return std::isfinite(v) && v > 0 ? v : 0.0f;
}

// Signed turn in degrees, within -180 to 180. From 350 to 10, fmod gives -340 and adding 360 gives
// 20, so the node turns forward through 360 instead of back.
float shortest_delta(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    if (d < -180.0f)
        d += 360.0f;
    return d;
}

// Gives each segment an equal share of t, whatever its length. With 4 points and t = 0.5, u is
// 1.5, so the result lies halfway between pts[1] and pts[2]. The end points stand in for the
// missing neighbours of the first and last segments.
Vec3 catmull_rom(const std::vector<Vec3>& pts, float t) {
    const int n = static_cast<int>(pts.size()) - 1;  // segments
    if (n <= 0)
        return pts.empty() ? Vec3{} : pts.front();
    if (t >= 1)
        return pts.back();
    const float u = std::max(0.0f, t) * static_cast<float>(n);
    // Rounding can lift u to n when t is just below 1; the limit keeps pts[i + 1] inside the list.
    const int i = std::min(static_cast<int>(u), n - 1);
    const float s = u - static_cast<float>(i);
    const Vec3 p0 = pts[std::max(i - 1, 0)], p1 = pts[i], p2 = pts[i + 1];
    const Vec3 p3 = pts[std::min(i + 2, n)];
    auto f = [&](int k) {
        return 0.5f * ((2 * p1[k]) + (-p0[k] + p2[k]) * s +
                       (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * s * s +
                       (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * s * s * s);
    };
    return {f(0), f(1), f(2)};
}

// A damped spring: 0 at both ends, a kick early on.
float punch(float t) {
    constexpr float kPi = 3.14159265358979323846f;
    if (t <= 0 || t >= 1)
        return 0;
    constexpr float period = 0.3f;
    // Swings both ways while fading: about 0.59 at t = 0.075, 0 at 0.15 and about -0.21 at 0.225.
    return std::pow(2.0f, -10 * t) * std::sin(t * (2 * kPi) / period);
}

bool replaces_its_kind(TweenKind k) {
    return k == TweenKind::Move || k == TweenKind::Rotate || k == TweenKind::Scale ||
           k == TweenKind::Punch;
}

}  // namespace

// Defined here, where Tween is complete, because destroying the list's unique_ptrs needs the full
// type.
Tweener::Tweener() = default;
Tweener::~Tweener() = default;

// Takes ownership of the tween and overwrites its shared settings from the params, leaving kind,
// target, mode and path as the creator set them. Ids start at 1 and grow, which lets advance() use
// them as creation order.
TweenId Tweener::add(std::unique_ptr<Tween> t, Node* node, const TweenParams& p) {
    t->id = ++last_id_;
    t->has_node = node != nullptr;
    t->node = Ref<Node>(node);
    t->node_raw = node;
    // Inside a callback now_ is the event's time, so chained tweens follow on without a gap.
    t->start_at = now_ + sane(p.delay);
    t->duration = sane(p.duration);
    t->ease = p.ease;
    t->on_start = p.on_start;
    t->on_update = p.on_update;
    t->on_complete = p.on_complete;
    t->space = p.space;
    t->move_to_path = p.move_to_path;
    t->orient_to_path = p.orient_to_path;
    const TweenId id = t->id;
    if (node && node->is_destroyed())
        return id;  // dropped at once, like its node
    tweens_.push_back(std::move(t));
    return id;
}

TweenId Tweener::move_to(Node& node, Vec3 target, TweenParams params) {
    return add(aimed(TweenKind::Move, target), &node, params);
}

TweenId Tweener::move_axis(Node& node, Axis axis, float target, TweenParams params) {
    auto t = aimed(TweenKind::Move);
    t->mode = MoveMode::Axis;
    t->axis = axis;
    t->value_to = target;
    return add(std::move(t), &node, params);
}

TweenId Tweener::move_path(Node& node, std::string_view path_name, TweenParams params) {
    const auto* points = node.scene().path(path_name);
    if (!points) {
        spdlog::warn("Tween path '{}' is not in the scene", path_name);
        return add(aimed(TweenKind::Wait), &node, params);
    }
    return move_path(node, *points, std::move(params));
}

TweenId Tweener::move_path(Node& node, std::vector<Vec3> points, TweenParams params) {
    auto t = aimed(TweenKind::Move);
    t->mode = MoveMode::Path;
    t->path = std::move(points);
    return add(std::move(t), &node, params);
}

TweenId Tweener::rotate_to(Node& node, Vec3 euler, TweenParams params) {
    return add(aimed(TweenKind::Rotate, euler), &node, params);
}

TweenId Tweener::scale_to(Node& node, Vec3 target, TweenParams params) {
    return add(aimed(TweenKind::Scale, target), &node, params);
}

TweenId Tweener::punch_scale(Node& node, Vec3 amount, TweenParams params) {
    return add(aimed(TweenKind::Punch, amount), &node, params);
}

TweenId Tweener::value(Node* node, float from, float to, TweenParams params) {
    auto t = aimed(TweenKind::Value);
    t->value_from = from;
    t->value_to = to;
    return add(std::move(t), node, params);
}

TweenId Tweener::wait(Node* node, TweenParams params) {
    return add(aimed(TweenKind::Wait), node, params);
}

// Returns true only for the call that stops the tween; an unknown or already finished id gives
// false. The entry stays in the list because advance() may be walking it.
bool Tweener::stop(TweenId id) {
    for (auto& t : tweens_) {
        if (t->id == id && !t->dead) {
            t->dead = true;
            return true;
        }
    }
    return false;
}

void Tweener::stop_all(Node& node) {
    for (auto& t : tweens_)
        if (t->node_raw == &node)
            t->dead = true;
}

void Tweener::stop_all() {
    for (auto& t : tweens_)
        t->dead = true;
}

// Checks the node as well, since a destroyed node's tween is not marked dead until advance() or
// sync() next meets it.
bool Tweener::is_active(TweenId id) const {
    for (auto& t : tweens_)
        if (t->id == id)
            return !t->dead && !node_gone(*t);
    return false;
}

std::size_t Tweener::active_count() const {
    return static_cast<std::size_t>(std::count_if(
        tweens_.begin(), tweens_.end(), [&](auto& t) { return !t->dead && !node_gone(*t); }));
}

std::size_t Tweener::active_count(const Node& node) const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [&](auto& t) {
        return !t->dead && t->node_raw == &node && !node_gone(*t);
    }));
}

bool Tweener::node_gone(Tween& t) const {
    return t.has_node && !t.node.get();
}

namespace {

Vec3 position_of(const Node& n, Space s) {
    return s == Space::World ? n.world_position() : n.local_position();
}

void set_position(Node& n, Space s, Vec3 p) {
    if (s == Space::World) {
        n.set_world_position(p);
    } else {
        n.set_local_position(p);
    }
}

}  // namespace

// Captures the starting value, then ends the rival tween, then runs on_start, so the callback
// already sees the replacement done.
void Tweener::start(Tween& t) {
    t.started = true;
    if (Node* n = t.node.get()) {
        switch (t.kind) {
            case TweenKind::Move:
                t.from = position_of(*n, t.space);
                if (t.mode == MoveMode::Axis)
                    t.value_from = t.from[static_cast<int>(t.axis)];
                // The current position becomes the first point, so the curve leads from the node
                // into the given path.
                if (t.mode == MoveMode::Path && t.move_to_path)
                    t.path.insert(t.path.begin(), t.from);
                break;
            case TweenKind::Rotate:
                t.from = n->local_rotation();
                break;
            case TweenKind::Scale:
            case TweenKind::Punch:
                t.from = n->local_scale();
                break;
            default:
                break;
        }
        // Only the kind is compared, not the mode: a move along Y also ends a running move along X
        // on the same node. Tweens still in their delay are left alone.
        if (replaces_its_kind(t.kind)) {
            for (auto& o : tweens_)
                if (o.get() != &t && !o->dead && o->started && o->node_raw == t.node_raw &&
                    o->kind == t.kind)
                    o->dead = true;
        }
    }
    if (t.on_start)
        t.on_start();
}

// Writes the tween's value for time `at`, computed from the start values rather than from the
// previous step, so step size adds no drift. A zero duration counts as finished.
void Tweener::apply(Tween& t, double at, bool report) {
    const float share =
        t.duration > 0 ? static_cast<float>(std::clamp((at - t.start_at) / t.duration, 0.0, 1.0))
                       : 1.0f;
    const float e = apply_ease(t.ease, share);
    Node* n = t.node.get();
    float reported = e;
    switch (t.kind) {
        case TweenKind::Move:
            if (!n)
                break;
            if (t.mode == MoveMode::To) {
                // The target is set exactly at the end, so the result does not depend on rounding
                // or on the ease's last value.
                set_position(*n, t.space, share >= 1 ? t.to : lerp(t.from, t.to, e));
            } else if (t.mode == MoveMode::Axis) {
                // Reads the position afresh so that the other two coordinates keep whatever other
                // code gave them.
                Vec3 p = position_of(*n, t.space);
                p[static_cast<int>(t.axis)] =
                    share >= 1 ? t.value_to : t.value_from + (t.value_to - t.value_from) * e;
                set_position(*n, t.space, p);
            } else if (!t.path.empty()) {
                const Vec3 p = catmull_rom(t.path, e);
                if (t.orient_to_path) {
                    // Looks slightly ahead on the curve for the direction; a direction of (0, 1)
                    // gives 90 degrees. At the end both points coincide, and the check below keeps
                    // the last rotation.
                    const Vec3 ahead = catmull_rom(t.path, std::min(1.0f, e + 0.01f));
                    const Vec3 d = ahead - p;
                    if (d.x != 0 || d.y != 0) {
                        Vec3 r = n->local_rotation();
                        r.z = std::atan2(d.y, d.x) * 180.0f / 3.14159265358979323846f;
                        n->set_local_rotation(r);
                    }
                }
                set_position(*n, t.space, p);
            }
            break;
        case TweenKind::Rotate:
            if (!n)
                break;
            // Ends on the given angles themselves: a turn from 350 to 10 passes through 360 but
            // finishes at 10, not 370.
            if (share >= 1) {
                n->set_local_rotation(t.to);
            } else {
                Vec3 r;
                for (int k = 0; k < 3; ++k)
                    r[k] = t.from[k] + shortest_delta(t.from[k], t.to[k]) * e;
                n->set_local_rotation(r);
            }
            break;
        case TweenKind::Scale:
            if (n)
                n->set_local_scale(share >= 1 ? t.to : lerp(t.from, t.to, e));
            break;
        case TweenKind::Punch:
            // Uses the plain share, and as punch() is 0 at the end, the last step restores the
            // starting scale.
            if (n)
                n->set_local_scale(t.from + t.to * punch(share));
            break;
        case TweenKind::Value:
            reported = share >= 1 ? t.value_to : t.value_from + (t.value_to - t.value_from) * e;
            break;
        case TweenKind::Wait:
            break;
    }
    if (report && t.on_update)
        t.on_update(reported);
}

// Applies the final value before on_complete, so the callback finds the node at its target. The
// tween is already dead by then and no longer counts as active.
void Tweener::complete(Tween& t) {
    apply(t, t.start_at + t.duration, t.kind != TweenKind::Wait);
    t.dead = true;
    if (t.on_complete)
        t.on_complete();
}

void Tweener::sync(double at, bool report) {
    // Walks by index because an update callback may add tweens, which can reallocate the vector;
    // the Tween objects themselves stay put.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = *tweens_[i];
        if (t.dead || !t.started)
            continue;
        if (node_gone(t)) {
            t.dead = true;
            continue;
        }
        apply(t, at, report);
    }
}

void Tweener::advance(double dt) {
    if (advancing_) {
        spdlog::warn("Tweener::advance called from a tween callback; ignored");
        return;
    }
    advancing_ = true;
    // Bad or negative steps count as 0, yet events due right now still run.
    if (!(dt > 0) || !std::isfinite(dt))
        dt = 0;
    const double target = now_ + dt;
    // Searches again after each event, since its callbacks may add, stop or orphan tweens. In a
    // step from 1.0 to 1.5, a completion at 1.2 that adds a 0.1 s wait sees that wait complete at
    // 1.3 in the same step.
    for (;;) {
        Tween* next = nullptr;
        for (std::size_t i = 0; i < tweens_.size(); ++i) {
            Tween& t = *tweens_[i];
            if (t.dead)
                continue;
            if (node_gone(t)) {
                t.dead = true;
                continue;
            }
            const double due = t.due();
            if (due > target)
                continue;
            if (!next || due < next->due() || (due == next->due() && t.id < next->id))
                next = &t;
        }
        if (!next)
            break;
        const double at = std::max(now_, next->due());
        // Brings the others up to the event's time first, so start() reads current values and
        // callbacks see a consistent scene. Update callbacks are held back here.
        if (at > now_)
            sync(at, false);
        now_ = at;
        if (!next->started) {
            start(*next);
        } else {
            complete(*next);
        }
    }
    now_ = target;
    // Reports once per step for each tween still running, however many events the step held.
    sync(now_, true);
    std::erase_if(tweens_, [](auto& t) { return t->dead; });
    advancing_ = false;
}

}  // namespace bac::platform
