/*
 * Checks that the sprite catalogue has a picture for the names the game's code and scene files
 * use, that the fonts cover sample texts, and that UTF-8 decoding survives bad bytes. The
 * catalogue tests gather names and look them up with find(), because lookup() would answer an
 * unknown name with the placeholder and hide the gap. Where pictures must differ, their pixels go
 * into a set, which has to end up as large as the number of names. One Fonts and one
 * SpriteCatalogue serve the whole suite, so anything a lookup changes in them is seen by later
 * tests.
 */
#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "SdlTestEnv.h"
#include "app/ClientScene.h"
#include "cards/CCardDefine.h"
#include "platform/SceneLoader.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/SpriteCatalogue.h"
#include "shop/SkinLooks.h"
#include "support/LogCapture.h"
#include "support/SourcePath.h"

namespace bac::platform::sdl::test {
namespace {

struct Catalogue : ::testing::Test {
    static void SetUpTestSuite() {
        // No subsystem is started: the tests read the pages as surfaces in memory and open no
        // window.
        SDL_Init(0);
        fonts = new Fonts();
        sprites = new SpriteCatalogue(*fonts);
    }
    static void TearDownTestSuite() {
        // The catalogue was built on a reference to the fonts, so it goes first.
        delete sprites;
        delete fonts;
    }
    // The entry's pixels, so that two sprites can be told apart.
    static std::string pixels(const SpriteEntry& e) {
        // Sprites share a page, so the copy goes row by row: rows lie pitch bytes apart and a
        // pixel takes 4 bytes. An entry at x 10 that is 120 wide gives bytes 40 to 519 of each of
        // its rows.
        SDL_Surface* page = sprites->page(e.page);
        std::string out;
        for (int y = e.y; y < e.y + e.h; ++y)
            out.append(static_cast<const char*>(page->pixels) + y * page->pitch + e.x * 4,
                       static_cast<std::size_t>(e.w) * 4);
        return out;
    }
    static inline Fonts* fonts = nullptr;
    static inline SpriteCatalogue* sprites = nullptr;
};

TEST_F(Catalogue, EveryCardFaceTheLogicNamesIsDrawnAndEachLooksDifferent) {
    std::set<std::string> names, looks;
    // A card's number holds the rank above the low four bits and the suit within them: rank 14
    // with suit 2 is 14 * 16 + 2 = 226. The 56 numbers made here give 52 names, and 0 adds the
    // back.
    for (int rank = 1; rank <= 14; ++rank)
        for (int suit = 0; suit < 4; ++suit)
            names.insert(*CCardDefine::ConvertCardToCardName2((rank << 4) | suit));
    names.insert(*CCardDefine::ConvertCardToCardName2(0));
    // The ace comes as rank 1 and 14 under one name; 13 ranks, 4 suits and the back.
    ASSERT_EQ(names.size(), 53u);
    for (const auto& n : names) {
        const SpriteEntry* e = sprites->find(n);
        ASSERT_NE(e, nullptr) << n;
        EXPECT_EQ(e->w, 120) << n;
        looks.insert(pixels(*e));
    }
    // Fewer looks than names would mean that two cards cannot be told apart on the table.
    EXPECT_EQ(looks.size(), names.size());
}

TEST_F(Catalogue, MarksChipsMedalsAndSkinsTheGameNamesAreAllThere) {
    std::vector<std::string> names;
    // The number is padded to three digits, so 16 asks for the name ending in "_016".
    for (int n : {16, 17, 85, 86, 87, 88, 89, 90})
        names.push_back(fmt::format("바카라_게임룸데이타01_{:03}", n));
    for (int n = 51; n <= 62; ++n)
        names.push_back(fmt::format("바카라_게임룸데이타01_{:03}", n));
    for (int n = 69; n <= 80; ++n)
        names.push_back(fmt::format("바카라_게임룸데이타01_{:03}", n));
    for (int v : {100, 500, 1000, 5000, 10000})
        names.push_back(fmt::format("chip{}", v));
    for (int n : {2, 3, 4})
        names.push_back(fmt::format("26606 바카라_사내이벤트 데이타0{}", n));
    for (int n : {21, 22, 23, 25, 26, 27})
        names.push_back(fmt::format("baccarat pop up dt_0{}", n));
    for (const char* n : {"mirvo_01", "mirvo_bg1", "oxa_01", "oxa_bg1", "Zarel_01", "Zarel01_bg1",
                          "quella_01", "quella_bg1", "popup_back", "btn_ok", "btn_cancel"})
        names.push_back(n);
    // The names are kept in a vector, which does not merge repeats: a name listed twice above
    // would make the size check below fail. As it stands, 57 names need 57 different pictures.
    std::set<std::string> looks;
    for (const auto& n : names) {
        const SpriteEntry* e = sprites->find(n);
        ASSERT_NE(e, nullptr) << n;
        looks.insert(pixels(*e));
    }
    // Each mark of the twelve result codes and their bead forms is its own picture.
    EXPECT_EQ(looks.size(), names.size());
}

// Every sprite a scene file names (its size table, sprites and button sprites) is drawn: the
// screens show no placeholder.
TEST_F(Catalogue, EverySpriteTheSceneFilesNameIsDrawn) {
    std::set<std::string> named;
    // A std::function, since the lambda calls itself to reach nodes nested at any depth.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            // An object without a type gets an empty one here, which matches neither Sprite nor
            // Button, so its keys are not taken for sprite names.
            const std::string type = j.value("type", "");
            for (const char* key : {"sprite", "normal_sprite"})
                if ((type == "Sprite" || type == "Button") && j.contains(key) &&
                    j[key].is_string() && !j[key].get<std::string>().empty())
                    named.insert(j[key].get<std::string>());
            // In a "sprites" object the keys themselves are the names. The walk still goes into
            // each value, whatever its key, because further nodes may lie below.
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (it.key() == "sprites" && it->is_object())
                    for (auto s = it->begin(); s != it->end(); ++s)
                        named.insert(s.key());
                walk(*it);
            }
        } else if (j.is_array()) {
            for (const auto& v : j)
                walk(v);
        }
    };
    for (const char* f : bac::app::kClientSceneFiles) {
        // As the loader builds them: the names a definition stands for are seen where it is used.
        nlohmann::json doc;
        auto err = bac::platform::SceneLoader::expand_file(
            bac::test::source_path(std::string("assets/scene/") + f), doc);
        ASSERT_FALSE(err) << *err;
        walk(doc);
    }
    // Guards the loop below, which would pass without checking anything if the walk found no
    // names.
    ASSERT_GT(named.size(), 20u);
    for (const auto& n : named)
        EXPECT_TRUE(sprites->find(n)) << n;
}

