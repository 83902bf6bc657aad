#include "platform/sdl/SpriteCatalogue.h"

#include <SDL.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/Scene.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/SpritePainting.h"

namespace bac::platform::sdl {

namespace {

constexpr std::array<const char*, 4> kSuits = {"clover", "heart", "diamond", "spade"};

}  // namespace

SpriteCatalogue::SpriteCatalogue(Fonts& fonts) : fonts_(fonts) {
    add("__placeholder", 64, 64, paint::paint_placeholder);
    placeholder_ = entries_.at("__placeholder");
    entries_.erase("__placeholder");
    // The pages are filled in this order; a new sprite goes at the end of its group.
    add_cards_and_chips();
    add_road_marks();
    add_positions();
    add_banners_and_medals();
    add_skins();
    add_panels_and_buttons();
    add_widget_parts();
}

void SpriteCatalogue::add_cards_and_chips() {
    using namespace paint;
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 0; rank < 13; ++rank)
            add(fmt::format("{}{}", kSuits[std::size_t(suit)], kRanks[std::size_t(rank)]), 120, 170,
                [&, suit, rank](SDL_Surface* s) { paint_card(s, fonts_, suit, rank); });
    add("back", 120, 170, paint_back);
    add("card_cover", 120, 170, paint_back);

    struct Chip {
        int value;
        Rgba color;
        const char* label;
    };
    for (const Chip& c : {Chip{100, Rgba{90, 90, 100}, "100"}, Chip{500, Rgba{200, 40, 40}, "500"},
                          Chip{1000, Rgba{30, 110, 200}, "1K"}, Chip{5000, Rgba{30, 150, 70}, "5K"},
                          Chip{10000, Rgba{20, 20, 24}, "10K"}}) {
        add(fmt::format("chip{}", c.value), 90, 90,
            [&, c](SDL_Surface* s) { paint_chip(s, fonts_, c.color, c.label); });
    }
}

void SpriteCatalogue::add_road_marks() {
    using namespace paint;
    // Road marks: per pair offset k the atlas keeps Banker, Tie and Player together.
    struct Group {
        Rgba color;
        const char* letter;
    };
    const std::array<Group, 3> groups = {Group{kRed, "B"}, Group{kGreen, "T"}, Group{kBlue, "P"}};
    for (int k = 0; k < 4; ++k)
        for (int g = 0; g < 3; ++g) {
            const Group grp = groups[std::size_t(g)];
            add(fmt::format("바카라_게임룸데이타01_{:03}", 51 + 3 * k + g), 32, 32,
                [&, grp, k](SDL_Surface* s) {
                    paint_mark(s, fonts_, grp.color, k, false, grp.letter);
                });
            add(fmt::format("바카라_게임룸데이타01_{:03}", 69 + 3 * k + g), 32, 32,
                [&, grp, k](SDL_Surface* s) {
                    paint_mark(s, fonts_, grp.color, k, true, grp.letter);
                });
        }
    // Derived roads: road 1 hollow rings, road 3 slashes; equal red, unequal blue.
    add("바카라_게임룸데이타01_087", 20, 20, [](SDL_Surface* s) { ring(s, 10, 10, 8, 3, kRed); });
    add("바카라_게임룸데이타01_088", 20, 20, [](SDL_Surface* s) { ring(s, 10, 10, 8, 3, kBlue); });
    add("바카라_게임룸데이타01_089", 20, 20,
        [](SDL_Surface* s) { line(s, 3, 17, 17, 3, 3, kRed); });
    add("바카라_게임룸데이타01_090", 20, 20,
        [](SDL_Surface* s) { line(s, 3, 17, 17, 3, 3, kBlue); });
    // Filled derived marks, for scenes that draw the small road in the filled style.
    add("road_dot_red", 20, 20, [](SDL_Surface* s) { disc(s, 10, 10, 7, kRed); });
    add("road_dot_blue", 20, 20, [](SDL_Surface* s) { disc(s, 10, 10, 7, kBlue); });
}

