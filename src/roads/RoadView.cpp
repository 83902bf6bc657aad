/*
 * Builds the fixed pool of cells behind a scoreboard view and rewrites their values on demand. The
 * table and template references are resolved on waking and again just before the cells are made.
 * Creation order fixes which list index means which grid position, and after creation show_cell is
 * the one write path, for the reset here and for the window templates in the header.
 */
#include "roads/RoadView.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "platform/Scene.h"

namespace bac::roads {

void RoadView::resolve() {
    resolve_references();
    if (!gTable && gTableTransform) {
        gTable = gTableTransform->get<platform::TableLayout>();
    }
    if (!gridItemRoom) {
        gridItemRoom = scene().find_template(m_strTemplateName);
    }
}

void RoadView::awake() {
    resolve();
}

void RoadView::MakeItemCount() {
    if (!m_ListHistoryObject.empty()) {
        return;
    }
    resolve();
    // Returning with the list still empty lets a later call try again once the table and the
    // template can be found.
    if (!gTableTransform || !gridItemRoom) {
        spdlog::warn("{}: no cell table '{}' or cell template '{}'", node().path(),
                     field_path("table"), m_strTemplateName);
        return;
    }
    m_ListHistoryObject.reserve(static_cast<std::size_t>(cell_count()));
    // Names count from 1 but list indexes from 0: with 10 columns, row 2, column 3 is index 23 and
    // the cell named "024".
    for (int i = 1; i <= cell_count(); ++i) {
        platform::Node& cell = scene().instantiate(*gridItemRoom, gTableTransform.get());
        cell.set_name(fmt::format("{:03}", i));
        cell.set_local_scale({1, 1, 1});
        cell.set_active(true);
        auto* item = cell.get<BItemHistoryOne>();
        if (!item) {
            item = &cell.add<BItemHistoryOne>();
        }
        item->SetHistory(0);
        m_ListHistoryObject.emplace_back(item);
    }
    if (gTable) {
        gTable->set_columns(m_iColumns);
        gTable->reposition();
    }
}

void RoadView::ReSetItemHistory() {
    for (int i = 0; i < cell_count(); ++i) {
        show_cell(i, 0);
    }
}

void RoadView::show_cell(int index, int value) {
    // Until the cells are made the list is empty, so every write ends here without effect.
    if (index < 0 || static_cast<std::size_t>(index) >= m_ListHistoryObject.size()) {
        return;
    }
    if (BItemHistoryOne* item = m_ListHistoryObject[static_cast<std::size_t>(index)].get()) {
        item->SetHistory(value);
    }
}

void RoadView::remap(const platform::CloneMap& map) {
    Component::remap(map);
    map.remap(gTable);
    map.remap(gridItemRoom);
    for (auto& cell : m_ListHistoryObject) {
        map.remap(cell);
    }
}

const platform::FieldTable& RoadView::field_table() {
    using platform::field;
    static const platform::FieldTable table{
        field<&RoadView::gTableTransform>("table").path("gTable"),
        field<&RoadView::m_strTemplateName>("template"),
    };
    return table;
}

}  // namespace bac::roads
