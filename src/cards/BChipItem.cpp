/*
 * Animates a single chip between two points, shrinking it from 1.2 to 0.7 as it lands and growing
 * it back as it leaves. Position and scale run as parallel 0.3 s tweens while the sprite gets a
 * scale punch; without a tweener the chip goes straight to its end state.
 */
#include "cards/BChipItem.h"

#include "platform/Context.h"
#include "platform/Tweener.h"

namespace bac {

using platform::Vec3;

const platform::FieldTable& BChipItem::field_table() {
    static const platform::FieldTable table{platform::field<&BChipItem::sprite>("sprite")};
    return table;
}

void BChipItem::awake() {
    // A chip template usually carries its sprite on its own node.
    if (!sprite)
        sprite = node().get_in_children<platform::Sprite>(true);
}

void BChipItem::punch() {
    platform::Tweener* tw = context().tweener;
    // A punch on the chip's own node would fight the landing scale, so only a sprite of its
    // own (the template's child) is punched.
    if (!tw || !sprite || &sprite->node() == &node())
        return;
    tw->punch_scale(sprite->node(), kPunch, {.duration = kPunchTime});
}

// Local positions are used unconverted, so the chip, objForm and objTo must sit in the same parent
// frame. Setting place and scale first gives both tweens their start values.
void BChipItem::MoveChip(const platform::Node& objForm, const platform::Node& objTo, float rx,
                         float ry) {
    punch();
    const Vec3 from = objForm.local_position();
    const Vec3 to = objTo.local_position();
    node().set_local_position(from);
    node().set_local_scale(kLiftScale);
    platform::Tweener* tw = context().tweener;
    if (!tw) {
        node().set_local_position({to.x + rx, to.y + ry, to.z});
        node().set_local_scale(kLandScale);
        return;
    }
    tw->move_to(node(), {to.x + rx, to.y + ry, to.z},
                {.duration = kFlightTime, .ease = platform::Ease::Linear});
    tw->scale_to(node(), kLandScale, {.duration = kFlightTime, .ease = platform::Ease::Linear});
}

// The start point is wherever the node already is, so BChipAniManager places its copy before
// calling this.
void BChipItem::RemoveChip(const platform::Node& objTo) {
    punch();
    node().set_local_scale(kLandScale);
    platform::Tweener* tw = context().tweener;
    if (!tw) {
        node().set_local_position(objTo.local_position());
        node().set_local_scale(kLiftScale);
        return;
    }
    tw->move_to(node(), objTo.local_position(),
                {.duration = kFlightTime, .ease = platform::Ease::Linear});
    tw->scale_to(node(), kLiftScale, {.duration = kFlightTime, .ease = platform::Ease::Linear});
}

}  // namespace bac
