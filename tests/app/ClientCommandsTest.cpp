// The client's control commands for links, focus and pictures, its PNG files and the settings
// of the simulated device and the HTTP time-out.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "PngRead.h"
#include "app/ClientSettings.h"
#include "app/ControlChannel.h"
#include "app/PngWriter.h"
#include "platform/Image.h"
#include "platform/Node.h"
#include "platform/Scene.h"

using namespace bac;
using nlohmann::json;

namespace {

// Builds a 3 by 2 picture whose six pixels differ in each channel; pixel 5, for instance, is 200,
// 250, 25, 205. Alpha runs from 200 to 205, so a writer that dropped or premultiplied it would
// fail the exact comparison.
platform::ImageData sample_image() {
    platform::ImageData img;
    img.width = 3;
    img.height = 2;
    for (int i = 0; i < 6; ++i)
        img.rgba.insert(img.rgba.end(),
                        {static_cast<uint8_t>(40 * i), static_cast<uint8_t>(255 - i),
                         static_cast<uint8_t>(i * i), static_cast<uint8_t>(200 + i)});
    return img;
}

// The process id keeps test programs running side by side from overwriting each other's files.
// Nothing is created here, and removing the file is left to the caller.
std::string temp_file(const std::string& name) {
    return "/tmp/bac-app-" + std::to_string(getpid()) + "-" + name;
}

}  // namespace

// Round trip through a second implementation: a mistake shared by a writer and its own reader
// would cancel out, whereas libpng has to accept the file as it stands.
TEST(PngWriter, WritesPixelsThatAnotherReaderGetsBackExactly) {
    const std::string file = temp_file("sample.png");
    // write_png gives back nothing on success and an error text on failure, so a filled optional
    // below means refusal.
    ASSERT_EQ(app::write_png(sample_image(), file), std::nullopt);
    platform::ImageData back;
    ASSERT_TRUE(test::read_png(file, back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, sample_image().rgba);
    std::remove(file.c_str());

    // One byte less leaves 23 where 3 * 2 pixels of 4 bytes need 24; the writer has to compare the
    // buffer with the dimensions instead of reading past its end.
    platform::ImageData broken = sample_image();
    broken.rgba.pop_back();
    EXPECT_TRUE(app::write_png(broken, temp_file("broken.png")));
    EXPECT_TRUE(app::write_png(platform::ImageData{}, temp_file("empty.png")));
    // The failure text must name the path, so that whoever asked for the picture can see which
    // file could not be written.
    auto err = app::write_png(sample_image(), "/nonexistent-dir/x.png");
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("/nonexistent-dir/x.png"), std::string::npos) << *err;
}

