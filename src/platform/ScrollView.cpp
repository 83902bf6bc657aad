/*
 * Reports a scroll view's state and places a node's children on a grid. Negative column counts
 * become 0 after configuration, because the hook passes the field through its setter.
 */
#include "platform/ScrollView.h"

#include "platform/Node.h"

namespace bac::platform {

const FieldTable& ScrollView::field_table() {
    static const FieldTable table{
        field<&ScrollView::offset_>("offset"),
        field<&ScrollView::width_>("width").shown(),
        field<&ScrollView::height_>("height").shown(),
    };
    return table;
}

void ScrollView::describe(nlohmann::json& out) const {
    // Comes first so that the flat array below has the last word on "offset".
    Component::describe(out);
    // A scroll offset is flat: the renderer and the control channel read two numbers.
    out["offset"] = nlohmann::json::array({offset_.x, offset_.y});
}

// The cell number i advances only for children that are placed, so skipped ones leave no gap. With
// 3 columns, i = 4 gives column 1, row 1: x = cell_width_, y = -cell_height_. Each child keeps its
// z.
void TableLayout::reposition() {
    int i = 0;
    for (auto& ch : node().children()) {
        if (ch->is_destroyed() || (hide_inactive_ && !ch->active_self()))
            continue;
        const int col = columns_ > 0 ? i % columns_ : i;
        const int row = columns_ > 0 ? i / columns_ : 0;
        Vec3 p = ch->local_position();
        ch->set_local_position({col * cell_width_, -row * cell_height_, p.z});
        ++i;
    }
}

const FieldTable& TableLayout::field_table() {
    static const FieldTable table{
        field<&TableLayout::columns_>("columns").shown(),
        field<&TableLayout::cell_width_>("cell_width").shown(),
        field<&TableLayout::cell_height_>("cell_height").shown(),
        field<&TableLayout::hide_inactive_>("hide_inactive"),
    };
    return table;
}

bool TableLayout::on_configured(std::string&) {
    set_columns(columns_);
    return true;
}

}  // namespace bac::platform