void SpriteCatalogue::add_positions() {
    using namespace paint;
    // The rim a betting spot shows while it takes bets. The Banker's is 085 on commission
    // tables and 016 on the others, where a second line inside the rim marks the odd payout of
    // a win by 6 (the payout itself is a text of the spot).
    for (const char* n : {"spot_open", "바카라_게임룸데이타01_085", "바카라_게임룸데이타01_016"})
        add(n, 240, 160, [n](SDL_Surface* s) {
            round_rect(s, 0, 0, s->w, s->h, 14, Rgba{255, 255, 255, 28});
            round_frame(s, 0, 0, s->w, s->h, 14, 4, Rgba{255, 240, 170});
            if (std::string_view(n).ends_with("016"))
                round_frame(s, 8, 8, s->w - 16.0f, s->h - 16.0f, 9, 2, Rgba{255, 240, 170, 160});
        });
    // The winning marker over the Banker position; commission tables get an orange one.
    for (auto [n, c] : {std::pair{"바카라_게임룸데이타01_017", Rgba{255, 230, 90, 230}},
                        std::pair{"바카라_게임룸데이타01_086", Rgba{255, 150, 40, 230}},
                        std::pair{"win_marker", Rgba{255, 230, 90, 230}}})
        add(n, 240, 140, [c = c](SDL_Surface* s) { round_frame(s, 0, 0, s->w, s->h, 14, 6, c); });

    // The betting spots as they lie on the felt; their names and payouts are texts of the
    // scene, in places of their own.
    struct Position {
        const char* name;
        Rgba top, bottom;
    };
    for (const Position& p : {Position{"bet_pp", Rgba{30, 70, 160}, Rgba{15, 40, 100}},
                              Position{"bet_player", Rgba{30, 80, 190}, Rgba{15, 40, 110}},
                              Position{"bet_tie", Rgba{20, 140, 70}, Rgba{10, 80, 40}},
                              Position{"bet_banker", Rgba{170, 30, 40}, Rgba{100, 10, 20}},
                              Position{"bet_bp", Rgba{160, 30, 50}, Rgba{100, 15, 30}}})
        add(p.name, 240, 160, [p](SDL_Surface* s) {
            paint_panel(s, p.top, p.bottom, Rgba{230, 185, 60, 200});
        });
}

void SpriteCatalogue::add_banners_and_medals() {
    using namespace paint;
    // Banners.
    struct Banner {
        const char* name;
        Rgba color;
        const char* title;
    };
    for (const Banner& b :
         {Banner{"banner_player_win", kBlue, "PLAYER WIN"},
          Banner{"banner_banker_win", kRed, "BANKER WIN"}, Banner{"banner_tie", kGreen, "TIE"},
          Banner{"banner_natural", Rgba{120, 60, 170}, "NATURAL"},
          Banner{"banner_player_pair", kBlue, "PLAYER PAIR"},
          Banner{"banner_banker_pair", kRed, "BANKER PAIR"}})
        add(b.name, 280, 80, [&, b](SDL_Surface* s) { paint_banner(s, fonts_, b.color, b.title); });

    // Medals of the event ranking: gold, silver, bronze.
    add("26606 바카라_사내이벤트 데이타02", 64, 72,
        [&](SDL_Surface* s) { paint_medal(s, fonts_, kGold, "1"); });
    add("26606 바카라_사내이벤트 데이타03", 64, 72, [&](SDL_Surface* s) {
        paint_medal(s, fonts_, Rgba{185, 190, 200}, "2");
    });
    add("26606 바카라_사내이벤트 데이타04", 64, 72, [&](SDL_Surface* s) {
        paint_medal(s, fonts_, Rgba{190, 120, 60}, "3");
    });
}

