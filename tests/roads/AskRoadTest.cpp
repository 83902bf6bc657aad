// The ask buttons' answers: the cell and mark each road would get from one more result, checked
// against what the road really shows once that result has arrived.

#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "GridCells.h"
#include "platform/Scene.h"
#include "platform/ScrollView.h"
#include "platform/Sprite.h"
#include "roads/BBigLoad.h"
#include "roads/BBradroad.h"
#include "roads/BChana1Road.h"
#include "roads/BChana2Road.h"
#include "roads/BChana3Road.h"
#include "roads/DerivedRoad.h"
#include "roads/ResultRoadView.h"

namespace bac::roads {
namespace {

using Placement = ResultRoadView::Placement;

ScoreCodes codes_of(const std::vector<int>& codes) {
    ScoreCodes out;
    for (int c : codes) {
        EXPECT_TRUE(out.push_back(c));
    }
    return out;
}

std::vector<int> random_shoe(std::mt19937& rng) {
    // Real odds, with pairs; every third shoe leans to Banker so long streaks and tails occur.
    const std::discrete_distribution<int> fair({446, 95, 458});
    const std::discrete_distribution<int> lopsided({150, 50, 800});
    std::uniform_int_distribution<int> offset(0, 3);
    std::uniform_int_distribution<int> length(0, 99);
    auto groups = rng() % 3 == 0 ? lopsided : fair;
    std::vector<int> codes(length(rng));
    for (int& code : codes) {
        code = 1 + 4 * groups(rng) + offset(rng);
    }
    return codes;
}

// Every cell but `cell` is the same in both grids, and `cell` holds `value` in `after`.
template <int W, int H>
void expect_one_change(const RoadGrid<W, H>& before, const RoadGrid<W, H>& after, GridCell cell,
                       int value) {
    ASSERT_TRUE(after.contains(cell.x, cell.y));
    EXPECT_EQ(after[cell.x][cell.y], value);
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            if (GridCell{x, y} != cell) {
                ASSERT_EQ(after[x][y], before[x][y]) << x << "," << y;
            }
        }
    }
}

TEST(AskRoad, AskedCellsAreWhatTheRoadsShowOnceTheResultArrives) {
    std::mt19937 rng(18);
    const DerivedRoadRule rules[] = {kChana1Rule, kChana2Rule, kChana3Rule};
    int new_marks = 0;
    int no_mark = 0;
    for (int shoe = 0; shoe < 300; ++shoe) {
        const std::vector<int> prefix = random_shoe(rng);
        const ScoreCodes now = codes_of(prefix);
        for (int asked_code : {9, 1, 10, 4}) {
            SCOPED_TRACE(test::text_of(prefix) + " + " + std::to_string(asked_code));
            std::vector<int> next = prefix;
            next.push_back(asked_code);
            const ScoreCodes then = codes_of(next);

            for (Placement placement : {Placement::BigRoad, Placement::BeadPlate}) {
                BResultHistory before;
                BResultHistory after;
                ResultRoadView::place_codes(before, now.view(), placement);
                ResultRoadView::place_codes(after, then.view(), placement);
                const auto asked = ResultRoadView::ask(now, asked_code, placement);
                ASSERT_TRUE(asked.has_value());
                const int offset = placement == Placement::BeadPlate ? 100 : 0;
                EXPECT_EQ(asked->value, asked_code + offset);
                EXPECT_EQ(asked->rightmost, after.iMaxXPos);
                expect_one_change(before.m_iHistory, after.m_iHistory, asked->cell, asked_code);
                expect_one_change(before.m_iHistory, asked->grid, asked->cell, asked_code);
            }

            for (const DerivedRoadRule& rule : rules) {
                SCOPED_TRACE(rule.k);
                DerivedRoad road(rule);
                road.Rebuild(now);
                const auto asked = road.Ask(asked_code);
                DerivedRoad arrived(rule);
                arrived.Rebuild(then);
                if (!asked) {
                    ++no_mark;
                    EXPECT_EQ(arrived.marks().size(), road.marks().size());
                    continue;
                }
                ++new_marks;
                ASSERT_EQ(arrived.marks().size(), road.marks().size() + 1);
                EXPECT_EQ(asked->value, arrived.marks().back());
                EXPECT_EQ(asked->rightmost, arrived.bShowChanaHistory.iMaxXPos);
                const auto& shown = road.bShowChanaHistory.m_iHistory;
                expect_one_change(shown, arrived.bShowChanaHistory.m_iHistory, asked->cell,
                                  asked->value);
                expect_one_change(shown, asked->grid, asked->cell, asked->value);
            }
        }
    }
    EXPECT_GT(new_marks, 1000);
    EXPECT_GT(no_mark, 0);
}

