/*
 * Runs the chip animations in a small scene without a window, moving time on by hand. A chip
 * starts at the button it was taken from, flies to a bet position and stays in that position's
 * list; it later leaves by withdrawal, by settlement or when the table is cleared. The tests look
 * at positions and scales after a flight, and at the lists and node counts that show whether a
 * chip has really gone. The last test covers a button that switches itself off for a while after
 * use.
 */
#include <gtest/gtest.h>

#include "cards/BChipAniManager.h"
#include "cards/BChipItem.h"
#include "cards/DeleyEnable.h"
#include "platform/Button.h"
#include "platform/Sprite.h"
#include "platform/UIButtonDelegate.h"
#include "platform/headless/HeadlessEnv.h"

using namespace bac;
using namespace bac::platform;

namespace {

// A minimal table: the chip template, one chip button, two bet positions and the place withdrawn
// chips fly to. The button's look sits on its child "face", and MakeChip has to carry it over to
// the new chip, whose own sprite name is empty.
constexpr const char* kScene = R"({
  "templates": [
    { "name": "Chip", "components": [ { "type": "BChipItem" } ],
      "children": [ { "name": "sprite", "components": [ { "type": "Sprite", "sprite": "" } ] } ] }
  ],
  "nodes": [
    { "name": "PanelRoom", "children": [
      { "name": "delChip2", "position": [-300, -400], "children": [
        { "name": "face", "components": [ { "type": "Sprite", "sprite": "chip500" } ] } ] },
      { "name": "delPlayer", "position": [-200, 0] },
      { "name": "delBanker", "position": [200, 0] },
      { "name": "removePos", "position": [0, -500] },
      { "name": "chipAniManager",
        "components": [ { "type": "BChipAniManager", "removeObjPos": "/PanelRoom/removePos" } ] }
    ] }
  ]
})";

// Loads the scene and records the effect numbers that the chip manager asks to have played. The
// callback keeps a pointer to this object, so a Table has to stay where it was built.
struct Table {
    HeadlessEnv env;
    BChipAniManager* chips = nullptr;
    std::vector<int> effects;
    Table() {
        // The types must be registered before the scene is loaded, because the loader looks them
        // up by the names in the text.
        env.registry.add<BChipAniManager, BChipItem>();
        env.load(kScene);
        chips = env.at("PanelRoom/chipAniManager").get<BChipAniManager>();
        chips->effectPlay = [this](int id) { effects.push_back(id); };
    }
    // The second node is where the chip flies to and pos is the list that keeps it; the two are
    // independent, so a test may pair them freely.
    Node* bet(int pos, const char* button) {
        return chips->MakeChip(env.at("PanelRoom/delChip2"), env.at(button), pos);
    }
};

TEST(Chips, ChipFliesFromTheButtonAndLandsSpreadAtSmallScale) {
    Table t;
    Node* chip = t.bet(3, "PanelRoom/delBanker");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->get<BChipItem>()->sprite->sprite_name(), "chip500");
    EXPECT_EQ(chip->local_position().x, -300);  // starts on the chip button
    t.env.run_for(0.5);
    const Vec3 p = chip->local_position();
    // The target is at 200, 0 and a chip lands up to 35 units to the right and above, so that
    // stacked chips stay visible. The offset varies, hence a range instead of a fixed point.
    EXPECT_GE(p.x, 200);
    EXPECT_LE(p.x, 235);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.y, 35);
    EXPECT_FLOAT_EQ(chip->local_scale().x, 0.7f);
    EXPECT_FLOAT_EQ(chip->local_scale().y, 0.7f);
    EXPECT_EQ(t.effects, std::vector<int>{5});
    EXPECT_EQ(t.chips->ChipCount(3), 1u);
    // An index outside the positions makes a chip that belongs to no list.
    t.bet(7, "PanelRoom/delBanker");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t.chips->ChipCount(i), i == 3 ? 1u : 0u);
}

TEST(Chips, PlayerAndBankerExcludeEachOther) {
    Table t;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(t.chips->IsBetPos(i)) << i;
    t.bet(1, "PanelRoom/delPlayer");
    // With a chip on 1, only position 3 is barred; 1 itself and the other three stay open for
    // further bets.
    const bool want[] = {true, true, true, false, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t.chips->IsBetPos(i), want[i]) << i;
    // Clearing the table also lifts the exclusion, which would otherwise still keep 3 closed from
    // the bet above.
    t.chips->InitChip();
    t.bet(3, "PanelRoom/delBanker");
    EXPECT_FALSE(t.chips->IsBetPos(1));
    EXPECT_TRUE(t.chips->IsBetPos(3));
}

