/*
 * Feeds result codes one at a time into the big road, the bead plate, the one-streak-per-column
 * model and the derived roads' display grid, then compares each grid with an expected cell list.
 * Codes 1 to 4 count for Player, 5 to 8 for a tie and 9 to 12 for Banker. A test normally calls
 * Init, then the matching add method per code, then reads the public fields, since placement
 * depends on what earlier calls left in the object. Results that do not fit are checked from two
 * sides: the grid keeps its cells and the captured log gains a line.
 */
#include "roads/BResultHistory.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "GridCells.h"
#include "roads/BChanaHistory.h"
#include "roads/BShowChanaHistory.h"
#include "support/LogCapture.h"

namespace bac {
namespace {

using test::Cell;
using test::filled;

std::vector<int> repeat(int code, int n) {
    // The parentheses matter: with braces this would be a two-element list holding n and code.
    return std::vector<int>(n, code);
}

std::vector<int> concat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Eight of one result then seven of the other: the first streak turns right at the bottom, the
// second one row higher, where the first one's tail takes the cell below. The big road and the
// derived roads' grid lay it out alike.
std::vector<int> turning_marks() {
    return concat({repeat(9, 8), repeat(1, 7)});
}
std::vector<Cell> turning_cells() {
    // Cells are {column, row, value}. The 9s fill column 0 and go on to (1,5) and (2,5); the 1s
    // fill rows 0 to 4 of column 1, then turn to (2,4) and (3,4). The list must stay sorted by
    // column, then row, because filled() returns that order and the vectors are compared element
    // by element.
    return {{0, 0, 9}, {0, 1, 9}, {0, 2, 9}, {0, 3, 9}, {0, 4, 9}, {0, 5, 9}, {1, 0, 1}, {1, 1, 1},
            {1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 9}, {2, 4, 1}, {2, 5, 9}, {3, 4, 1}};
}

struct BigRoadCase {
    std::string name;
    std::vector<int> codes;
    std::vector<Cell> cells;
    // Index of the rightmost column used, tails included; 0 stands both for an empty grid and for
    // one column.
    int max_x;
    // The last code that was not a tie, pair variant kept (3 stays 3), or 0 when there was none.
    int before_win_type;
};

TEST(BigRoad, PlacesStreaksTiesAndTails) {
    // A tie takes the next cell of the running streak without ending it. A new streak opens beside
    // the previous streak's head column, not beyond its tail: in the second case the 9s head
    // column 1 and run to (5,5), yet the next 1 goes to (2,0). In the last case the three 1s start
    // at (5,0), find (5,1) taken and turn to (6,0) and (7,0); the closing 9 then replaces the one
    // at (6,0).
    const std::vector<BigRoadCase> cases = {
        {"empty", {}, {}, 0, 0},
        {"tie inside a streak and a tail along the bottom",
         {5, 1, 1, 9, 5, 9, 9, 9, 9, 9, 9, 9, 9, 1, 9},
         {{0, 0, 5},
          {0, 1, 1},
          {0, 2, 1},
          {1, 0, 9},
          {1, 1, 5},
          {1, 2, 9},
          {1, 3, 9},
          {1, 4, 9},
          {1, 5, 9},
          {2, 0, 1},
          {2, 5, 9},
          {3, 0, 9},
          {3, 5, 9},
          {4, 5, 9},
          {5, 5, 9}},
         5,
         9},
        {"a streak turns early when the cell below is taken", turning_marks(), turning_cells(), 3,
         1},
        {"ties run along the tail",
         concat({repeat(1, 6), {5, 5, 1}}),
         {{0, 0, 1},
          {0, 1, 1},
          {0, 2, 1},
          {0, 3, 1},
          {0, 4, 1},
          {0, 5, 1},
          {1, 5, 5},
          {2, 5, 5},
          {3, 5, 1}},
         3,
         1},
        {"leading ties stack and the first streak continues below them",
         {5, 6, 10, 12, 3},
         {{0, 0, 5}, {0, 1, 6}, {0, 2, 10}, {0, 3, 12}, {1, 0, 3}},
         1,
         3},
        {"only ties", {5, 8, 7}, {{0, 0, 5}, {0, 1, 8}, {0, 2, 7}}, 0, 0},
        // Each streak turns one row higher than the one before, until a head cell of a new
        // column lands on the tail of an earlier streak and overwrites it.
        {"a new column overwrites an earlier tail",
         concat({repeat(9, 8),
                 repeat(1, 7),
                 repeat(9, 6),
                 repeat(1, 5),
                 repeat(9, 4),
                 repeat(1, 3),
                 {9}}),
         {{0, 0, 9}, {0, 1, 9}, {0, 2, 9}, {0, 3, 9}, {0, 4, 9}, {0, 5, 9}, {1, 0, 1},
          {1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 9}, {2, 0, 9}, {2, 1, 9},
          {2, 2, 9}, {2, 3, 9}, {2, 4, 1}, {2, 5, 9}, {3, 0, 1}, {3, 1, 1}, {3, 2, 1},
          {3, 3, 9}, {3, 4, 1}, {4, 0, 9}, {4, 1, 9}, {4, 2, 1}, {4, 3, 9}, {5, 0, 1},
          {5, 1, 9}, {5, 2, 1}, {6, 0, 9}, {6, 1, 9}, {7, 0, 1}},
         7,
         9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BResultHistory road;
        road.Init();
        for (int code : c.codes) {
            road.AddHistory(code);
        }
        EXPECT_EQ(filled(road.m_iHistory), c.cells);
        EXPECT_EQ(road.iMaxXPos, c.max_x);
        EXPECT_EQ(road.iBeforeWinType, c.before_win_type);
    }
}

TEST(BigRoad, DropsResultsRightOfTheGridAndKeepsPlacingWhatFits) {
    test::LogCapture log;
    BResultHistory road;
    road.Init();
    // 98 single-result columns, then a long Banker streak in column 98 whose tail runs off the
    // grid, then a Player that opens column 99 again.
    for (int i = 0; i < 98; ++i) {
        road.AddHistory(i % 2 == 0 ? 9 : 1);
    }
    for (int i = 0; i < 9; ++i) {
        road.AddHistory(10);
    }
    road.AddHistory(2);
    // Of the nine 10s, six fill column 98, the seventh lands on (99,5) and two find no column.
    EXPECT_EQ(log.count("over xPos !!!!!!"), 2);
    EXPECT_EQ(road.m_iHistory[98][5], 10);
    EXPECT_EQ(road.m_iHistory[99][5], 10);
    EXPECT_EQ(road.m_iHistory[99][0], 2);
    EXPECT_EQ(road.iMaxXPos, 99);
    EXPECT_TRUE(road.bLastPlaced);
    EXPECT_EQ(road.lastCell, (roads::GridCell{99, 0}));

    // 101 alternating results: the 101st has no column left.
    const auto before = filled(road.m_iHistory);
    // Both results would need a column beyond 99, so each adds a log line, taking the count from 2
    // to 4.
    road.AddHistory(9);
    road.AddHistory(1);
    EXPECT_EQ(log.count("over xPos !!!!!!"), 4);
    EXPECT_EQ(filled(road.m_iHistory), before);
    EXPECT_EQ(road.iMaxXPos, 99);
    EXPECT_FALSE(road.bLastPlaced);
}

TEST(BigRoad, InitForgetsThePreviousShoe) {
    BResultHistory road;
    // Seven 9s force a tail and the closing 5 leaves a tie pending. The next shoe opens with the
    // side that won last here, so a remembered winner would continue column 1 instead of starting
    // at (0,0).
    for (int code : {9, 9, 9, 9, 9, 9, 9, 1, 5}) {
        road.AddHistory(code);
    }
    road.Init();
    road.AddHistory(1);
    EXPECT_EQ(filled(road.m_iHistory), (std::vector<Cell>{{0, 0, 1}}));
    EXPECT_EQ(road.iMaxXPos, 0);
    EXPECT_FALSE(road.bOverStart);
    EXPECT_FALSE(road.bBeforeTie);
}

TEST(BigRoad, IgnoresCodesThatAreNoResult) {
    test::LogCapture log;
    BResultHistory road;
    road.Init();
    for (int code : {9, 0, 13, -4, 9, 1}) {
        road.AddHistory(code);
    }
    // The two 9s still form one streak, so a skipped code neither takes a cell nor breaks the run.
    EXPECT_EQ(filled(road.m_iHistory), (std::vector<Cell>{{0, 0, 9}, {0, 1, 9}, {1, 0, 1}}));
    EXPECT_EQ(log.count("skipped"), 3);
}

TEST(BeadPlate, FillsColumnsTopToBottom) {
    BResultHistory bead;
    bead.Init();
    for (int code : {1, 5, 9, 2, 6, 10, 3, 12}) {
        bead.AddBeadHistory(code);
    }
    // Ties get a cell like any other bead. Bead i, counted from 0, goes to column i / 6, row i %
    // 6: the eighth, 12, lands on (1,1).
    EXPECT_EQ(filled(bead.m_iHistory), (std::vector<Cell>{{0, 0, 1},
                                                          {0, 1, 5},
                                                          {0, 2, 9},
                                                          {0, 3, 2},
                                                          {0, 4, 6},
                                                          {0, 5, 10},
                                                          {1, 0, 3},
                                                          {1, 1, 12}}));
    // Bead placement leaves iMaxXPos alone, even though column 1 is in use.
    EXPECT_EQ(bead.iMaxXPos, 0);

    // 600 beads fill the grid; the next one is dropped.
    test::LogCapture log;
    bead.Init();
    for (int i = 0; i < 601; ++i) {
        bead.AddBeadHistory(9);
    }
    EXPECT_EQ(filled(bead.m_iHistory).size(), 600u);
    EXPECT_EQ(log.count("over xPos !!!!!!"), 1);
}

TEST(BigRoad, WindowShowsTheRightmostColumnLast) {
    struct Case {
        int max_x;
        int amount;
        int first;
    };
    // The amount is a number of cells in six rows, so 120 means 20 columns. The first column is
    // max_x - columns + 1, but not below 0: 25 with 120 gives 25 - 20 + 1 = 6. An amount of 0
    // gives 0.
    const Case cases[] = {
        {0, 120, 0},  {19, 120, 0},  {20, 120, 1},  {25, 120, 6},  {49, 120, 30},
        {49, 300, 0}, {17, 108, 0},  {20, 108, 3},  {49, 108, 32}, {0, 102, 0},
        {3, 0, 0},    {99, 120, 80}, {99, 300, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.max_x << " / " << c.amount);
        BResultHistory road;
        // Set directly, without Init or results, because the window follows from this field and
        // the amount.
        road.iMaxXPos = c.max_x;
        EXPECT_EQ(road.iGetStartXPos(c.amount), c.first);
    }
}

TEST(ChanaHistory, KeepsOneStreakPerColumnWithoutTies) {
    BChanaHistory model;
    model.Init();
    for (int code : {5, 1, 1, 9, 5, 9, 6}) {
        model.AddChanaHistory(code);
    }
    // The 5 between the two 9s does not split their column, and the ties at either end leave no
    // cell.
    EXPECT_EQ(filled(model.m_iHistory),
              (std::vector<Cell>{{0, 0, 1}, {0, 1, 1}, {1, 0, 9}, {1, 1, 9}}));
    EXPECT_EQ(model.column_length(0), 2);
    // An unused or negative column has length 0, so callers may ask about columns that do not
    // exist.
    EXPECT_EQ(model.column_length(2), 0);
    EXPECT_EQ(model.column_length(-1), 0);
}

TEST(ChanaHistory, DropsWhatFallsOutsideTheModel) {
    test::LogCapture log;
    BChanaHistory model;
    model.Init();
    for (int i = 0; i < 102; ++i) {
        model.AddChanaHistory(11);
    }
    // This model does not turn: a streak grows straight down to 100 rows, and the last two of 102
    // are dropped.
    EXPECT_EQ(model.column_length(0), 100);
    EXPECT_EQ(log.count("dropped"), 2);

    model.Init();
    for (int i = 0; i < 101; ++i) {
        model.AddChanaHistory(i % 2 == 0 ? 4 : 12);
    }
    // The result added here was 12; the model stores the side as 9, without the pair variant.
    EXPECT_EQ(model.m_iHistory[99][0], 9);
    EXPECT_EQ(filled(model.m_iHistory).size(), 100u);
    // The log spans both halves of the test: two drops from the long streak plus one for the 101st
    // column.
    EXPECT_EQ(log.count("dropped"), 3);
}

TEST(ShowChanaHistory, PlacesRunsOfMarksLikeTheBigRoad) {
    struct Case {
        std::string name;
        std::vector<int> marks;
        std::vector<Cell> cells;
    };
    // A change of mark opens a new column. The second case reuses the big road's 9s and 1s, as
    // placement compares marks and needs no particular values.
    const std::vector<Case> cases = {
        {"runs of one mark",
         {21, 21, 22, 22, 21, 22, 21, 22},
         {{0, 0, 21},
          {0, 1, 21},
          {1, 0, 22},
          {1, 1, 22},
          {2, 0, 21},
          {3, 0, 22},
          {4, 0, 21},
          {5, 0, 22}}},
        {"a run longer than the column turns right", turning_marks(), turning_cells()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BShowChanaHistory show;
        show.Init();
        for (int mark : c.marks) {
            show.AddHistory(mark);
        }
        EXPECT_EQ(filled(show.m_iHistory), c.cells);
    }

    test::LogCapture log;
    BShowChanaHistory show;
    show.Init();
    for (int i = 0; i < 101; ++i) {
        show.AddHistory(i % 2 == 0 ? 31 : 32);
    }
    EXPECT_EQ(filled(show.m_iHistory).size(), 100u);
    EXPECT_EQ(show.m_iHistory[99][0], 32);
    EXPECT_EQ(show.iMaxXPos, 99);
    // Marks 0 to 99 take one column each, so the odd index 99 leaves 32 in the last column and the
    // 101st mark is dropped.
    EXPECT_EQ(log.count("dropped"), 1);
}

}  // namespace
}  // namespace bac
