#include "roads/DerivedRoad.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "GridCells.h"
#include "support/LogCapture.h"

namespace bac::roads {
namespace {

using test::Cell;
using test::filled;

std::vector<int> marks_of(const DerivedRoad& road) {
    return {road.marks().begin(), road.marks().end()};
}

struct MarksCase {
    std::string text;
    std::vector<int> road1;
    std::vector<int> road2;
    std::vector<int> road3;
};

TEST(DerivedRoad, MarksOfKnownShoes) {
    const std::vector<MarksCase> cases = {
        {"1|1|9|9|9|1|", {21, 22, 22}, {}, {}},
        {"9|9|1|5|1|9|1|1|1|9|9|1|",
         {21, 21, 22, 22, 21, 22, 21, 22},
         {1, 9, 1, 1, 1, 1},
         {31, 32, 32, 31, 31}},
        // a single-result column k: the road starts with the first result of column k + 1
        {"9|1|9|9|", {21, 22}, {1}, {}},
        {"5|6|7|", {}, {}, {}},
        {"9|9|9|5|9|", {}, {}, {}},
        {"", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DerivedRoad r1(kChana1Rule), r2(kChana2Rule), r3(kChana3Rule);
        ASSERT_TRUE(r1.Rebuild(c.text));
        ASSERT_TRUE(r2.Rebuild(c.text));
        ASSERT_TRUE(r3.Rebuild(c.text));
        EXPECT_EQ(marks_of(r1), c.road1);
        EXPECT_EQ(marks_of(r2), c.road2);
        EXPECT_EQ(marks_of(r3), c.road3);
        if (c.road1.empty()) {
            EXPECT_TRUE(filled(r1.bShowChanaHistory.m_iHistory).empty());
        }
    }
}

TEST(DerivedRoad, PlacesMarksOnTheDisplayGrid) {
    DerivedRoad road(kChana1Rule);
    ASSERT_TRUE(road.Rebuild("9|9|1|5|1|9|1|1|1|9|9|1|"));
    EXPECT_EQ(filled(road.bShowChanaHistory.m_iHistory), (std::vector<Cell>{{0, 0, 21},
                                                                            {0, 1, 21},
                                                                            {1, 0, 22},
                                                                            {1, 1, 22},
                                                                            {2, 0, 21},
                                                                            {3, 0, 22},
                                                                            {4, 0, 21},
                                                                            {5, 0, 22}}));
}

TEST(DerivedRoad, TextThatDoesNotParseKeepsTheRoad) {
    test::LogCapture log;
    DerivedRoad road(kChana2Rule);
    ASSERT_TRUE(road.Rebuild("9|9|1|5|1|9|1|1|1|9|9|1|"));
    const auto marks = marks_of(road);
    const auto cells = filled(road.bShowChanaHistory.m_iHistory);
    EXPECT_FALSE(road.Rebuild("9|9|x|"));
    EXPECT_EQ(marks_of(road), marks);
    EXPECT_EQ(filled(road.bShowChanaHistory.m_iHistory), cells);
    EXPECT_EQ(log.count("does not parse"), 1);
}

// The standard rules of the big eye boy, small road and cockroach pig, taken from their public
// description: the big road is read as columns of Player/Banker streaks (ties ignored, no height
// limit). A result in row r of column c, compared with the column k further left:
//  - r = 0: the previous column c-1 and the column k left of it (c-1-k) have the same length:
//    equal (red), else unequal (blue);
//  - r > 0: column c-k has a cell in row r: red; its last cell is in row r-1 (it ended just
//    above): blue; it is shorter still: red.
// Each road begins with the result in column k, row 1, or when column k holds one result, with
// the first result of column k+1.
std::vector<int> reference_marks(const std::vector<int>& codes, const DerivedRoadRule& rule) {
    std::vector<int> lengths;
    int last_banker = -1;
    for (int code : codes) {
        if (code >= 5 && code <= 8) {
            continue;
        }
        const int banker = code >= 9 ? 1 : 0;
        if (banker == last_banker) {
            ++lengths.back();
        } else {
            lengths.push_back(1);
        }
        last_banker = banker;
    }
    const int k = rule.k;
    std::vector<int> marks;
    for (int c = k; c < static_cast<int>(lengths.size()); ++c) {
        for (int r = 0; r < lengths[c]; ++r) {
            if (c == k && r == 0) {
                continue;
            }
            bool red = true;
            if (r == 0) {
                red = lengths[c - 1] == lengths[c - 1 - k];
            } else if (lengths[c - k] > r) {
                red = true;
            } else if (lengths[c - k] == r) {
                red = false;
            }
            marks.push_back(red ? rule.equal_mark : rule.unequal_mark);
        }
    }
    return marks;
}

TEST(DerivedRoad, AgreesWithTheStandardRulesOnRandomShoes) {
    std::mt19937 rng(20240611);
    // Mostly real odds; every fourth shoe leans hard to one side so streaks run past 50 rows.
    const std::discrete_distribution<int> fair({446, 95, 458});
    const std::discrete_distribution<int> lopsided({60, 40, 900});
    std::uniform_int_distribution<int> offset(0, 3);
    std::uniform_int_distribution<int> length(0, 100);
    const DerivedRoadRule rules[] = {kChana1Rule, kChana2Rule, kChana3Rule};
    DerivedRoad roads[] = {DerivedRoad(kChana1Rule), DerivedRoad(kChana2Rule),
                           DerivedRoad(kChana3Rule)};
    int shoes_past_50_columns = 0;
    int shoes_past_50_rows = 0;
    for (int shoe = 0; shoe < 4000; ++shoe) {
        auto groups = shoe % 4 == 3 ? lopsided : fair;
        std::vector<int> codes(length(rng));
        for (int& code : codes) {
            code = 1 + 4 * groups(rng) + offset(rng);
        }
        const std::string text = test::text_of(codes);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(roads[i].Rebuild(text));
            ASSERT_EQ(marks_of(roads[i]), reference_marks(codes, rules[i]))
                << "road " << rules[i].k << " of " << text;
        }
        shoes_past_50_columns += roads[0].bHistory.iAddX > 50 ? 1 : 0;
        shoes_past_50_rows += roads[0].bHistory.column_length(roads[0].bHistory.iAddX) > 50 ? 1 : 0;
    }
    // the sample must reach well past 50 columns and 50 rows, where a smaller model would stop
    EXPECT_GT(shoes_past_50_columns, 0);
    EXPECT_GT(shoes_past_50_rows, 0);
}

}  // namespace
}  // namespace bac::roads