// The pictures the shop's code picks by name, price and skin id are drawn, and the four dealer
// looks (picture, lobby background, lobby figure) differ from each other in every part.
TEST_F(Catalogue, SkinPicturesAreDrawnAndEachDealerLookIsItsOwn) {
    std::set<std::string> named;
    for (const char* goods : {"Mirvo", "Oxa", "Quella"})
        named.insert(bac::shop::goods_picture(goods));
    // The badge and the inventory picture are dereferenced unchecked, so the prices and ids listed
    // here must be ones the shop has a picture for.
    for (int price : {10000, 50000, 100000})
        named.insert(*bac::shop::price_badge(price));
    for (int id : {1009, 1100, 1101, 1102})
        named.insert(*bac::shop::inventory_picture(id));
    for (const auto& n : named)
        EXPECT_TRUE(sprites->find(n)) << n;

    const std::array<std::array<const char*, 3>, 4> looks = {
        {{"Zarel_01", "Zarel01_bg1", "figure_zarel"},
         {"mirvo_01", "mirvo_bg1", "figure_beauty"},
         {"oxa_01", "oxa_bg1", "figure_vask"},
         {"quella_01", "quella_bg1", "figure_quella"}}};
    // Compares the looks one column at a time: four pictures, then four backgrounds, then four
    // figures. Each column has its own set, so a single part shared by two dealers fails even when
    // their other parts differ.
    for (std::size_t part = 0; part < 3; ++part) {
        std::set<std::string> seen;
        for (const auto& look : looks) {
            const SpriteEntry* e = sprites->find(look[part]);
            ASSERT_NE(e, nullptr) << look[part];
            seen.insert(pixels(*e));
        }
        EXPECT_EQ(seen.size(), looks.size()) << "part " << part;
    }
    // The shop's own table is checked as well, so a look added there needs its skin and background
    // drawn even if the list above is not extended.
    for (const auto& look : bac::shop::kDealerLooks) {
        EXPECT_TRUE(sprites->find(look.skin)) << look.skin;
        EXPECT_TRUE(sprites->find(look.back)) << look.back;
    }
}