void SpriteCatalogue::add_skins() {
    using namespace paint;
    // Dealer skins: pictures, lobby backgrounds, shop and inventory pictures and the lobby's
    // figures. Each dealer differs in cut, dress, neck and one thing of its own, and each
    // background in its pattern, so that a skin is known at a glance.
    struct Skin {
        const char* name;  // as the inventory pictures spell it
        const char* picture;
        const char* background;
        const char* figure;
        DealerStyle style;
        Pattern pattern;
    };
    const std::array<Skin, 4> skins = {
        Skin{"mirvo", "mirvo_01", "mirvo_bg1", "figure_beauty",
             DealerStyle{Rgba{235, 190, 80}, Rgba{130, 40, 140}, Rgba{80, 25, 95},
                         Rgba{240, 90, 150}, Hair::Long, Neck::Necklace, Extra::Flower},
             Pattern::Stars},
        Skin{"oxa", "oxa_01", "oxa_bg1", "figure_vask",
             DealerStyle{Rgba{30, 30, 36}, Rgba{20, 110, 115}, Rgba{10, 70, 80}, Rgba{200, 40, 40},
                         Hair::Spiky, Neck::Tie, Extra::Glasses},
             Pattern::Stripes},
        Skin{"zarel", "Zarel_01", "Zarel01_bg1", "figure_zarel",
             DealerStyle{Rgba{100, 55, 30}, Rgba{160, 25, 35}, Rgba{20, 75, 40}, kBlack,
                         Hair::Swept, Neck::BowTie, Extra::None},
             Pattern::Diamonds},
        Skin{"quella", "quella_01", "quella_bg1", "figure_quella",
             DealerStyle{Rgba{225, 225, 235}, Rgba{35, 60, 160}, Rgba{20, 30, 90},
                         Rgba{120, 200, 255}, Hair::Bun, Neck::Collar, Extra::Earrings},
             Pattern::Moon}};
    // What the market's pictures of a skin show: the dealer on its sky, framed, with its name.
    auto market = [this](const Skin& k) {
        return [this, k](SDL_Surface* s) {
            paint_styled_dealer(s, k.style, k.style.sky);
            round_frame(s, 0, 0, s->w, s->h, 12, 4, kGold);
            round_rect(s, 8, s->h - 46.0f, s->w - 16.0f, 38, 10, Rgba{0, 0, 0, 170});
            std::string name = k.name;
            name[0] = static_cast<char>(name[0] - 'a' + 'A');
            text(s, fonts_, name, 26, kWhite, s->w / 2.0f, s->h - 27.0f);
        };
    };
    for (const Skin& k : skins) {
        add(k.picture, 200, 280,
            [k](SDL_Surface* s) { paint_styled_dealer(s, k.style, k.style.sky); });
        add(k.figure, 200, 280, [k](SDL_Surface* s) {
            paint_styled_dealer(s, k.style, Rgba{0, 0, 0, 0});
        });
        add(k.background, 320, 180, [k](SDL_Surface* s) {
            paint_skin_background(
                s, k.style.sky, k.pattern == Pattern::Diamonds ? kGold : k.style.accent, k.pattern);
        });
        add(fmt::format("마켓_{} {}", k.name, k.picture[0] == 'Z' ? 512 : 320), 240, 240,
            market(k));
    }
    // The shop's goods pictures: "dt_023" stands for the Zarel and the Quella skins, and the
    // shop sells Quella.
    add("baccarat pop up dt_021", 160, 200,
        [&](SDL_Surface* s) { paint_styled_dealer(s, skins[0].style, skins[0].style.sky); });
    add("baccarat pop up dt_022", 160, 200,
        [&](SDL_Surface* s) { paint_styled_dealer(s, skins[1].style, skins[1].style.sky); });
    add("baccarat pop up dt_023", 160, 200,
        [&](SDL_Surface* s) { paint_styled_dealer(s, skins[3].style, skins[3].style.sky); });
    for (auto [n, t] : {std::pair{"baccarat pop up dt_025", "10,000"},
                        std::pair{"baccarat pop up dt_026", "50,000"},
                        std::pair{"baccarat pop up dt_027", "100,000"}})
        add(n, 120, 44, [&, t = t](SDL_Surface* s) {
            paint_button(s, kGold);
            text(s, fonts_, t, 20, kBlack, s->w / 2.0f, s->h / 2.0f - 1);
        });
    // The NFT list's own picture, for a token whose skin the list does not picture.
    add("nft_card", 240, 240, [this](SDL_Surface* s) {
        round_rect(s, 0, 0, s->w, s->h, 12, Rgba{30, 26, 50});
        const float cx = s->w / 2.0f, cy = s->h / 2.0f - 10;
        for (int i = 0; i < 6; ++i) {
            const float a = float(i) * 1.0472f, b = float(i + 1) * 1.0472f;
            triangle(s, cx, cy, cx + std::cos(a) * 80, cy + std::sin(a) * 80, cx + std::cos(b) * 80,
                     cy + std::sin(b) * 80, i % 2 ? Rgba{120, 80, 200} : Rgba{90, 60, 170});
        }
        text(s, fonts_, "NFT", 40, kGold, cx, cy);
        round_frame(s, 0, 0, s->w, s->h, 12, 4, kGold);
    });
    // The shop panel: its back, tabs, entry backs, dialogs, small buttons and the in-use badge.
    add("shop_back", 1040, 640, [](SDL_Surface* s) {
        paint_panel(s, Rgba{44, 34, 62}, Rgba{18, 14, 28}, kGold);
    });
    add("shop_tab", 220, 56, [](SDL_Surface* s) { paint_button(s, Rgba{90, 60, 130}); });
    add("shop_item_back", 280, 380, [](SDL_Surface* s) {
        paint_panel(s, Rgba{70, 56, 96}, Rgba{34, 26, 50}, Rgba{170, 140, 210});
    });
    add("inven_item_back", 260, 380, [](SDL_Surface* s) {
        paint_panel(s, Rgba{60, 60, 92}, Rgba{26, 26, 44}, Rgba{140, 140, 200});
    });
    add("dialog_back", 600, 300, [](SDL_Surface* s) {
        paint_panel(s, Rgba{50, 46, 70}, Rgba{24, 22, 36}, kGold);
    });
    add("btn_small", 110, 48, [](SDL_Surface* s) { paint_button(s, Rgba{40, 140, 220}); });
    add("badge_in_use", 150, 40, [](SDL_Surface* s) {
        round_rect(s, 0, 0, s->w, s->h, 12, kGreen);
        round_frame(s, 0, 0, s->w, s->h, 12, 2, kWhite);
    });
}