TEST(AskRoad, NoAnswerWithoutAMarkOrRoomForTheResult) {
    DerivedRoad road(kChana2Rule);
    // two columns: road 2 begins with the second result of column 2, or with column 3
    road.Rebuild(codes_of(std::vector<int>{9, 9, 1}));
    EXPECT_FALSE(road.Ask(9).has_value());
    EXPECT_FALSE(road.Ask(1).has_value());
    road.Rebuild(codes_of(std::vector<int>{9, 9, 1, 9}));
    EXPECT_TRUE(road.Ask(9).has_value());
    EXPECT_TRUE(road.Ask(1).has_value());
    EXPECT_FALSE(road.Ask(5).has_value());  // a tie never marks a derived road

    // a full text leaves no room for one more code
    const ScoreCodes full = codes_of(std::vector<int>(ScoreCodes::kCapacity, 9));
    EXPECT_FALSE(ResultRoadView::ask(full, 9, Placement::BigRoad).has_value());
    road.Rebuild(full);
    EXPECT_FALSE(road.Ask(1).has_value());
}

// The views show the asked picture: blinking on, the asked cell shows its mark and, where the
// window stays put, the picture is the one the result brings; blinking off only that cell is
// empty; the current road comes back afterwards.
TEST(AskRoad, ViewsBlinkTheAskedCell) {
    platform::Scene scene;
    platform::Node& root = scene.create_root("PanelScore");
    root.add_child("gTable").add<platform::TableLayout>();
    platform::Node& cell = scene.create_template("gridItemRoom");
    cell.add<BItemHistoryOne>();
    cell.add_child("spriteHistoryOne").add<platform::Sprite>();
    auto& big = root.add<BBigLoad>();
    auto& bead = root.add<BBradroad>();
    auto& road3 = root.add<BChana3Road>();
    struct View {
        RoadView* view;
        std::function<void(const std::string&)> set;
        std::function<std::optional<DerivedRoad::Asked>(int)> ask;
        std::function<void(const DerivedRoad::Asked&, bool)> show;
        std::function<void()> current;
    };
    auto result_view = [](ResultRoadView& v) {
        return View{&v, [&v](const std::string& t) { v.SetHistory(t); },
                    [&v](int code) { return v.Ask(code); },
                    [&v](const DerivedRoad::Asked& a, bool on) { v.ShowAsked(a, on); },
                    [&v] { v.ShowCurrentUI(); }};
    };
    const std::vector<View> views = {
        result_view(big), result_view(bead),
        View{&road3, [&](const std::string& t) { road3.SetHistory(t); },
             [&](int code) { return road3.Ask(code); },
             [&](const DerivedRoad::Asked& a, bool on) { road3.ShowAsked(a, on); },
             [&] { road3.ShowCurrentUI(); }}};
    auto picture = [](const RoadView& view) {
        std::vector<int> out;
        for (const auto& item : view.m_ListHistoryObject) {
            out.push_back(item->m_spriteHistoryOne->active_self() ? item->iType : 0);
        }
        return out;
    };

    // 61 columns of two Bankers or one Player: the asked Player opens a 62nd column, the big
    // road's window moves with it. 60 such columns: the derived road's asked mark opens a column
    // beside a long tail, left of the window that ends at the tail.
    auto columns = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) {
            text += i % 2 == 0 ? "9|9|" : "1|";
        }
        return text;
    };
    for (const std::string& text : {columns(61), columns(60)}) {
        for (const View& v : views) {
            SCOPED_TRACE(testing::Message() << text.size() << " " << v.view->columns());
            v.set(text + "1|");
            const auto arrived = picture(*v.view);
            v.set(text);
            const auto current = picture(*v.view);
            const auto asked = v.ask(1);
            ASSERT_TRUE(asked.has_value());
            v.show(*asked, true);
            const auto on = picture(*v.view);
            const bool window_kept =
                asked->cell.x >= window_start(asked->rightmost, v.view->columns());
            if (window_kept) {
                EXPECT_EQ(on, arrived);
            }
            v.show(*asked, false);
            const auto off = picture(*v.view);
            std::vector<std::size_t> differ;
            for (std::size_t c = 0; c < off.size(); ++c) {
                if (off[c] != on[c]) {
                    differ.push_back(c);
                }
            }
            ASSERT_EQ(differ.size(), 1u);
            EXPECT_EQ(on[differ[0]], asked->value);
            EXPECT_EQ(off[differ[0]], 0);
            v.current();
            EXPECT_EQ(picture(*v.view), current);
        }
    }
}

}  // namespace
}  // namespace bac::roads