TEST_F(Catalogue, UnknownNamesGetThePlaceholderAndAreLoggedOncePerName) {
    // The catalogue outlives this test and logs a name just once, so the missing names used here
    // must not be looked up by an earlier test: their log line would come before this capture.
    bac::test::LogCapture log;
    const SpriteEntry& a = sprites->lookup("no_such_sprite");
    sprites->lookup("no_such_sprite");
    sprites->lookup("another_missing");
    // Compares addresses: the result is the placeholder entry itself, not one that merely looks
    // like it.
    EXPECT_EQ(&a, &sprites->placeholder());
    EXPECT_EQ(log.count("'no_such_sprite'"), 1);
    EXPECT_EQ(log.count("'another_missing'"), 1);
    EXPECT_EQ(&sprites->lookup("spadeA"), sprites->find("spadeA"));
}

TEST_F(Catalogue, TextsOfTheGameHaveEveryGlyphInOneOfTheFonts) {
    for (const char* text : {"\u2660\u2665\u2666\u2663", "클로버 하트 다이아 스페이드 뒷장",
                             "지갑 앱에서 로그인을 승인하세요", "No more bet", "1,234,567 BP",
                             "이 서비스는 지역에서 이용할 수 없습니다."})
        EXPECT_TRUE(fonts->missing_glyphs(text).empty()) << text;
    // A code point neither font has is reported, so the check can fail.
    auto missing = fonts->missing_glyphs("a\U00013000b");
    // Both letters have glyphs, so the one code point between them is all that comes back.
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], U'\U00013000');
}

// Each byte that cannot be part of a valid sequence becomes one U+FFFD, so the three bytes of a
// surrogate give three and a sequence cut after two bytes gives two. The valid case ED 95 9C joins
// the bits D, 010101 and 011100 into U+D55C.
TEST(Utf8, BadBytesBecomeReplacementCharacters) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // The literal with \xFF is split in two because a hex escape takes in all hex digits that
    // follow, and the "a" would become part of it.
    for (const Case& c : {Case{"a\xED\x95\x9C", U"a\uD55C"},
                          Case{"\xFF"
                               "a",
                               U"\uFFFDa"},
                          Case{"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong "/"
                          Case{"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
                          Case{"\xE2\x82", U"\uFFFD\uFFFD"}}) {         // cut short
        auto got = decode_utf8(c.in);
        EXPECT_EQ(std::u32string(got.begin(), got.end()), c.out);
        std::string back;
        for (char32_t cp : got)
            append_utf8(back, cp);
        // Only valid input survives the way back: U+FFFD is encoded as its own three bytes, and
        // the bytes it replaced are gone.
        if (c.out.find(U'\uFFFD') == std::u32string::npos) {
            EXPECT_EQ(back, c.in);
        }
    }
}

}  // namespace
}  // namespace bac::platform::sdl::test