void SpriteCatalogue::add_panels_and_buttons() {
    using namespace paint;
    // Panels and buttons.
    // Panels are opaque: nothing of what lies beneath shows through them.
    add("popup_back", 640, 320, [](SDL_Surface* s) {
        paint_panel(s, Rgba{40, 44, 60}, Rgba{18, 20, 30}, kGold);
    });
    add("panel", 400, 300, [](SDL_Surface* s) {
        paint_panel(s, Rgba{36, 40, 56}, Rgba{16, 18, 28}, Rgba{120, 130, 160});
    });
    add("panel_light", 400, 300, [](SDL_Surface* s) {
        paint_panel(s, Rgba{240, 236, 225}, Rgba{205, 198, 180}, Rgba{150, 130, 90});
    });
    add("login_back", 320, 180, [](SDL_Surface* s) {
        vertical_gradient(s, Rgba{16, 70, 45}, Rgba{5, 20, 14});
    });
    add("lobby_back", 320, 180, [](SDL_Surface* s) {
        vertical_gradient(s, Rgba{25, 30, 60}, Rgba{6, 8, 18});
    });
    add("table_back", 1280, 720, [](SDL_Surface* s) {
        vertical_gradient(s, Rgba{20, 100, 60}, Rgba{8, 45, 25});
    });
    add("btn_ok", 180, 64, [](SDL_Surface* s) { paint_button(s, Rgba{40, 140, 220}); });
    add("btn_cancel", 180, 64, [](SDL_Surface* s) { paint_button(s, Rgba{120, 120, 130}); });
    add("btn", 180, 64, [](SDL_Surface* s) { paint_button(s, Rgba{200, 150, 40}); });
    add("btn_red", 180, 64, [](SDL_Surface* s) { paint_button(s, kRed); });
    add("btn_blue", 180, 64, [](SDL_Surface* s) { paint_button(s, kBlue); });
    add("btn_green", 180, 64, [](SDL_Surface* s) { paint_button(s, kGreen); });
    // The buttons and panels the scene files name for the login page, the lobby and the
    // settings and QR pop-ups.
    add("btn_login", 240, 72, [](SDL_Surface* s) { paint_button(s, kGreen); });
    add("btn_wallet", 240, 72, [](SDL_Surface* s) { paint_button(s, kBlue); });
    add("btn_down", 200, 56, [](SDL_Surface* s) { paint_button(s, kBlue); });
    add("lobby_btn", 150, 56, [](SDL_Surface* s) { paint_button(s, Rgba{60, 70, 110}); });
    add("btn_set", 64, 64, [](SDL_Surface* s) {
        disc(s, s->w / 2.0f, s->h / 2.0f, s->w / 2.0f - 2, Rgba{70, 78, 100});
        disc(s, s->w / 2.0f, s->h / 2.0f, s->w / 4.0f, Rgba{200, 205, 220});
        disc(s, s->w / 2.0f, s->h / 2.0f, s->w / 9.0f, Rgba{70, 78, 100});
    });
    add("btn_full", 64, 64, [](SDL_Surface* s) {
        round_rect(s, 0, 0, s->w, s->h, 10, Rgba{50, 56, 76, 220});
        // Four corner brackets: the full-screen sign.
        const float a = 14, b = 26, c = 50, d = 38;
        for (auto [x0, y0, x1, y1] :
             {std::array{a, a, b, a}, std::array{a, a, a, b}, std::array{c, a, d, a},
              std::array{c, a, c, b}, std::array{a, c, b, c}, std::array{a, c, a, d},
              std::array{c, c, d, c}, std::array{c, c, c, d}})
            line(s, x0, y0, x1, y1, 4, kWhite);
    });
    add("lobby_item_back", 290, 250, [](SDL_Surface* s) {
        paint_panel(s, Rgba{34, 40, 70}, Rgba{14, 16, 32}, Rgba{90, 100, 150});
    });
    add("lobby_road_back", 256, 88, [](SDL_Surface* s) {
        round_rect(s, 0, 0, s->w, s->h, 4, Rgba{245, 245, 240});
        round_frame(s, 0, 0, s->w, s->h, 4, 1, Rgba{150, 150, 160});
    });
}

