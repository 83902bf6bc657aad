/*
 * Builds small scenes, draws them in a hidden software window and checks the pixels that come
 * back. Each test places nodes, calls grab for a frame and measures it by single pixels, by counts
 * of lit pixels or by the box around them. Expected places follow from the scene's axes: the
 * origin is the middle of the 1280 x 720 screen and y points up, while surface rows count down.
 * Each frame belongs to the test, which frees it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "SdlTestEnv.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Modal.h"
#include "platform/ScrollView.h"
#include "platform/Slider.h"
#include "platform/Sprite.h"
#include "platform/TextInput.h"
#include "platform/Toggle.h"
#include "platform/net/QrCodegenEncoder.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SpriteCatalogue.h"
#include "support/SourcePath.h"
#include "ui/PopupMamager.h"
#include "ui/UiComponents.h"

namespace bac::platform::sdl::test {
namespace {

using Renderer = WindowFixture;

// The size is given outright, so the box covers a known number of pixels. The sprite is returned
// for tinting: on white, a colour of 0.2 gives a channel of 0.2 * 255 = 51.
Sprite& white_box(Node& n, float w, float h) {
    auto& s = n.add<Sprite>();
    s.set_sprite_name("white");
    s.set_size(w, h);
    return s;
}

// Lit pixels inside a screen rectangle.
int lit_in(SDL_Surface* s, SDL_Rect r) {
    int n = 0;
    // The rectangle is not clipped to the surface, so it must lie wholly inside it.
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            n += (reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                  y * s->pitch)[x] &
                  0xFFFFFF) != 0;
    return n;
}

TEST_F(Renderer, EveryWidgetKindIsDrawnAndDrawingChangesNothingInTheScene) {
    Node& root = env.scene.create_root("Screen");
    struct Place {
        const char* name;
        float x, y;
    };
    // One widget per node, each on its own spot of the screen.
    const Place places[] = {{"sprite", -500, 250}, {"label", -200, 250}, {"button", 100, 250},
                            {"toggle", 400, 250},  {"slider", -450, 50}, {"bar", -50, 50},
                            {"input", 380, 50},    {"list", -500, -200}, {"image", -150, -200},
                            {"scroll", 250, -200}};
    for (const Place& p : places)
        root.add_child(p.name).set_local_position({p.x, p.y, 0});
    root.find("sprite")->add<Sprite>().set_sprite_name("spadeA");
    root.find("label")->add<Label>().set_text("뱅커 플레이어");
    root.find("button")->add<Button>().set_normal_sprite("btn_ok");
    root.find("toggle")->add<Toggle>().set_on(true);
    root.find("slider")->add<Slider>().set_value(0.5f);
    root.find("bar")->add<ProgressBar>().set_value(0.75f);
    root.find("input")->add<TextInput>().set_text("abc");
    root.find("list")->add<TextList>().add("line one");
    ImageData img{32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 255)};
    ASSERT_TRUE(root.find("image")->add<Image>().set_image(img));
    auto& sv = root.find("scroll")->add<ScrollView>();
    sv.set_size(200, 120);
    // At 60 x 60 the content fits inside the 200 x 120 view, so clipping takes nothing from it.
    white_box(root.find("scroll")->add_child("content"), 60, 60);

    // The whole tree is dumped before and after the frame; a renderer that wrote to any described
    // state would make the two texts differ.
    const auto before = root.describe().dump();
    SDL_Surface* frame = grab("widgets");
    ASSERT_TRUE(frame);
    EXPECT_EQ(root.describe().dump(), before);
    for (const Place& p : places) {
        // For the sprite at (-500, 250) this gives (640 - 500, 360 - 250) = (140, 110), and the
        // rectangle tested is 40 x 20 around it. More than 50 of those 800 pixels must be lit.
        const SDL_FPoint c = SceneRenderer::to_screen({p.x, p.y, 0});
        EXPECT_GT(lit_in(frame, {int(c.x) - 20, int(c.y) - 10, 40, 20}), 50) << p.name;
    }
    SDL_FreeSurface(frame);
}

TEST_F(Renderer, AModalPanelIsDrawnOverEverythingOverADimmerOfWhatLiesBeneath) {
    // The panel's root comes first, so tree order alone would bury it under the screen.
    Node& panel = env.scene.create_root("Dialog");
    panel.add<Modal>();
    white_box(panel, 200, 200).set_color({0.2f, 0.4f, 1, 1});
    white_box(env.scene.create_root("Screen"), 1280, 720);
    // Red is bits 16 to 23 of an ARGB8888 pixel.
    auto red_at = [](SDL_Surface* s, int x, int y) {
        const Uint32 p =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
        return int((p >> 16) & 0xFF);
    };
    // The closed frame is the reference: an inactive modal panel must neither show nor dim, so
    // both points read the full white of the screen.
    panel.set_active(false);
    SDL_Surface* closed = grab("closed");
    panel.set_active(true);
    SDL_Surface* open = grab("open");
    ASSERT_TRUE(closed && open);
    EXPECT_EQ(red_at(closed, 100, 100), 255);
    EXPECT_EQ(red_at(closed, 640, 360), 255);
    // Beneath the panel the screen keeps 40 % of its light; the panel itself shows whole.
    EXPECT_NEAR(red_at(open, 100, 100), 102, 2);
    EXPECT_NEAR(red_at(open, 1200, 700), 102, 2);
    // The panel's own red is 0.2 * 255 = 51. Had the dimmer covered it too, about 20 would be
    // left.
    EXPECT_NEAR(red_at(open, 640, 360), 51, 2);
    SDL_FreeSurface(closed);
    SDL_FreeSurface(open);
}

// A timed message marked Overlay shows over an open modal panel, undimmed, and takes no tap.
TEST_F(Renderer, AnOverlayIsDrawnOverAnOpenModalPanelAndTakesNoTap) {
    // The message is the first root and lies wholly within the larger panel, so in tree order the
    // panel would hide it.
    Node& message = env.scene.create_root("Message");
    message.add<Overlay>();
    white_box(message, 100, 100).set_color({1, 0, 0, 1});
    Node& panel = env.scene.create_root("Dialog");
    panel.add<Modal>();
    white_box(panel, 400, 400).set_color({0, 0, 1, 1});
    SDL_Surface* frame = grab("overlay");
    ASSERT_TRUE(frame);
    const Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) +
                                                     360 * frame->pitch)[640];
    EXPECT_EQ(int((p >> 16) & 0xFF), 255);  // red, whole: over the panel and its dimmer
    // The panel is pure blue, so any blue here would mean that it shows through the message.
    EXPECT_EQ(int(p & 0xFF), 0);
    SDL_FreeSurface(frame);
    // The point lies on both boxes. No target at all or a target on another node passes; only a
    // hit on the message fails.
    const auto* tap = window->renderer().taps().hit(640, 360, false);
    EXPECT_TRUE(!tap || tap->node.get() != &message);
}

TEST_F(Renderer, WorldTransformsPlaceRotateSquashAndScale) {
    struct Case {
        const char* what;
        Vec3 position, rotation, scale;
        bool parent_active;
        SDL_Rect box;  // expected lit box (w, h of 0: nothing)
    };
    // The parent's move to (50, 25) puts the plain box's centre at screen (690, 335), so its 100 x
    // 50 area starts at (640, 310). A quarter turn about z swaps width and height around the same
    // centre. A turn of 60 degrees about y halves the width, as cos 60 is 0.5. Doubling gives 200
    // x 100 from (590, 285).
    const Case cases[] = {
        {"plain", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, true, {640, 310, 100, 50}},
        {"moved up and right", {100, 100, 0}, {0, 0, 0}, {1, 1, 1}, true, {740, 210, 100, 50}},
        {"quarter turn on screen", {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, true, {665, 285, 50, 100}},
        {"card turn squashes", {0, 0, 0}, {0, 60, 0}, {1, 1, 1}, true, {665, 310, 50, 50}},
        {"scaled", {0, 0, 0}, {0, 0, 0}, {2, 2, 1}, true, {590, 285, 200, 100}},
        {"inactive parent", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Node& parent = env.scene.create_root(c.what);
        parent.set_local_position({50, 25, 0});  // the parent's move carries the child along
        Node& n = parent.add_child("box");
        white_box(n, 100, 50);
        n.set_local_position(c.position);
        n.set_local_rotation(c.rotation);
        n.set_local_scale(c.scale);
        parent.set_active(c.parent_active);
        SDL_Surface* frame = grab("transform");
        ASSERT_TRUE(frame);
        const SDL_Rect box = lit_box(frame);
        EXPECT_NEAR(box.w, c.box.w, 2) << c.what;
        EXPECT_NEAR(box.h, c.box.h, 2) << c.what;
        // With nothing lit, lit_box returns all zeros, so a position is compared only where a box
        // is expected.
        if (c.box.w > 0) {
            EXPECT_NEAR(box.x, c.box.x, 2) << c.what;
            EXPECT_NEAR(box.y, c.box.y, 2) << c.what;
        }
        SDL_FreeSurface(frame);
        env.scene.destroy(parent);
        // The destroyed parent is flushed at once because no step runs between cases; a leftover
        // box would widen the next case's lit box.
        env.scene.flush_destroyed();
    }
}

TEST_F(Renderer, ScrollViewsClipTheirContentAndShowItMovedByTheOffset) {
    Node& view = env.scene.create_root("View");
    auto& sv = view.add<ScrollView>();
    // The view covers screen rows 260 to 460. The outside box, 300 up, has its centre at row 60
    // and so falls beyond it.
    sv.set_size(200, 200);
    Node& inside = view.add_child("inside");
    white_box(inside, 40, 40);
    Node& outside = view.add_child("outside");
    white_box(outside, 40, 40);
    outside.set_local_position({0, 300, 0});

    SDL_Surface* frame = grab("scroll");
    // If the outside box were drawn too, the lit box would run from row 40 to row 380, a height of
    // 340.
    EXPECT_EQ(lit_box(frame).h, 40);  // only the inside box
    SDL_FreeSurface(frame);

    // The offset is added to the content's position: 300 - 300 = 0 centres the second box, from
    // row 340, and the first goes down to -300, out of view.
    sv.set_offset({0, -300, 0});  // scrolled so that the second box sits in the middle
    frame = grab("scroll2");
    const SDL_Rect box = lit_box(frame);
    EXPECT_EQ(box.h, 40);
    EXPECT_NEAR(box.y, 340, 1);
    SDL_FreeSurface(frame);

    // Content half out of the view is cut at the view's edge.
    outside.set_local_position({0, 100, 0});
    // Back at no offset, the box at y 100 spans rows 240 to 280. The view begins at row 260, so
    // the lit area must begin there as well.
    sv.set_offset({});
    frame = grab("scroll3");
    EXPECT_EQ(lit_box(frame).y, 260);
    SDL_FreeSurface(frame);
}

TEST_F(Renderer, ALabelIsDrawnInsideItsBoxOnLinesOfItsOwn) {
    Node& n = env.scene.create_root("Text");
    auto& label = n.add<Label>();
    struct Case {
        const char* why;
        const char* text;
        float w, h;
        Label::Align align;
        int lines;  // how many lines' height the drawn text takes, about
    };
    const Case cases[] = {
        {"a long text wraps at its spaces",
         "The table closed for the night; your stakes went back to your balance.", 300, 200,
         Label::Align::Center, 3},
        {"its own breaks end lines", "one\ntwo\r\nthree", 300, 200, Label::Align::Center, 3},
        {"a one-line box shrinks the text, then cuts it",
         "The table closed for the night; your stakes went back to your balance.", 300, 0,
         Label::Align::Center, 1},
        {"left aligned", "BP", 300, 0, Label::Align::Left, 1},
        {"right aligned", "BP", 300, 0, Label::Align::Right, 1},
    };
    // The line height at the default size is the unit for the line counts and stands in for the
    // height of a box whose h is 0.
    const int line = window->fonts().line_height(Label::kDefaultSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        label.set_text(c.text);
        label.set_box(c.w, c.h);
        label.set_align(c.align);
        SDL_Surface* shot = grab("label");
        ASSERT_TRUE(shot);
        const SDL_Rect ink = lit_box(shot);
        // The label's box is centred on the screen: 300 x 200 gives a rectangle from (490, 260).
        const SDL_Rect box{640 - int(c.w) / 2, 360 - (c.h > 0 ? int(c.h) : line) / 2, int(c.w),
                           c.h > 0 ? int(c.h) : line};
        SDL_Rect both{};
        // This also fails for a label that drew nothing, since an empty rectangle intersects
        // nothing. The intersection equals the ink only if no lit pixel lies outside the box.
        ASSERT_TRUE(SDL_IntersectRect(&ink, &box, &both));
        EXPECT_TRUE(SDL_RectEquals(&both, &ink))
            << ink.x << "," << ink.y << " " << ink.w << "x" << ink.h << " out of its box";
        // Ink seldom fills its lines exactly, so the ratio may be off by 0.6: three lines pass
        // from 2.4 to 3.6.
        EXPECT_NEAR(float(ink.h) / float(line), float(c.lines), 0.6f);
        // "BP" is far narrower than 300, so ink within 4 pixels of an edge shows that the
        // alignment took effect.
        if (c.align == Label::Align::Left) {
            EXPECT_LT(ink.x, box.x + 4);
        }
        if (c.align == Label::Align::Right) {
            EXPECT_GT(ink.x + ink.w, box.x + box.w - 4);
        }
        SDL_FreeSurface(shot);
    }
}

TEST_F(Renderer, ScreenshotsOfEveryPopupKindAndTheQrPopupShowTheirKoreanText) {
    ui::register_ui_components(env.registry);
    env.load_file(bac::test::source_path("assets/scene/popup.json"));
    window->sprites().register_sizes(env.scene);
    env.step(0.02);
    auto* manager = env.at("PanelPopupM").get<ui::PopupMamager>();
    ASSERT_TRUE(manager);
    const std::string message = "연결이 끊어졌습니다. 다시 로그인하세요.";
    // Checked first, so that the pixels counted later come from real glyphs.
    ASSERT_TRUE(window->fonts().missing_glyphs(message).empty());
    using K = ui::PopupMamager::POPUPTYPE;
    // Counts the kinds whose frame has fewer lit pixels than half their panel's area: 102400 for a
    // 640 x 320 panel, 42160 for the 680 x 124 strip. The check after the loop expects none.
    int blank = 0;
    // The timed message is a compact strip; the others are 640 x 320 panels.
    struct Panel {
        K kind;
        int w, h;
    };
    for (auto [kind, w, h] : {Panel{K::POPUP, 680, 124}, Panel{K::POPUPOK, 640, 320},
                              Panel{K::OKCANCLE, 640, 320}, Panel{K::NOTICE_EXIT, 640, 320},
                              Panel{K::UPDATE, 640, 320}, Panel{K::DISCONNECT, 640, 320}}) {
        // Hiding the previous kind first keeps its pixels out of this frame, where they could make
        // a blank pop-up pass.
        manager->HideAll();
        ASSERT_TRUE(manager->Show(kind, message, 60)) << int(kind);
        env.step(0.02);
        SDL_Surface* shot = grab("popup");
        // With this variable set, each kind's picture also stays in /tmp under its number, to be
        // looked at by eye.
        if (std::getenv("BAC_KEEP_SHOTS")) {
            std::string e;
            window->save_png("/tmp/popup" + std::to_string(int(kind)) + ".png", e);
        }
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->w, 1280);
        EXPECT_EQ(shot->h, 720);
        // The panel and its text.
        blank += lit_pixels(shot) < w * h / 2;
        SDL_FreeSurface(shot);
    }
    EXPECT_EQ(blank, 0);

    // The QR pop-up: a generated code on a frame, with a Korean caption.
    manager->HideAll();
    Node& qr = env.scene.create_root("PanelQR");
    qr.add<Sprite>().set_sprite_name("qr_frame");
    auto code = net::QrCodegenEncoder().encode(R"({"qid":"1234"})", 256);
    // The code is dereferenced below, so a failed encoding must end the test here.
    ASSERT_TRUE(code);
    qr.add_child("Qr").add<Image>().set_image(*code);
    qr.add_child("Caption").set_local_position({0, -180, 0});
    qr.find("Caption")->add<Label>().set_text("지갑 앱으로 QR 코드를 스캔하세요");
    EXPECT_TRUE(window->fonts().missing_glyphs(qr.find("Caption")->get<Label>()->text()).empty());
    SDL_Surface* shot = grab("qr");
    ASSERT_TRUE(shot);
    const SDL_Rect box = lit_box(shot);
    EXPECT_GE(box.w, 300);
    // The caption's centre is at row 360 + 180 = 540, so a lit box that takes it in reaches
    // further down than the code alone.
    EXPECT_GE(box.h, 300 + 20);
    SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace bac::platform::sdl::test
