/*
 * Checks sound playback against SDL_mixer itself: a test builds an SdlSound on the clip directory,
 * drives it by source and clip name, then compares the object's own answers with what the mixer
 * channels report. Mixer channels are global to the process, so the channel numbers refer to the
 * SdlSound alive at that moment. Refusals and failures are seen through captured log lines.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "SdlTestEnv.h"
#include "platform/sdl/SdlSound.h"
#include "support/LogCapture.h"

namespace bac::platform::sdl::test {
namespace {

TEST(Sound, TheBuiltClipsPlayOnTheirOwnSourcesWithTheirVolumes) {
    SdlSound sound(BAC_SOUND_DIR);
    ASSERT_TRUE(sound.audible());
    sound.set_volume("effect", 0.5f);
    sound.set_volume("voice", 2.0f);  // clamped
    sound.play("bgm_lobby", "bgm0", true);
    sound.play("effect", "effect3", false);
    sound.play("voice", "voice17", false);
    sound.play("num", "voice9", false);
    // The five sources are channels 0 to 4, each with the clip asked for.
    for (int ch = 0; ch < 5; ++ch)
        EXPECT_EQ(Mix_Playing(ch), ch == 1 ? 0 : 1) << ch;
    // Passing -1 only queries the volume. MIX_MAX_VOLUME is 128, so the 0.5 set before the play
    // must show up as 64 on the effect channel.
    EXPECT_EQ(Mix_Volume(2, -1), MIX_MAX_VOLUME / 2);
    EXPECT_FLOAT_EQ(sound.volume("voice"), 1.0f);
    sound.stop("effect");
    EXPECT_EQ(Mix_Playing(2), 0);
    EXPECT_EQ(sound.playing("effect"), "");
    EXPECT_EQ(sound.playing("voice"), "voice17");
}

TEST(Sound, BadClipNamesAreRefusedAndMissingClipsPlayNothing) {
    bac::test::LogCapture log;
    SdlSound sound(BAC_SOUND_DIR);
    sound.play("effect", "../sound/effect1", false);
    sound.play("effect", "effect99", false);
    EXPECT_EQ(Mix_Playing(2), 0);
    EXPECT_EQ(log.count("refusing clip name"), 1);
    EXPECT_EQ(log.count("cannot load"), 1);
}

TEST(Sound, WithoutAnAudioDeviceTheGameGoesOnSilentAndSaysSoOnce) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    // Set before the SdlSound is built, since SDL looks up the driver when audio is initialised.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    {
        bac::test::LogCapture log;
        SdlSound sound(BAC_SOUND_DIR);
        EXPECT_FALSE(sound.audible());
        sound.set_volume("bgm_lobby", 0.25f);
        sound.play("bgm_lobby", "bgm0", true);
        EXPECT_FLOAT_EQ(sound.volume("bgm_lobby"), 0.25f);
        EXPECT_EQ(sound.playing("bgm_lobby"), "bgm0");
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count("playing silent"), 1);
    }
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

}  // namespace
}  // namespace bac::platform::sdl::test