void SpriteCatalogue::add_widget_parts() {
    using namespace paint;
    // Pop-up backgrounds and the small parts of the widgets.
    add("set_back", 560, 400, [](SDL_Surface* s) {
        paint_panel(s, Rgba{40, 44, 60}, Rgba{18, 20, 30}, kGold);
    });
    add("qr_back", 420, 520, [](SDL_Surface* s) {
        paint_panel(s, Rgba{40, 44, 60}, Rgba{18, 20, 30}, kGold);
    });
    add("slider_bar", 360, 24, [](SDL_Surface* s) {
        round_rect(s, 0, 0, s->w, s->h, 12, Rgba{50, 50, 60});
    });
    add("btn_close", 48, 48, [](SDL_Surface* s) {
        disc(s, 24, 24, 22, Rgba{160, 30, 40});
        line(s, 15, 15, 33, 33, 4, kWhite);
        line(s, 33, 15, 15, 33, 4, kWhite);
    });
    add("input_back", 400, 56, [](SDL_Surface* s) {
        round_rect(s, 0, 0, s->w, s->h, 8, Rgba{250, 250, 250});
        round_frame(s, 0, 0, s->w, s->h, 8, 2, Rgba{120, 120, 130});
    });
    add("bar_back", 300, 20, [](SDL_Surface* s) {
        round_rect(s, 0, 0, s->w, s->h, 10, Rgba{50, 50, 60});
    });
    add("bar_fill", 300, 20, [](SDL_Surface* s) {
        round_rect(s, 0, 0, s->w, s->h, 10, Rgba{240, 190, 50});
    });
    add("knob", 36, 36, [](SDL_Surface* s) {
        disc(s, 18, 18, 16, kWhite);
        ring(s, 18, 18, 16, 2, Rgba{120, 120, 130});
    });
    add("toggle_on", 48, 48, [](SDL_Surface* s) {
        round_rect(s, 2, 2, 44, 44, 8, Rgba{40, 160, 80});
        line(s, 12, 25, 21, 34, 5, kWhite);
        line(s, 21, 34, 37, 14, 5, kWhite);
    });
    add("toggle_off", 48, 48, [](SDL_Surface* s) {
        round_rect(s, 2, 2, 44, 44, 8, Rgba{70, 70, 80});
        round_frame(s, 2, 2, 44, 44, 8, 2, Rgba{160, 160, 170});
    });
    add("white", 16, 16, [](SDL_Surface* s) { SDL_FillRect(s, nullptr, 0xFFFFFFFF); });
    add("spinner", 96, 96, [](SDL_Surface* s) {
        for (int i = 0; i < 12; ++i) {
            const float a = i * 3.14159265f / 6;
            line(s, 48 + std::cos(a) * 28, 48 + std::sin(a) * 28, 48 + std::cos(a) * 44,
                 48 + std::sin(a) * 44, 6, Rgba{255, 255, 255, std::uint8_t(60 + i * 16)});
        }
    });
    add("flash", 128, 128, [](SDL_Surface* s) {
        for (int r = 60; r > 0; r -= 4)
            disc(s, 64, 64, float(r), Rgba{255, 240, 180, 24});
    });
    add("triangle", 40, 40, [](SDL_Surface* s) { triangle(s, 4, 36, 36, 36, 20, 6, kGold); });
    add("countdown_back", 120, 120, [](SDL_Surface* s) {
        disc(s, 60, 60, 56, Rgba{0, 0, 0, 170});
        ring(s, 60, 60, 56, 5, kGold);
    });
    // Under the chip picked, and over a chip the table does not allow.
    add("select_glow", 96, 96, [](SDL_Surface* s) {
        for (int r = 48; r > 30; r -= 2)
            disc(s, 48, 48, float(r), Rgba{255, 220, 90, 40});
        ring(s, 48, 48, 41, 3, kGold);
    });
    add("disabled_mark", 64, 64, [](SDL_Surface* s) {
        ring(s, 32, 32, 28, 5, Rgba{220, 40, 40});
        line(s, 13, 51, 51, 13, 5, Rgba{220, 40, 40});
    });
    // The table screen's parts: the header bar, the shoe, the cut card, the disc under a
    // hand's points, the plates of badges and banners and the sign before a bettor count.
    add("header_bar", 320, 52, [](SDL_Surface* s) {
        vertical_gradient(s, Rgba{10, 14, 22, 235}, Rgba{20, 26, 40, 235});
        line(s, 0, s->h - 1.5f, float(s->w), s->h - 1.5f, 2, Rgba{230, 185, 60, 160});
    });
    add("shoe", 130, 180, [](SDL_Surface* s) {
        round_rect(s, 0, 0, s->w, s->h, 14, Rgba{40, 28, 20});
        round_rect(s, 8, 8, s->w - 16.0f, s->h - 16.0f, 10, Rgba{150, 20, 30});
        for (int k = 0; k < 6; ++k)
            line(s, 14, 30.0f + 22 * k, s->w - 14.0f, 30.0f + 22 * k, 2, Rgba{200, 60, 70});
        round_frame(s, 0, 0, s->w, s->h, 14, 4, kGold);
    });
    add("cut_card", 120, 170, [](SDL_Surface* s) {
        round_rect(s, 1, 1, s->w - 2, s->h - 2, 10, Rgba{250, 215, 40});
        round_frame(s, 1, 1, s->w - 2, s->h - 2, 10, 4, Rgba{190, 140, 20});
        line(s, 10, s->h / 2.0f, s->w - 10.0f, s->h / 2.0f, 6, Rgba{40, 40, 40});
    });
    add("point_back", 48, 48, [](SDL_Surface* s) {
        disc(s, 24, 24, 23, Rgba{10, 14, 22, 220});
        ring(s, 24, 24, 23, 2, kGold);
    });
    add("badge_back", 160, 40, [](SDL_Surface* s) {
        round_rect(s, 0, 0, s->w, s->h, s->h / 2.0f, Rgba{12, 16, 26});
        round_frame(s, 0, 0, s->w, s->h, s->h / 2.0f, 2, kGold);
    });
    add("banner_back", 240, 48, [](SDL_Surface* s) {
        round_rect(s, 0, 0, s->w, s->h, 12, Rgba{12, 16, 26});
        round_frame(s, 0, 0, s->w, s->h, 12, 3, kGold);
    });
    add("icon_players", 32, 32, [](SDL_Surface* s) {
        disc(s, 16, 10, 7, Rgba{210, 215, 230});
        round_rect(s, 4, 19, 24, 13, 6, Rgba{210, 215, 230});
    });
    // A dot of the waiting indicator; its opacity is animated.
    add("loading_dot", 24, 24, [](SDL_Surface* s) { disc(s, 12, 12, 10, kGold); });
    add("qr_frame", 300, 300, [](SDL_Surface* s) {
        round_rect(s, 0, 0, s->w, s->h, 12, kWhite);
        round_frame(s, 0, 0, s->w, s->h, 12, 4, kGold);
    });
}

