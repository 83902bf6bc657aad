#pragma once
// One driver for every motion of the scene: moves to a point, along a named path or on one
// axis; rotations to Euler angles; scaling; punch scale; value tweens that report each step;
// and pure waits. Each has a delay, a duration, an ease and start, update and completion
// callbacks.
//
// Time is handed out exactly: advance() runs every start and completion that falls inside the
// step at its own moment, in the order of due time and then creation, so stepping 0.1 s at a
// time and one big step end in the same state with the same callbacks at the same times
// (time() inside a callback is the event's own time). A tween created inside a callback counts
// from that moment and so gets the rest of the step.
//
// A move, rotation, scale or punch replaces, when it starts (after its delay), the running one
// of its kind on the same node; the replaced one stops where it is and never completes. Value
// tweens and waits never replace anything. Tweens of a destroyed node are dropped silently.
// Tweens keep running while their node is inactive.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Ease.h"
#include "platform/Math.h"
#include "platform/Tracked.h"

namespace bac::platform {

class Node;

enum class TweenKind { Move, Rotate, Scale, Punch, Value, Wait };
// Moves and paths work in the node's local space (its parent's coordinates) unless World.
enum class Space { Local, World };
enum class Axis { X = 0, Y = 1, Z = 2 };

struct TweenParams {
    float delay = 0;
    float duration = 1;
    Ease ease = Ease::Default;
    std::function<void()> on_start{};
    // Value tweens: the current value; other kinds: the eased share 0..1.
    std::function<void(float)> on_update{};
    std::function<void()> on_complete{};
    Space space = Space::Local;
    // Path moves start from where the node is, then pass through the path's points.
    bool move_to_path = true;
    // Path moves turn the node about z to face along the path.
    bool orient_to_path = false;
};

using TweenId = std::uint64_t;

class Tweener {
  public:
    Tweener();
    ~Tweener();
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    TweenId move_to(Node& node, Vec3 target, TweenParams params = {});
    TweenId move_axis(Node& node, Axis axis, float target, TweenParams params = {});
    // A path of the node's scene; an unknown name is logged and the tween only waits, so a
    // sequence built on its completion still goes on.
    TweenId move_path(Node& node, std::string_view path_name, TweenParams params = {});
    TweenId move_path(Node& node, std::vector<Vec3> points, TweenParams params = {});
    TweenId rotate_to(Node& node, Vec3 euler_degrees, TweenParams params = {});
    TweenId scale_to(Node& node, Vec3 target, TweenParams params = {});
    // Kicks the scale by amount and springs back to where it was; ease is not used.
    TweenId punch_scale(Node& node, Vec3 amount, TweenParams params = {});
    // node may be nullptr: the tween then belongs to nobody and is never dropped.
    TweenId value(Node* node, float from, float to, TweenParams params = {});
    TweenId wait(Node* node, TweenParams params = {});

    // Stops without completion.
    bool stop(TweenId id);
    void stop_all(Node& node);
    void stop_all();
    // Waiting for its delay or running.
    bool is_active(TweenId id) const;
    std::size_t active_count() const;
    std::size_t active_count(const Node& node) const;

    // Advances by dt seconds (the frame loop passes the frame time).
    void advance(double dt);
    // Seconds since this tweener started; inside a callback, the event's own time.
    double time() const { return now_; }

    struct Tween;

  private:
    TweenId add(std::unique_ptr<Tween> tween, Node* node, const TweenParams& params);
    bool node_gone(Tween& t) const;
    void start(Tween& t);
    void apply(Tween& t, double at, bool report);
    void complete(Tween& t);
    // Every running tween at time `at`; `report` runs their update callbacks.
    void sync(double at, bool report);

    std::vector<std::unique_ptr<Tween>> tweens_;
    double now_ = 0;
    TweenId last_id_ = 0;
    bool advancing_ = false;
};

}  // namespace bac::platform
