#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "GridCells.h"
#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/ScrollView.h"
#include "platform/Sprite.h"
#include "roads/BBigLoad.h"
#include "roads/BBradroad.h"
#include "roads/BChana1Road.h"
#include "roads/BChana2Road.h"
#include "roads/BChana3Road.h"
#include "roads/BHistoryM.h"
#include "roads/BItemHistoryOne.h"
#include "roads/RoadComponents.h"
#include "support/LogCapture.h"

namespace bac {
namespace {

using platform::Node;
using platform::Scene;

// A panel with a cell table and the cell template, as the scene files lay them out.
struct Panel {
    Scene scene;
    Node& root = scene.create_root("PanelScore");
    Node& table = root.add_child("gTable");

    Panel() {
        auto& layout = table.add<platform::TableLayout>();
        layout.set_cell_size(10, 12);
        Node& cell = scene.create_template("gridItemRoom");
        cell.add<BItemHistoryOne>();
        cell.add_child("spriteHistoryOne").add<platform::Sprite>();
    }
};

// What a person sees in cell number i: 0 when its mark is hidden, else the value it shows.
int seen(const roads::RoadView& view, int i) {
    const BItemHistoryOne* item = view.m_ListHistoryObject.at(i).get();
    return item->m_spriteHistoryOne->active_self() ? item->iType : 0;
}

std::vector<int> seen_row(const roads::RoadView& view, int row) {
    std::vector<int> out;
    for (int c = 0; c < view.columns(); ++c) {
        out.push_back(seen(view, row * view.columns() + c));
    }
    return out;
}

int visible_count(const roads::RoadView& view) {
    int n = 0;
    for (int i = 0; i < view.cell_count(); ++i) {
        n += seen(view, i) != 0 ? 1 : 0;
    }
    return n;
}

// n columns of one result each; column j carries a code of its own (alternating winner, the
// pair offset counting up) so the shown window can be read back.
int column_code(int j) {
    return (j % 2 == 0 ? 9 : 1) + (j / 2) % 4;
}
std::string single_columns(int n) {
    std::vector<int> codes;
    for (int j = 0; j < n; ++j) {
        codes.push_back(column_code(j));
    }
    return test::text_of(codes);
}

TEST(RoadView, CellsAreNamedAndLaidOutRowByRow) {
    Panel p;
    auto& view = p.root.add<BHistoryM>();
    view.SetHistory("");
    ASSERT_EQ(p.table.child_count(), 120u);
    EXPECT_EQ(p.table.child(0)->name(), "001");
    EXPECT_EQ(p.table.child(119)->name(), "120");
    // cell 21 starts the second row
    EXPECT_EQ(p.table.child(20)->local_position(), (platform::Vec3{0, -12, 0}));
    EXPECT_EQ(p.table.child(19)->local_position(), (platform::Vec3{190, 0, 0}));
    EXPECT_EQ(visible_count(view), 0);

    // a second text rewrites the same cells
    view.SetHistory("9|");
    EXPECT_EQ(p.table.child_count(), 120u);
    EXPECT_EQ(seen(view, 0), 9);
}

TEST(RoadView, SmallBigRoadShowsTheWindowEndingAtTheRightmostColumn) {
    struct Case {
        int columns;  // streaks in the text
        int first;    // first grid column shown
    };
    // 60 streaks: the window ends at the newest, column 59.
    const Case cases[] = {{1, 0}, {20, 0}, {21, 1}, {26, 6}, {60, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        test::LogCapture quiet;
        Panel p;
        auto& view = p.root.add<BHistoryM>();
        view.SetHistory(single_columns(c.columns));
        std::vector<int> top;
        for (int col = 0; col < BHistoryM::kColumns; ++col) {
            const int j = c.first + col;
            top.push_back(j < c.columns ? column_code(j) : 0);
        }
        EXPECT_EQ(seen_row(view, 0), top);
        EXPECT_EQ(visible_count(view), std::min(c.columns, 20));
    }
}

TEST(RoadView, SmallBigRoadWindowFollowsTails) {
    // Column 19 is the last streak's head, but its tail runs on to column 25.
    Panel p;
    auto& view = p.root.add<BHistoryM>();
    std::string text = single_columns(19);
    for (int i = 0; i < 12; ++i) {
        text += "1|";  // column 19 (odd: Player) holds 6, the tail reaches column 25
    }
    view.SetHistory(text);
    EXPECT_EQ(view.bHistory.iMaxXPos, 25);
    // window 6..25: the bottom row shows the tail in its last six cells
    const std::vector<int> bottom = seen_row(view, 5);
    EXPECT_EQ(std::vector<int>(bottom.begin() + 13, bottom.end()),
              (std::vector<int>{1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(seen(view, 0), column_code(6));
}

TEST(RoadView, ShorterTextLeavesNoOldMarksAndBadTextKeepsThePicture) {
    test::LogCapture log;
    Panel p;
    auto& view = p.root.add<BBigLoad>();
    view.SetHistory(single_columns(40) + "1|1|1|1|1|");
    ASSERT_EQ(visible_count(view), 45);
    view.SetHistory("5|12|");
    EXPECT_EQ(visible_count(view), 2);
    EXPECT_EQ(seen(view, 0), 5);
    EXPECT_EQ(seen(view, BBigLoad::kColumns), 12);

    view.SetHistory("9|9|nine|");
    EXPECT_EQ(visible_count(view), 2);
    EXPECT_EQ(seen(view, 0), 5);
    EXPECT_EQ(log.count("does not parse"), 1);
}

TEST(RoadView, BigLoadShowsTheNewestFiftyColumns) {
    Panel p;
    auto& view = p.root.add<BBigLoad>();
    view.SetHistory(single_columns(60));
    ASSERT_EQ(view.cell_count(), 300);
    std::vector<int> top;
    for (int j = 10; j < 60; ++j) {
        top.push_back(column_code(j));
    }
    EXPECT_EQ(seen_row(view, 0), top);
}

// Every view of a scoreboard, as the table screen and the scoreboard panel have them.
struct AllViews {
    Panel p;
    BHistoryM& strip = p.root.add<BHistoryM>();
    BBigLoad& big = p.root.add<BBigLoad>();
    BBradroad& bead = p.root.add<BBradroad>();
    BChana1Road& road1 = p.root.add<BChana1Road>();
    BChana2Road& road2 = p.root.add<BChana2Road>();
    BChana3Road& road3 = p.root.add<BChana3Road>();

    std::vector<roads::ResultRoadView*> result_views() { return {&strip, &big, &bead}; }
    std::vector<roads::DerivedRoadView*> derived_views() { return {&road1, &road2, &road3}; }
    void set(const std::string& text) {
        for (auto* v : result_views()) {
            v->SetHistory(text);
        }
        for (auto* v : derived_views()) {
            v->SetHistory(text);
        }
    }
};

// The cell of grid column x, row y in a view whose window ends at `rightmost`; -1 outside it.
int view_index(const roads::RoadView& view, int rightmost, roads::GridCell cell) {
    const int c = cell.x - roads::window_start(rightmost, view.columns());
    return c >= 0 && c < view.columns() ? cell.y * view.columns() + c : -1;
}

TEST(RoadView, EveryViewOfALongShoeShowsItsNewestResult) {
    struct Case {
        std::string name;
        std::vector<int> codes;
        int big_road_column;  // where the newest result lands on the big road
    };
    std::vector<int> alternating;
    for (int i = 0; i < 99; ++i) {
        alternating.push_back(i % 2 == 0 ? 9 : 1);
    }
    std::vector<int> ties(80, 5);
    ties.push_back(9);
    const std::vector<Case> cases = {{"99 alternating", alternating, 98},
                                     {"80 ties and a Banker", ties, 75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AllViews v;
        v.set(test::text_of(c.codes));
        const int newest = c.codes.back();
        for (auto* view : v.result_views()) {
            SCOPED_TRACE(view->columns());
            const auto& grid = view->bHistory;
            ASSERT_TRUE(grid.bLastPlaced);
            const int at = view_index(*view, grid.iMaxXPos, grid.lastCell);
            ASSERT_GE(at, 0);
            EXPECT_EQ(seen(*view, at) % 100, newest);
        }
        EXPECT_EQ(v.big.bHistory.lastCell.x, c.big_road_column);
        // the strip and the big road end at the newest column, the bead plate holds every bead
        EXPECT_EQ(seen(v.strip, BHistoryM::kColumns - 1) + seen(v.strip, 6 * 20 - 1), newest);
        EXPECT_EQ(visible_count(v.bead), static_cast<int>(c.codes.size()));
        for (auto* view : v.derived_views()) {
            SCOPED_TRACE(view->rule().k);
            const auto& shown = view->bShowChanaHistory;
            if (view->marks().empty()) {
                EXPECT_EQ(visible_count(*view), 0);
                continue;
            }
            const int at = view_index(*view, shown.iMaxXPos, shown.lastCell);
            ASSERT_GE(at, 0);
            EXPECT_EQ(seen(*view, at), view->marks().back());
        }
    }
}

TEST(RoadView, TextsWithinTheOldGridDrawAsBefore) {
    // Up to 50 big road columns and 66 derived road columns every view shows its grid from the
    // first column: the whole big road on the panel, the strip's window ending at the newest.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> code(1, 12);
    std::uniform_int_distribution<int> length(1, 100);
    int wide = 0;
    for (int shoe = 0; shoe < 20; ++shoe) {
        std::vector<int> codes(length(rng));
        for (int& c : codes) {
            c = code(rng);
        }
        AllViews v;
        v.set(test::text_of(codes));
        if (v.big.bHistory.iMaxXPos >= 50) {
            continue;
        }
        wide += v.big.bHistory.iMaxXPos >= 20 ? 1 : 0;
        for (int i = 0; i < v.big.cell_count(); ++i) {
            ASSERT_EQ(seen(v.big, i), v.big.bHistory.m_iHistory[i % 50][i / 50]);
        }
        const int first = std::max(0, v.strip.bHistory.iMaxXPos - 19);
        for (int i = 0; i < v.strip.cell_count(); ++i) {
            ASSERT_EQ(seen(v.strip, i), v.strip.bHistory.m_iHistory[first + i % 20][i / 20]);
        }
        for (auto* view : v.derived_views()) {
            if (view->bShowChanaHistory.iMaxXPos >= 66) {
                continue;
            }
            const auto& grid = view->bShowChanaHistory.m_iHistory;
            for (int i = 0; i < view->cell_count(); ++i) {
                ASSERT_EQ(seen(*view, i), grid[i % 66][i / 66]) << view->rule().k;
            }
        }
    }
    EXPECT_GT(wide, 0);
}

TEST(RoadView, BeadPlateHoldsAFullShoeInSeventeenColumns) {
    Panel p;
    auto& view = p.root.add<BBradroad>();
    std::vector<int> codes;
    for (int i = 0; i < 100; ++i) {
        codes.push_back(1 + i % 12);
    }
    view.SetHistory(test::text_of(codes));
    ASSERT_EQ(view.cell_count(), 102);
    EXPECT_EQ(visible_count(view), 100);
    // bead i sits in column i / 6, row i % 6, as the bead mark of its code
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(seen(view, (i % 6) * 17 + i / 6), 101 + i % 12) << "bead " << i;
    }
    // the last column: four beads, two empty cells (value 100, hidden)
    EXPECT_EQ(view.m_ListHistoryObject[4 * 17 + 16]->iType, 100);
    EXPECT_EQ(seen(view, 4 * 17 + 16), 0);
    EXPECT_EQ(
        view.m_ListHistoryObject[0]->m_spriteHistoryOne->get<platform::Sprite>()->sprite_name(),
        "바카라_게임룸데이타01_071");
}

TEST(ItemHistoryOne, ShowsTheMarkOfItsValue) {
    Panel p;
    Node& cell = p.scene.instantiate(*p.scene.find_template("gridItemRoom"), &p.root);
    auto& item = *cell.get<BItemHistoryOne>();
    const auto& sprite = *item.m_spriteHistoryOne->get<platform::Sprite>();
    struct Case {
        int value;
        bool shown;
        std::string sprite;  // after the value, starting from the previous case's sprite
    };
    const Case cases[] = {
        {1, true, "바카라_게임룸데이타01_053"},
        {0, false, "바카라_게임룸데이타01_053"},
        {12, true, "바카라_게임룸데이타01_060"},
        {109, true, "바카라_게임룸데이타01_069"},
        {100, false, "바카라_게임룸데이타01_069"},
        {22, true, "바카라_게임룸데이타01_088"},
        {31, true, "바카라_게임룸데이타01_089"},
        {5, true, "바카라_게임룸데이타01_052"},
        // no mark of its own: shown with the sprite it had
        {40, true, "바카라_게임룸데이타01_052"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        item.SetHistory(c.value);
        EXPECT_EQ(item.iType, c.value);
        EXPECT_EQ(item.m_spriteHistoryOne->active_self(), c.shown);
        EXPECT_EQ(sprite.sprite_name(), c.sprite);
    }
}

TEST(DerivedRoadView, ShowsTheMarksOnAllColumns) {
    Panel p;
    auto& road1 = p.root.add<BChana1Road>();
    auto& road2 = p.root.add<BChana2Road>();
    auto& road3 = p.root.add<BChana3Road>();
    const std::string text = "9|9|1|5|1|9|1|1|1|9|9|1|";
    for (roads::DerivedRoadView* road :
         std::initializer_list<roads::DerivedRoadView*>{&road1, &road2, &road3}) {
        road->SetHistory(text);
        ASSERT_EQ(road->m_ListHistoryObject.size(), 396u);
    }
    EXPECT_EQ(p.table.child(395)->name(), "396");
    EXPECT_EQ(seen_row(road1, 0)[0], 21);
    const std::vector<int> top = seen_row(road1, 0);
    const std::vector<int> second = seen_row(road1, 1);
    EXPECT_EQ(std::vector<int>(top.begin(), top.begin() + 7),
              (std::vector<int>{21, 22, 21, 22, 21, 22, 0}));
    EXPECT_EQ(std::vector<int>(second.begin(), second.begin() + 3), (std::vector<int>{21, 22, 0}));
    EXPECT_EQ(visible_count(road1), 8);
    EXPECT_EQ(visible_count(road2), 6);
    EXPECT_EQ(visible_count(road3), 5);

    // only ties, or one streak: every cell hidden again
    for (const char* quiet : {"5|6|7|", "9|9|9|9|"}) {
        road1.SetHistory(quiet);
        EXPECT_EQ(visible_count(road1), 0) << quiet;
    }
}

TEST(RoadView, LoadsFromASceneFileAndSurvivesAMissingTemplate) {
    platform::ComponentRegistry registry;
    roads::register_road_components(registry);
    Scene scene;
    const char* file = R"({
        "templates": [{"name": "cell", "components": [{"type": "BItemHistoryOne", "sprite": "mark"}],
                       "children": [{"name": "mark", "components": [{"type": "Sprite"}]}]}],
        "nodes": [{"name": "PanelRoom",
                   "components": [{"type": "BHistoryM", "table": "grid", "template": "cell"},
                                  {"type": "BChana2Road", "template": "none"}],
                   "children": [{"name": "grid", "components": [{"type": "TableLayout"}]}]}]
    })";
    ASSERT_EQ(platform::SceneLoader(registry).load_text(scene, file), std::nullopt);
    Node* panel = scene.find("PanelRoom");
    ASSERT_NE(panel, nullptr);
    auto* history = panel->get<BHistoryM>();
    history->SetHistory("1|9|9|5|12|");
    EXPECT_EQ(seen(*history, 1), 9);
    EXPECT_EQ(seen(*history, 1 + 20 * 3), 12);
    EXPECT_EQ(scene.find("PanelRoom/grid/120")->get<BItemHistoryOne>()->iType, 0);

    test::LogCapture log;
    auto* road = panel->get<BChana2Road>();
    road->SetHistory("9|9|1|5|1|9|1|1|1|9|9|1|");
    EXPECT_TRUE(road->m_ListHistoryObject.empty());
    EXPECT_EQ(road->marks().size(), 6u);
    EXPECT_EQ(log.count("cell template 'none'"), 1);
}

}  // namespace
}  // namespace bac
