// Two clients side by side in one process: each scene hands out services of its own, and what
// happens in one scene sounds, draws and chances only there.
#include <gtest/gtest.h>

#include "cards/BChipAniManager.h"
#include "login/WalletLinkData.h"
#include "session/Singletons.h"
#include "support/ClientScene.h"
#include "transport/CMarshal.h"
#include "ui/BSoundManager.h"
#include "ui/Global.h"

namespace bac {
namespace {

// A client that can take a seat, with helpers to play the server's answer to a bet and to read
// where the chips came to lie.
struct SeatedClient : test::ClientScene {
    void bet_accepted(int table, int pos, std::int64_t money) {
        PTGAME_BET_RESULT bet;
        bet.byTableNo = static_cast<std::uint8_t>(table);
        bet.nResult = 1;
        bet.nPoint = 100000;
        bet.nBetData[static_cast<std::size_t>(pos)] = money;
        // The stake just accepted is also reported as the running total, so each call describes a
        // position that holds this one bet.
        bet.nMyTotBetData = bet.nBetData;
        serve(bet);
    }
    // Returns copies of the positions in list order, so two scenes can be compared chip by chip.
    std::vector<platform::Vec3> chips_on(int pos) {
        std::vector<platform::Vec3> out;
        auto& chips = *env.at("PanelRoom/chipAniManager").get<BChipAniManager>();
        for (const auto& chip : chips.m_ListChipObjectPos[static_cast<std::size_t>(pos)])
            out.push_back(chip->local_position());
        return out;
    }
};

// Checks that each service exists, differs from the other and belongs to the scene that was asked.
// A failed ASSERT leaves this helper alone; the calling test goes on to the next service.
template <class T>
void expect_own(T* in_a, T* in_b, const platform::Scene& a, const platform::Scene& b,
                const char* what) {
    ASSERT_NE(in_a, nullptr) << what;
    ASSERT_NE(in_b, nullptr) << what;
    EXPECT_NE(in_a, in_b) << what;
    EXPECT_EQ(&in_a->scene(), &a) << what;
    EXPECT_EQ(&in_b->scene(), &b) << what;
}

TEST(SceneServices, EachSceneHandsOutItsOwn) {
    SeatedClient a, b;
    platform::Scene& sa = a.env.scene;
    platform::Scene& sb = b.env.scene;
    expect_own(core::BBacaraGame::Inst(sa), core::BBacaraGame::Inst(sb), sa, sb, "controller");
    EXPECT_EQ(a.game, core::BBacaraGame::Inst(sa));
    EXPECT_EQ(b.game, core::BBacaraGame::Inst(sb));
    expect_own(ui::BSoundManager::Inst(sa), ui::BSoundManager::Inst(sb), sa, sb, "sound");
    expect_own(ui::Global::Inst(sa), ui::Global::Inst(sb), sa, sb, "Global");
    expect_own(&login::WalletLinkData::Inst(sa), &login::WalletLinkData::Inst(sb), sa, sb,
               "wallet link");
    EXPECT_NE(&session::Singletons::Inst(sa), &session::Singletons::Inst(sb));

    // Written in one scene and read in the other: a shared object would show the address in both.
    login::WalletLinkData::Inst(sa).myinfo.strEmail = "a@wallet";
    EXPECT_EQ(login::WalletLinkData::Inst(sb).myinfo.strEmail, "");
    // The first scene going leaves the second one's services as they were.
    auto gone = std::make_unique<SeatedClient>();
    // This reference is valid only until the reset below; the checks after it use the second
    // scene.
    platform::Scene& sg = gone->env.scene;
    EXPECT_NE(ui::Global::Inst(sg), ui::Global::Inst(sb));
    gone.reset();
    EXPECT_EQ(&ui::Global::Inst(sb)->scene(), &sb);
}

TEST(SceneServices, OneScenesTableSoundsAndChancesOnlyInThatScene) {
    SeatedClient a, b;
    // Drops the sounds made while the clients started, so what is recorded from here on comes from
    // sitting down.
    a.env.sound.clear();
    b.env.sound.clear();
    b.sit_at(2);
    EXPECT_EQ(b.room->m_iTableNo, 2);
    EXPECT_EQ(a.room->m_iTableNo, 0);
    EXPECT_EQ(b.env.sound.played("bgm_game"), std::vector<std::string>{"bgm1"});
    EXPECT_TRUE(a.env.sound.calls().empty());

    // Seeded alike, the two scenes' chips land alike however their draws interleave.
    a.sit_at(2);
    // The bets alternate between the scenes. With one shared random source each scene would get
    // every other draw, and the positions compared below would differ.
    for (std::int64_t money : {1000, 5000, 600}) {
        a.bet_accepted(2, 3, money);
        b.bet_accepted(2, 3, money);
    }
    // Gives the chips time to finish flying, so resting places are compared and not points on the
    // way.
    a.env.run_for(2.0);
    b.env.run_for(2.0);
    const auto in_a = a.chips_on(3);
    const auto in_b = b.chips_on(3);
    // Three bets make four chips, so one amount was split. Checking both sizes first keeps the
    // loop within both lists.
    ASSERT_EQ(in_a.size(), 4u);
    ASSERT_EQ(in_b.size(), in_a.size());
    for (std::size_t i = 0; i < in_a.size(); ++i) {
        EXPECT_FLOAT_EQ(in_a[i].x, in_b[i].x) << i;
        EXPECT_FLOAT_EQ(in_a[i].y, in_b[i].y) << i;
    }
    // Guards the comparison above, which would also pass if all chips landed on one point.
    EXPECT_NE(in_a[0].x, in_a[1].x) << "the chips are spread";
}

}  // namespace
}  // namespace bac