// Sends commands as JSON text, as a controlling program would, and checks both the answer and the
// effect: links and focus through the hooks, pictures through the scene and the saved file.
TEST(ControlChannel, LinkFocusAndImageCommands) {
    platform::Scene scene;
    auto& qr = scene.create_root("PanelQR").add_child("m_QrTexture");
    auto& image = qr.add<platform::Image>();
    scene.create_root("Plain");
    std::vector<std::string> links;
    std::vector<bool> focus;
    app::ControlChannel::Hooks hooks;
    // The hooks only record their calls, so the counts at the end can show that a refused command
    // never got as far as a hook.
    hooks.link = [&](const std::string& u) { links.push_back(u); };
    hooks.focus = [&](bool on) { focus.push_back(on); };
    std::ostringstream out;
    app::ControlChannel channel(scene, hooks, out);
    // Dereferences the result unchecked, which is fine for commands answered within the same call,
    // as those here are.
    auto run = [&](const json& cmd) { return *channel.handle(cmd.dump(), 0); };

    EXPECT_EQ(run({{"cmd", "link"}, {"url", "baccarat://gameClient"}})["ok"], true);
    EXPECT_EQ(run({{"cmd", "focus"}, {"on", false}})["ok"], true);
    EXPECT_EQ(run({{"cmd", "focus"}, {"on", true}})["ok"], true);
    EXPECT_EQ(links, std::vector<std::string>{"baccarat://gameClient"});
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));

    // An image node is known by its size, before and after it shows a picture.
    auto got = run({{"cmd", "get"}, {"path", "PanelQR/m_QrTexture"}});
    // The width is reported as 0 while no picture is set; the key is missing only for a node
    // without an Image, as the check on Plain shows.
    EXPECT_EQ(got["width"], 0);
    ASSERT_TRUE(image.set_image(sample_image()));
    got = run({{"cmd", "get"}, {"path", "PanelQR/m_QrTexture"}});
    EXPECT_EQ(got["width"], 3);
    EXPECT_EQ(got["height"], 2);
    EXPECT_FALSE(run({{"cmd", "get"}, {"path", "Plain"}}).contains("width"));

    const std::string file = temp_file("qr.png");
    auto saved = run({{"cmd", "save_image"}, {"path", "PanelQR/m_QrTexture"}, {"file", file}});
    EXPECT_EQ(saved["ok"], true) << saved.dump();
    platform::ImageData back;
    ASSERT_TRUE(test::read_png(file, back));
    EXPECT_EQ(back.rgba, sample_image().rgba);
    std::remove(file.c_str());

    // Pairs a faulty command with its exact error text. The cases cover a missing argument, one of
    // the wrong type, a node without the needed component and a path that leads nowhere.
    struct Refusal {
        json cmd;
        std::string says;
    } refusals[] = {
        {{{"cmd", "link"}}, "missing \"url\""},
        {{{"cmd", "focus"}, {"on", "no"}}, "\"on\" must be true or false"},
        {{{"cmd", "save_image"}, {"path", "PanelQR/m_QrTexture"}}, "missing \"file\""},
        {{{"cmd", "save_image"}, {"path", "Plain"}, {"file", file}}, "Plain has no image"},
        {{{"cmd", "save_image"}, {"path", "Nowhere"}, {"file", file}}, "no node Nowhere"},
        {{{"cmd", "tap"}, {"path", "Plain"}}, "Plain has nothing to click"},
    };
    for (const Refusal& r : refusals) {
        auto a = run(r.cmd);
        EXPECT_EQ(a["ok"], false) << r.cmd.dump();
        EXPECT_EQ(a.value("error", ""), r.says) << r.cmd.dump();
    }
    // Still the one link and two focus changes of the accepted commands: the refused ones in the
    // table were stopped before the hooks.
    EXPECT_EQ(links.size(), 1u);
    EXPECT_EQ(focus.size(), 2u);
}

// Covers the values used when neither a file nor an override is given, then accepted overrides,
// then refused ones. The loader returns a variant: settings on success, an error string otherwise.
TEST(ClientSettings, SimulatedDeviceAndHttpTimeout) {
    auto defaults = std::get<app::ClientSettings>(app::load_client_settings(std::nullopt, {}));
    EXPECT_EQ(defaults.android_sdk, 33);
    EXPECT_FALSE(defaults.battery_exempt);
    EXPECT_EQ(defaults.http_timeout_seconds, 10);

    auto set = std::get<app::ClientSettings>(app::load_client_settings(
        std::nullopt,
        {"platform.android_sdk=25", "platform.battery_exempt=true", "http.timeout_seconds=2.5"}));
    EXPECT_EQ(set.android_sdk, 25);
    EXPECT_TRUE(set.battery_exempt);
    // 2.5 has an exact binary form, so comparing with plain equality is reliable here.
    EXPECT_EQ(set.http_timeout_seconds, 2.5);

    // Out-of-range numbers stand beside wrong types: a quoted 33 is a string and 1 is not a
    // boolean. The time-out must be above zero and 601 is already too long; nan needs its own case
    // because comparisons with it are false.
    for (const char* bad :
         {"platform.android_sdk=0", "platform.android_sdk=\"33\"", "platform.battery_exempt=1",
          "http.timeout_seconds=0", "http.timeout_seconds=-1", "http.timeout_seconds=601",
          "http.timeout_seconds=nan"}) {
        auto r = app::load_client_settings(std::nullopt, {bad});
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << bad;
        // The key is the text before the equals sign: "http.timeout_seconds=601" gives
        // "http.timeout_seconds", and the error must then contain "setting http.timeout_seconds".
        const std::string key = std::string(bad).substr(0, std::string(bad).find('='));
        EXPECT_NE(std::get<std::string>(r).find("setting " + key), std::string::npos)
            << std::get<std::string>(r);
    }
}
