#pragma once
// The fixed cell array shared by the road grids, and the turning rule that the big road and the
// derived-road display have in common.

#include <array>

namespace bac::roads {

// Cells indexed [column][row], row 0 at the top, 0 for an empty cell.
template <int W, int H>
struct RoadGrid {
    static constexpr int columns = W;
    static constexpr int rows = H;

    std::array<std::array<int, H>, W> cells{};

    std::array<int, H>& operator[](int x) { return cells[x]; }
    const std::array<int, H>& operator[](int x) const { return cells[x]; }

    static constexpr bool contains(int x, int y) { return x >= 0 && x < W && y >= 0 && y < H; }
    // Anything outside the grid reads as empty, so rules may look one cell past an edge.
    int at(int x, int y) const { return contains(x, y) ? cells[x][y] : 0; }
};

struct GridCell {
    int x = 0;
    int y = 0;
    bool operator==(const GridCell&) const = default;
};

// First column of a view `columns` wide whose last column is `rightmost`: a road that still fits
// is shown from its first column, a wider one so that its newest column is the last one seen.
constexpr int window_start(int rightmost, int columns) {
    if (columns <= 0 || rightmost < columns) {
        return 0;
    }
    return rightmost - columns + 1;
}

// What a road would show after one more result: its grid then (with `rightmost`, the column its
// window ends at), and the cell that result fills with the mark it gets there. The ask buttons
// show it; it is made by placing the assumed result with the road's own rules.
template <int W, int H>
struct AskedCell {
    RoadGrid<W, H> grid;
    int rightmost = 0;
    GridCell cell;
    int value = 0;
};

// The cursor of a streak on a grid that turns right: `head_x` is the streak's column, `add_y` the
// row of its last cell in that column, and while a tail runs (`over`) the tail's last cell.
struct StreakCursor {
    int& head_x;
    int& add_y;
    bool& over;
    int& over_x;
    int& over_y;
};

// Target of the next result of the running streak: along the tail once one runs; a new tail on
// the bottom row, or on the current row when the cell below is taken; otherwise one row down.
// The head column stays put while a tail runs, so the next streak opens right of the head.
template <int W, int H>
GridCell continue_streak(const RoadGrid<W, H>& grid, StreakCursor c) {
    if (c.over) {
        ++c.over_x;
        return {c.over_x, c.over_y};
    }
    if (c.add_y + 1 > H - 1 || grid.at(c.head_x, c.add_y + 1) != 0) {
        c.over = true;
        c.over_x = c.head_x + 1;
        c.over_y = c.add_y + 1 > H - 1 ? H - 1 : c.add_y;
        return {c.over_x, c.over_y};
    }
    ++c.add_y;
    return {c.head_x, c.add_y};
}

}  // namespace bac::roads