// The amounts in the undo entry only say which positions are affected: 1,500 on position 1 takes
// back a single chip, leaving 2 of 3.
TEST(Chips, WithdrawalTakesBackOneChipPerNamedPosition) {
    Table t;
    for (int i = 0; i < 3; ++i)
        t.bet(1, "PanelRoom/delPlayer");
    t.bet(2, "PanelRoom/delPlayer");
    t.env.run_for(0.5);
    // Forgets the sounds of the four bets, so that the next check counts the withdrawal alone, one
    // effect per chip taken back.
    t.effects.clear();
    session::BetHistoryInfo undo;
    undo.nBetMoney = {0, 1500, 100, 0, 500};  // position 4 holds no chip: skipped
    t.chips->RemoveChip(undo);
    EXPECT_EQ(t.chips->ChipCount(1), 2u);
    EXPECT_EQ(t.chips->ChipCount(2), 0u);
    EXPECT_EQ(t.effects, (std::vector<int>{5, 5}));
    ASSERT_EQ(t.chips->m_ListChipRemove.size(), 2u);
    Node& flying = *t.chips->m_ListChipRemove[0];
    EXPECT_EQ(flying.get<BChipItem>()->sprite->sprite_name(), "chip500");
    t.env.run_for(0.5);
    EXPECT_FLOAT_EQ(flying.local_position().y, -500);
    EXPECT_FLOAT_EQ(flying.local_scale().x, 1.2f);
    // The replaced chips are gone from the table, not left hidden under it.
    std::size_t chip_nodes = 0;
    t.env.scene.visit([&](Node& n) { chip_nodes += n.get<BChipItem>() != nullptr; });
    // Two chips still lie on position 1 and two have flown off. Five or six nodes would mean that
    // the withdrawn chips were replaced without being destroyed.
    EXPECT_EQ(chip_nodes, 4u);
}

TEST(Chips, SettlementSendsChipsOffAndInitClearsEverything) {
    Table t;
    Node* won = t.bet(1, "PanelRoom/delPlayer");
    Node* lost = t.bet(2, "PanelRoom/delPlayer");
    t.env.run_for(0.5);
    // The two calls send a position's chips to opposite edges: position 1 ends at y = -700 and
    // position 2 at y = 700.
    t.chips->MovePlayer(1);
    t.chips->MoveBanker(2);
    t.chips->MoveBanker(9);  // harmless
    t.env.run_for(3.1);
    EXPECT_FLOAT_EQ(won->local_position().y, -700);
    EXPECT_FLOAT_EQ(won->local_position().x, 0);
    EXPECT_FLOAT_EQ(lost->local_position().y, 700);
    EXPECT_EQ(t.chips->ChipCount(1), 1u);  // chips stay listed until the table is cleared
    session::BetHistoryInfo undo;
    undo.nBetMoney = {0, 0, 100, 0, 0};
    t.chips->RemoveChip(undo);
    // The Ref turns false once its node is destroyed, which a plain pointer could not show. It is
    // taken before the table is cleared, while the chip is still in the list.
    Ref<Node> flying(t.chips->m_ListChipRemove.at(0).get());
    t.chips->InitChip();
    // Clearing a table that is already empty must change nothing, so the second call has no chips
    // to work on.
    t.chips->InitChip();
    t.env.step(0.1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t.chips->ChipCount(i), 0u);
    EXPECT_TRUE(t.chips->m_ListChipRemove.empty());
    EXPECT_FALSE(flying);
    std::size_t chip_nodes = 0;
    t.env.scene.visit([&](Node& n) { chip_nodes += n.get<BChipItem>() != nullptr; });
    EXPECT_EQ(chip_nodes, 0u);
}

// The scene starts with the button disabled, so finding it enabled after one step is the
// component's doing. Each use through the delegate then starts a gap of 1.0 seconds.
TEST(Chips, DelayedButtonIsOffForItsGapAfterEachUse) {
    HeadlessEnv env;
    env.registry.add<DeleyEnable>();
    env.load(R"({"nodes": [ { "name": "delRebet", "components": [
        { "type": "Button", "enabled": false }, { "type": "UIButtonDelegate" },
        { "type": "DeleyEnable", "fGapTime": 1.0 } ] } ]})");
    Node& n = env.at("delRebet");
    auto* button = n.get<Button>();
    env.step(0.05);
    EXPECT_TRUE(button->is_enabled());  // enabled on its first frame
    n.get<UIButtonDelegate>()->ExecuteDelegate();
    EXPECT_FALSE(button->is_enabled());
    // 0.9 seconds is still inside the gap; the further 0.2 makes 1.1 and passes its end. Staying
    // clear of exactly 1.0 keeps the frame length from deciding the result.
    env.run_for(0.9);
    EXPECT_FALSE(button->is_enabled());
    env.run_for(0.2);
    EXPECT_TRUE(button->is_enabled());
}

}  // namespace
