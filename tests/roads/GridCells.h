#pragma once
// A grid as the list of its non-empty cells, column by column, so a test can state a whole grid
// (and thereby that every other cell is empty) in one line.

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "roads/RoadGrid.h"

namespace bac::test {

struct Cell {
    int x;
    int y;
    int v;
    bool operator==(const Cell&) const = default;
};

inline void PrintTo(const Cell& c, std::ostream* os) {
    *os << "(" << c.x << "," << c.y << ")=" << c.v;
}

template <int W, int H>
std::vector<Cell> filled(const roads::RoadGrid<W, H>& grid) {
    std::vector<Cell> out;
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            if (grid[x][y] != 0) {
                out.push_back({x, y, grid[x][y]});
            }
        }
    }
    return out;
}

// "9|9|1|" from a list of codes.
template <typename Codes>
std::string text_of(const Codes& codes) {
    std::ostringstream s;
    for (int c : codes) {
        s << c << '|';
    }
    return s.str();
}

}  // namespace bac::test
