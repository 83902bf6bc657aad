#pragma once
// What every scoreboard view shares: a fixed table of cells, 6 rows of `columns`, made once from
// a cell template under the table layout and then only rewritten. Cell number r * columns + c,
// in creation order, shows row r, column c of the visible window (row by row from the top left).
// The lobby entry's mini road is built on the same base.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/ScrollView.h"
#include "roads/BItemHistoryOne.h"
#include "roads/RoadGrid.h"

namespace bac::roads {

class RoadView : public platform::Behaviour {
  public:
    static constexpr int kRows = 6;

    explicit RoadView(int columns) : m_iColumns(columns) {}

    platform::Ref<platform::TableLayout> gTable;
    platform::Ref<platform::Node> gTableTransform;
    platform::Ref<platform::Node> gridItemRoom;
    std::vector<platform::Ref<BItemHistoryOne>> m_ListHistoryObject;

    int columns() const { return m_iColumns; }
    int cell_count() const { return m_iColumns * kRows; }

    // Creates the cells "001"... once; later calls do nothing.
    void MakeItemCount();
    // Every cell to 0 (hidden).
    void ReSetItemHistory();

    void awake() override;
    void remap(const platform::CloneMap& map) override;
    // "table": the node with the TableLayout that parents the cells (default "gTable");
    // "template": name of the cell template (default "gridItemRoom").
    static const platform::FieldTable& field_table();

  protected:
    // Shows grid columns first ... first + columns - 1, each value plus `add`.
    template <int W, int H>
    void show_window(const RoadGrid<W, H>& grid, int first, int add) {
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < m_iColumns; ++c) {
                show_cell(r * m_iColumns + c, grid.at(first + c, r) + add);
            }
        }
    }
    // The road as it would be after an asked result, its window ending at its newest column, or
    // beginning at the asked cell when that lies further left (a streak that opens beside a long
    // tail); the asked cell shows its mark or, between blinks, is empty (`add` alone).
    template <int W, int H>
    void show_asked(const AskedCell<W, H>& asked, bool mark_shown, int add) {
        const int first = std::min(window_start(asked.rightmost, m_iColumns), asked.cell.x);
        show_window(asked.grid, first, add);
        const int c = asked.cell.x - first;
        if (!mark_shown && c >= 0 && c < m_iColumns && asked.cell.y >= 0 && asked.cell.y < kRows) {
            show_cell(asked.cell.y * m_iColumns + c, add);
        }
    }

  private:
    void resolve();
    void show_cell(int index, int value);

    int m_iColumns;
    std::string m_strTemplateName = "gridItemRoom";
};

}  // namespace bac::roads
