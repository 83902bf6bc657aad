/*
 * Runs a fixture client and reads back what it left behind: the calls recorded by its sound
 * environment and the frames it sent. The first test checks which source each play reaches and
 * what it stops. The second follows server percentages into the dialog's sliders and back out as a
 * save request, and the third checks the conversion that this path relies on.
 */
#include <gtest/gtest.h>

#include "ClientFixture.h"
#include "platform/Pointer.h"
#include "platform/Slider.h"
#include "ui/BSetDlg.h"
#include "ui/BSoundManager.h"

using namespace bac;
using namespace bac::test;

TEST(Sound, EachSourcePlaysItsClipsAndCutsOnlyItsOwnLine) {
    Client c;
    auto* sm = ui::BSoundManager::Inst(c.env.scene);
    ASSERT_NE(sm, nullptr);
    auto& rec = c.env.sound;
    rec.clear();
    // Effect 8 plays further down, so 9 is the first number past the end. Refused numbers must not
    // even stop a running clip, hence the check for an empty record.
    for (int bad : {-1, 9, 100})
        sm->EffectPlay(bad);
    for (int bad : {-1, 18})
        sm->VoicePlay(bad), sm->PlayNum(bad);
    EXPECT_TRUE(rec.calls().empty());

    sm->VoicePlay(11);
    sm->PlayNum(13);
    sm->EffectPlay(2);
    sm->EffectPlay(8);
    EXPECT_EQ(rec.played("voice"), std::vector<std::string>{"voice11"});
    EXPECT_EQ(rec.played("num"), std::vector<std::string>{"voice13"});
    EXPECT_EQ(rec.played("effect"), (std::vector<std::string>{"effect2", "effect8"}));
    // The number never stopped the voice line; the second effect stopped the first.
    int voice_stops = 0, effect_stops = 0;
    // A first play also brings a stop of its own source: one voice line gives 1, two effects give
    // 2. A number that cut the voice would raise the first count to 2.
    for (const auto& call : rec.calls()) {
        voice_stops += call.op == "stop" && call.source == "voice";
        effect_stops += call.op == "stop" && call.source == "effect";
    }
    EXPECT_EQ(voice_stops, 1);
    EXPECT_EQ(effect_stops, 2);

    rec.clear();
    sm->PlayBgmGame();
    sm->PlayBgmLobby();
    EXPECT_EQ(rec.played(), (std::vector<std::string>{"bgm1", "bgm0"}));
    EXPECT_TRUE(rec.calls().back().loop);
}

TEST(Sound, TheSettingsDialogSavesWholePercentagesAndMovesBothMusicSources) {
    Client c;
    c.handshake();
    // Drops the handshake's frames, so the counts below see only the save request.
    c.take_scrambled();
    PTS_USEROPTION_GET_RESULT opt;
    opt.nMusic = 29;
    opt.nVoice = 57;
    opt.nSound = 5;
    c.serve(opt);

    ASSERT_TRUE(platform::Pointer::tap(c.env.at("LobbyList/delSet")));
    auto& dlg = c.env.at("PanelSet");
    EXPECT_TRUE(dlg.active_self());
    EXPECT_FLOAT_EQ(c.env.at("PanelSet/sliderVoice").get<platform::Slider>()->value(), 0.57f);

    // Closing untouched gives back exactly what the server sent.
    ASSERT_TRUE(platform::Pointer::tap(c.env.at("PanelSet/delClose")));
    EXPECT_FALSE(dlg.active_self());
    auto sent = c.take_scrambled();
    ASSERT_EQ(sent.size(), 1u);
    PTC_USEROPTION_SAVE_REQ expected;
    expected.nMusic = 29;
    expected.nVoice = 57;
    expected.nSound = 5;
    EXPECT_EQ(sent[0].body, CMarshal::getByteFromObject(expected));

    platform::Pointer::tap(c.env.at("LobbyList/delSet"));
    c.env.at("PanelSet/sliderMusic").get<platform::Slider>()->set_value(0.755f);
    EXPECT_FLOAT_EQ(c.env.sound.volume("bgm_game"), 0.755f);
    EXPECT_FLOAT_EQ(c.env.sound.volume("bgm_lobby"), 0.755f);
    platform::Pointer::tap(c.env.at("PanelSet/delClose"));
    sent = c.take_scrambled();
    ASSERT_EQ(sent.size(), 1u);
    // 75.5 percent is cut to 75, not rounded up. The other two fields must stay as the server sent
    // them.
    expected.nMusic = 75;
    EXPECT_EQ(sent[0].body, CMarshal::getByteFromObject(expected));
}

TEST(Sound, PercentagesSurviveTheRoundTripThroughFloat) {
    // Neither plain truncation nor rounding to nearest would do: 0.57f lies a hair under 0.57 and
    // must still give 57, while 0.999f must give 99 and not 100.
    for (int p = 0; p <= 100; ++p)
        EXPECT_EQ(ui::BSetDlg::to_percent(static_cast<float>(p) / 100.f), p) << p;
    EXPECT_EQ(ui::BSetDlg::to_percent(0.755f), 75);
    EXPECT_EQ(ui::BSetDlg::to_percent(0.999f), 99);
}
