/*
 * Switches toggles and keeps at most one on per non-zero group when one is turned on through the
 * setter.
 */
#include "platform/Toggle.h"

#include "platform/Node.h"
#include "platform/Scene.h"

namespace bac::platform {

void Toggle::set_on(bool on) {
    if (on_ == on)
        return;
    on_ = on;
    if (on && group_ != 0 && !node().is_template()) {
        // Collected first, so that no listener runs while the scene is being visited.
        std::vector<Toggle*> others;
        scene().visit([&](Node& n) {
            for (auto* t : n.get_all<Toggle>())
                if (t != this && t->group_ == group_ && t->on_)
                    others.push_back(t);
        });
        // Switching off skips the group search, and the others' listeners run before this toggle's
        // own.
        for (auto* t : others)
            t->set_on(false);
    }
    on_change(on_);
}

void Toggle::on_click() {
    if (enabled_)
        set_on(!on_);
}

const FieldTable& Toggle::field_table() {
    static const FieldTable table{
        field<&Toggle::group_>("group").shown(),
        field<&Toggle::on_>("on").shown(),
        field<&Toggle::enabled_>("enabled").shown(),
    };
    return table;
}

}  // namespace bac::platform