SpriteCatalogue::~SpriteCatalogue() {
    for (auto* p : pages_)
        SDL_FreeSurface(p);
}

void SpriteCatalogue::add(std::string name, int w, int h,
                          const std::function<void(SDL_Surface*)>& paint) {
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!pic) {
        spdlog::warn("sprites: cannot make {}: {}", name, SDL_GetError());
        return;
    }
    SDL_FillRect(pic, nullptr, 0);
    paint(pic);
    SpriteEntry where;
    SDL_Surface* page = place(w, h, where);
    if (page) {
        SDL_SetSurfaceBlendMode(pic, SDL_BLENDMODE_NONE);
        SDL_Rect dst{where.x, where.y, w, h};
        SDL_BlitSurface(pic, nullptr, page, &dst);
        extrude(pic, page, where);
        entries_[std::move(name)] = where;
    }
    SDL_FreeSurface(pic);
}

// The sprite's edge pixels repeated once around it, into the gap to its neighbours: a sprite
// stretched with linear filtering then blends its edge with itself, where it blended with the
// page's empty pixels and faded out over half a texel (tens of pixels on a plate stretched from
// a few texels).
void SpriteCatalogue::extrude(SDL_Surface* pic, SDL_Surface* page, const SpriteEntry& at) {
    const int w = at.w, h = at.h;
    auto copy = [&](SDL_Rect from, int x, int y) {
        if (x < 0 || y < 0 || x + from.w > page->w || y + from.h > page->h)
            return;
        SDL_Rect to{x, y, from.w, from.h};
        SDL_BlitSurface(pic, &from, page, &to);
    };
    copy({0, 0, w, 1}, at.x, at.y - 1);
    copy({0, h - 1, w, 1}, at.x, at.y + h);
    copy({0, 0, 1, h}, at.x - 1, at.y);
    copy({w - 1, 0, 1, h}, at.x + w, at.y);
    copy({0, 0, 1, 1}, at.x - 1, at.y - 1);
    copy({w - 1, 0, 1, 1}, at.x + w, at.y - 1);
    copy({0, h - 1, 1, 1}, at.x - 1, at.y + h);
    copy({w - 1, h - 1, 1, 1}, at.x + w, at.y + h);
}

