// The lobby's dealer: the look of the skin in use, where the controller shows and hides it, and
// the figure's reaction to a tap.
#include "ShopFixture.h"
#include "cards/OnColiderClick.h"
#include "core/GameConnection.h"

namespace bac::test {
namespace {

const char* const kFigures[] = {"m_objZarel", "m_objquella", "m_objBeauty", "m_objVask"};

struct Dealer : ShopScene {
    // The figure shown, "" for none, "several" for more than one.
    std::string figure() const {
        std::string shown_one;
        for (const char* f : kFigures)
            if (shown(std::string("PanelSkin/") + f))
                shown_one = shown_one.empty() ? f : "several";
        return shown_one;
    }
};

TEST(Dealer, TheSkinInUseGivesItsFigurePictureAndLobbyBackground) {
    struct Row {
        std::vector<INVEN_ITEM> inventory;
        const char* skin;
        const char* back;
        const char* figure;
    };
    // In this order: a name no look knows leaves the look that was there.
    const Row rows[] = {
        {{}, "Zarel_01", "Zarel01_bg1", "m_objZarel"},
        {{item(101, 1100, "Mirvo", 10)}, "mirvo_01", "mirvo_bg1", "m_objBeauty"},
        {{item(101, 1100, "Mirvo", 0), item(102, 1102, "Oxa", 10)},
         "oxa_01",
         "oxa_bg1",
         "m_objVask"},
        {{item(103, 1200, "Nameless", 10)}, "oxa_01", "oxa_bg1", "m_objVask"},
        {{item(104, 1009, "Zarel", 10)}, "Zarel_01", "Zarel01_bg1", "m_objZarel"},
        {{item(105, 1101, "Quella", 10)}, "quella_01", "quella_bg1", "m_objquella"},
        // Every look whose name test passes applies in turn: the last one stays.
        {{item(106, 1300, "Mirvo Quella", 10)}, "quella_01", "quella_bg1", "m_objquella"},
        {{item(101, 1100, "Mirvo", 11)}, "Zarel_01", "Zarel01_bg1", "m_objZarel"},
    };
    Dealer s;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.skin + std::string(" ") + r.figure);
        s.serve_inventory(r.inventory);
        EXPECT_EQ(s.sprite("PanelSkin/m_sprSkin"), r.skin);
        EXPECT_FALSE(s.shown("PanelSkin/m_sprSkin"));
        EXPECT_EQ(s.sprite("LobbyList"), r.back);
        EXPECT_EQ(s.figure(), r.figure);
    }
}

TEST(Dealer, TheTableAndTheLoginPageHideTheDealerAndTheLobbyBringsItBack) {
    Dealer s;
    s.serve_inventory({item(102, 1102, "Oxa", 10)});
    EXPECT_EQ(s.figure(), "m_objVask");
    s.game->ShowRoom(true);
    EXPECT_EQ(s.figure(), "");
    s.game->ShowRoom(false);
    EXPECT_EQ(s.figure(), "m_objVask");
    s.at("SingletonGame").get<core::GameConnection>()->OnCloseDoLogin(nullptr);
    EXPECT_EQ(s.figure(), "");
    EXPECT_TRUE(s.shown("PanelLoginPage"));
}

TEST(Dealer, ATapPlaysTheReactionOnceAndTheFigureTakesTapsAgainNearItsEnd) {
    Dealer s;
    s.serve_inventory({});
    const std::string path = "PanelSkin/m_objZarel";
    auto* figure = s.at(path).get<cards::OnColiderClick>();
    const platform::Vec3 rest = s.at(path).local_position();
    s.tap(path);
    EXPECT_EQ(figure->state(), cards::OnColiderClick::kBoin);
    EXPECT_TRUE(figure->bAction);
    s.env.run_for(0.3);
    EXPECT_GT(s.at(path).local_position().y, rest.y);
    const float played = figure->normalized_time();
    s.tap(path);
    EXPECT_GT(figure->normalized_time(), played);

    // Nine tenths in, a tap starts it afresh.
    s.env.run_for(0.8 * 0.9 - 0.3);
    EXPECT_FALSE(figure->bAction);
    s.tap(path);
    EXPECT_TRUE(figure->bAction);
    EXPECT_LT(figure->normalized_time(), 0.1f);

    s.env.run_for(1.0);
    EXPECT_EQ(figure->state(), cards::OnColiderClick::kIdle);
    EXPECT_EQ(s.at(path).local_position().y, rest.y);
    EXPECT_EQ(s.at(path).local_scale().y, 1.0f);
}

}  // namespace
}  // namespace bac::test
