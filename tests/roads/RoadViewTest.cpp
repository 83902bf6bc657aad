#include <gtest/gtest.h>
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
    // 60 streaks reach past the grid: the big road keeps 50, the window ends at column 49.
    const Case cases[] = {{1, 0}, {20, 0}, {21, 1}, {26, 6}, {60, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        test::LogCapture quiet;
        Panel p;
        auto& view = p.root.add<BHistoryM>();
        view.SetHistory(single_columns(c.columns));
        std::vector<int> top;
        for (int col = 0; col < BHistoryM::kColumns; ++col) {
            const int j = c.first + col;
            top.push_back(j < std::min(c.columns, 50) ? column_code(j) : 0);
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

TEST(RoadView, BigLoadShowsTheWholeGrid) {
    test::LogCapture quiet;
    Panel p;
    auto& view = p.root.add<BBigLoad>();
    view.SetHistory(single_columns(60));
    ASSERT_EQ(view.cell_count(), 300);
    std::vector<int> top;
    for (int j = 0; j < 50; ++j) {
        top.push_back(column_code(j));
    }
    EXPECT_EQ(seen_row(view, 0), top);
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