SDL_Surface* SpriteCatalogue::place(int w, int h, SpriteEntry& where) {
    // Room for a pixel of each sprite's edge repeated on either side (extrude()), so that
    // linear filtering never reaches a neighbour.
    constexpr int kGap = 2;
    if (w + kGap > kPageSize || h + kGap > kPageSize)
        return nullptr;
    if (pages_.empty() || shelf_x_ + w + kGap > kPageSize) {
        shelf_x_ = 0;
        shelf_y_ += shelf_h_;
        shelf_h_ = 0;
    }
    if (pages_.empty() || shelf_y_ + h + kGap > kPageSize) {
        SDL_Surface* page =
            SDL_CreateRGBSurfaceWithFormat(0, kPageSize, kPageSize, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!page)
            return nullptr;
        SDL_FillRect(page, nullptr, 0);
        pages_.push_back(page);
        shelf_x_ = shelf_y_ = shelf_h_ = 0;
    }
    where = {static_cast<int>(pages_.size()) - 1, shelf_x_, shelf_y_, w, h};
    shelf_x_ += w + kGap;
    shelf_h_ = std::max(shelf_h_, h + kGap);
    return pages_.back();
}

const SpriteEntry* SpriteCatalogue::find(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

const SpriteEntry& SpriteCatalogue::lookup(std::string_view name) const {
    if (const SpriteEntry* e = find(name))
        return *e;
    if (unknown_.find(name) == unknown_.end()) {
        unknown_.emplace(name);
        spdlog::warn("sprites: no sprite named '{}'; drawing a placeholder", name);
    }
    return placeholder_;
}

std::vector<std::string> SpriteCatalogue::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (auto& [n, e] : entries_)
        out.push_back(n);
    return out;
}

void SpriteCatalogue::register_sizes(Scene& scene) const {
    for (auto& [n, e] : entries_)
        if (!scene.sprite_size(n))
            scene.set_sprite_size(n, SpriteSize{float(e.w), float(e.h)});
}

}  // namespace bac::platform::sdl
