#pragma once
// Everything a test of the logic needs in one object: a scene with its context, the manual
// clock, the tweener, the frame loop and recording services; scene files are loaded into it
// with the widgets and any registered behaviours.

#include <memory>
#include <string>
#include <string_view>

#include "platform/ComponentRegistry.h"
#include "platform/Context.h"
#include "platform/FrameLoop.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/Tweener.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingUrlOpener.h"
#include "platform/headless/ScriptedHttpClient.h"
#include "platform/headless/SoundRecorder.h"

namespace bac::platform {

class HeadlessEnv {
  public:
    static constexpr std::uint32_t kRandomSeed = 1;
    explicit HeadlessEnv(std::int64_t start_local_ticks = ManualClock::kDefaultStartTicks);

    ManualClock clock;
    Scene scene;
    Tweener tweener;
    SoundRecorder sound;
    ScriptedHttpClient http;
    RecordingUrlOpener urls;
    HeadlessPlatformInfo platform;
    RecordingAndroidBridge android;
    RecordingQrEncoder qr;
    // Seeded the same for every test, so a test draws the same chances run after run.
    RandomSource random{kRandomSeed};
    ComponentRegistry registry;
    Context context;
    FrameLoop loop;

    // Moves the clock by dt and runs one frame.
    void step(double dt);
    // Frames of 1/fps seconds until `seconds` have passed (the last frame may be shorter).
    void run_for(double seconds, double fps = 60);
    // Loads scene JSON; throws std::runtime_error with the loader's message on bad input.
    void load(std::string_view json_text);
    void load_file(const std::string& path);
    // The node at a scene path; throws when it is missing.
    Node& at(std::string_view path) const;
};

}  // namespace bac::platform
