// The login page as the program shows it (the client's scene files, the version and notice feeds
// answered), saved through the control channel's screenshot command.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "SdlTestEnv.h"
#include "app/ClientScene.h"
#include "app/ControlChannel.h"
#include "login/WalletLinkData.h"
#include "platform/Label.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/SpriteCatalogue.h"
#include "support/SourcePath.h"

namespace bac::platform::sdl::test {
namespace {

// Drives the client's login scene in a hidden window and reads the result back twice: as pixels
// from a PNG the control channel saved, and as label texts from the live scene. The fixture loads
// the scene and gives the feeds their answers before it lets time run, so the tests start on a
// settled page. The second test needs no window and checks how the channel answers when a
// screenshot cannot be made.
constexpr const char* kFeed = "http://feed.test";
const std::string kNotice = "점검 안내: 오늘 밤 바카라 테이블 ♠♥♦♣ 이벤트가 열립니다";

struct LoginScreen : WindowFixture {
    void SetUp() override {
        WindowFixture::SetUp();
        // Component types are registered before the scene files are loaded, since the loader needs
        // them to build the nodes' components.
        app::register_client_components(env.registry);
        const std::string dir = bac::test::source_path("assets/scene/");
        for (const char* f : {"popup.json", "login.json", "qr.json", "lobby.json", "settings.json"})
            env.load_file(dir + f);
        app::connect_client(env.scene);
        window->sprites().register_sizes(env.scene);
        // The origin set here is the prefix of both addresses answered below. Both answers are in
        // place before time runs, so a request made in that second finds them.
        login::WalletLinkData::Inst(env.scene).settings.feed_origin = kFeed;
        env.http.respond_ok(std::string(kFeed) + "/version",
                            "<?xml version=\"1.0\"?>\n<VERSION><GOOGLE>27</GOOGLE><SK>1</SK>"
                            "</VERSION>\n");
        env.http.respond_ok(std::string(kFeed) + "/notice",
                            "<user_info>\n<NOTICE>\n<FLAG>true</FLAG>\n<TYPE>0</TYPE>\n"
                            "<DATESTART>202401010000</DATESTART>\n<DATEEND>202401012359</DATEEND>"
                            "\n<MESSAGE>" +
                                kNotice +
                                "</MESSAGE>\n<IP>10.1.2.3</IP>\n</NOTICE>\n</user_info>\n");
        env.run_for(1.0);
    }
};

// Texts of the active labels under a node.
void active_texts(const Node& n, std::vector<std::string>& out) {
    if (!n.active_self() || n.is_destroyed())
        return;
    // An inactive or destroyed node has already ended the walk for its whole subtree, so a label
    // under a closed panel is not collected. Empty labels are skipped, and texts come out parent
    // first.
    if (auto* l = n.get<Label>(); l && !l->text().empty())
        out.push_back(l->text());
    for (const auto& c : n.children())
        active_texts(*c, out);
}

TEST_F(LoginScreen, TheScreenshotCommandSavesTheLoginPageWithItsKoreanNoticeAndNoMissingGlyph) {
    std::ostringstream sink;
    app::ControlChannel::Hooks hooks;
    hooks.screenshot = [&](const std::string& file, std::string& error) {
        return window->save_png(file, error);
    };
    app::ControlChannel channel(env.scene, hooks, sink);
    const std::string file = temp_png("login");
    // The path is pasted into the JSON unescaped, so it must hold no quote or backslash.
    auto answer = channel.handle(R"({"cmd":"screenshot","file":")" + file + "\"}", 0);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["ok"], true) << answer->dump();

    SDL_Surface* png = IMG_Load(file.c_str());
    // Removed before the assertion on the loaded image, so a failed load leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(png) << IMG_GetError();
    // lit_pixels reads each pixel as a 32-bit word, so the image is converted whatever format the
    // PNG loaded as.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(png);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->w, 1280);
    EXPECT_EQ(shot->h, 720);
    // The page's background covers the screen; a blank or half-drawn frame does not.
    EXPECT_GT(lit_pixels(shot), 1280 * 720 * 9 / 10);
    SDL_FreeSurface(shot);

    std::vector<std::string> texts;
    // The notice may stand in the page or in the pop-up panel; either counts as shown.
    active_texts(env.at("PanelLoginPage"), texts);
    active_texts(env.at("PanelPopupM"), texts);
    bool notice_shown = false;
    for (const auto& t : texts) {
        // A search, not a comparison, because a label may hold more than the notice.
        notice_shown |= t.find(kNotice) != std::string::npos;
        EXPECT_TRUE(window->fonts().missing_glyphs(t).empty()) << t;
    }
    EXPECT_TRUE(notice_shown) << "the notice is not on the page";
}

TEST(ScreenshotCommand, IsRefusedWithTheReasonWhenThereIsNoWindowOrNoFile) {
    HeadlessEnv env;
    std::ostringstream sink;
    app::ControlChannel headless(env.scene, {}, sink);
    auto a = headless.handle(R"({"cmd":"screenshot","file":"/tmp/x.png"})", 0);
    ASSERT_TRUE(a);
    EXPECT_EQ((*a)["ok"], false);
    EXPECT_NE((*a)["error"].get<std::string>().find("headless"), std::string::npos);

    app::ControlChannel::Hooks hooks;
    hooks.screenshot = [](const std::string&, std::string& error) {
        error = "cannot save";
        return false;
    };
    app::ControlChannel failing(env.scene, hooks, sink);
    // The file name is absent, empty, then a number: each must still get an answer, with ok false.
    for (const char* line : {R"({"cmd":"screenshot"})", R"({"cmd":"screenshot","file":""})",
                             R"({"cmd":"screenshot","file":7})"}) {
        auto b = failing.handle(line, 0);
        ASSERT_TRUE(b);
        EXPECT_EQ((*b)["ok"], false) << line;
    }
    // With a usable name the hook runs, and the text it put in error must reach the answer
    // unchanged.
    auto c = failing.handle(R"({"cmd":"screenshot","file":"/tmp/x.png"})", 0);
    EXPECT_EQ((*c)["error"], "cannot save");
}

}  // namespace
}  // namespace bac::platform::sdl::test
