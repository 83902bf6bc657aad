#include "platform/sdl/SpriteCatalogue.h"

#include <SDL.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/Scene.h"
#include "platform/sdl/Fonts.h"

namespace bac::platform::sdl {

namespace {

struct Rgba {
    std::uint8_t r, g, b, a = 255;
};

constexpr Rgba kRed{200, 32, 40};
constexpr Rgba kBlue{30, 90, 210};
constexpr Rgba kGreen{20, 150, 70};
constexpr Rgba kWhite{255, 255, 255};
constexpr Rgba kBlack{20, 20, 24};
constexpr Rgba kGold{230, 185, 60};

// Source-over of a colour with the given coverage into one ARGB pixel.
void blend(SDL_Surface* s, int x, int y, Rgba c, float cover) {
    if (x < 0 || y < 0 || x >= s->w || y >= s->h || cover <= 0)
        return;
    auto* px =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch) + x;
    const float sa = std::min(cover, 1.0f) * (c.a / 255.0f);
    const float da = ((*px >> 24) & 0xFF) / 255.0f;
    const float oa = sa + da * (1 - sa);
    auto mix = [&](int shift, std::uint8_t sc) {
        const float dc = ((*px >> shift) & 0xFF) / 255.0f;
        const float oc = oa > 0 ? (sc / 255.0f * sa + dc * da * (1 - sa)) / oa : 0;
        return static_cast<std::uint32_t>(std::lround(oc * 255)) << shift;
    };
    *px = (static_cast<std::uint32_t>(std::lround(oa * 255)) << 24) | mix(16, c.r) | mix(8, c.g) |
          mix(0, c.b);
}

// Fills a shape given by its signed distance (negative inside), antialiased over one pixel.
template <class Dist>
void fill_sdf(SDL_Surface* s, int x0, int y0, int x1, int y1, Rgba c, Dist dist) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, s->w);
    y1 = std::min(y1, s->h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            blend(s, x, y, c, std::clamp(0.5f - dist(x + 0.5f, y + 0.5f), 0.0f, 1.0f));
}

float round_rect_dist(float px, float py, float x, float y, float w, float h, float r) {
    const float cx = x + w / 2, cy = y + h / 2;
    const float qx = std::abs(px - cx) - (w / 2 - r), qy = std::abs(py - cy) - (h / 2 - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

void round_rect(SDL_Surface* s, float x, float y, float w, float h, float r, Rgba c) {
    fill_sdf(s, int(x) - 1, int(y) - 1, int(x + w) + 2, int(y + h) + 2, c,
             [&](float px, float py) { return round_rect_dist(px, py, x, y, w, h, r); });
}

// A frame of the given thickness along the inside of a rounded rectangle.
void round_frame(SDL_Surface* s, float x, float y, float w, float h, float r, float t, Rgba c) {
    fill_sdf(s, int(x) - 1, int(y) - 1, int(x + w) + 2, int(y + h) + 2, c, [&](float px, float py) {
        const float d = round_rect_dist(px, py, x, y, w, h, r);
        return std::abs(d + t / 2) - t / 2;
    });
}

void disc(SDL_Surface* s, float cx, float cy, float r, Rgba c) {
    fill_sdf(s, int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2, c,
             [&](float px, float py) { return std::hypot(px - cx, py - cy) - r; });
}

void ring(SDL_Surface* s, float cx, float cy, float r, float t, Rgba c) {
    fill_sdf(s, int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2, c,
             [&](float px, float py) {
                 return std::abs(std::hypot(px - cx, py - cy) - r + t / 2) - t / 2;
             });
}

void line(SDL_Surface* s, float ax, float ay, float bx, float by, float t, Rgba c) {
    fill_sdf(
        s, int(std::min(ax, bx) - t) - 1, int(std::min(ay, by) - t) - 1,
        int(std::max(ax, bx) + t) + 2, int(std::max(ay, by) + t) + 2, c, [&](float px, float py) {
            const float dx = bx - ax, dy = by - ay;
            const float len2 = dx * dx + dy * dy;
            const float h =
                len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0;
            return std::hypot(px - ax - dx * h, py - ay - dy * h) - t / 2;
        });
}

void triangle(SDL_Surface* s, float ax, float ay, float bx, float by, float cx, float cy, Rgba c) {
    const float orient = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 ? 1.0f : -1.0f;
    // Distance inside each edge (positive inside); the shape's distance is the least of them.
    auto inside = [orient](float x0, float y0, float x1, float y1, float px, float py) {
        const float dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
        return orient * (dx * (py - y0) - dy * (px - x0)) / (len > 0 ? len : 1);
    };
    fill_sdf(s, int(std::min({ax, bx, cx})) - 1, int(std::min({ay, by, cy})) - 1,
             int(std::max({ax, bx, cx})) + 2, int(std::max({ay, by, cy})) + 2, c,
             [&](float px, float py) {
                 return -std::min({inside(ax, ay, bx, by, px, py), inside(bx, by, cx, cy, px, py),
                                   inside(cx, cy, ax, ay, px, py)});
             });
}

void vertical_gradient(SDL_Surface* s, Rgba top, Rgba bottom) {
    for (int y = 0; y < s->h; ++y) {
        const float t = s->h > 1 ? float(y) / float(s->h - 1) : 0;
        auto ch = [&](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
        };
        const Rgba c{ch(top.r, bottom.r), ch(top.g, bottom.g), ch(top.b, bottom.b),
                     ch(top.a, bottom.a)};
        for (int x = 0; x < s->w; ++x)
            blend(s, x, y, c, 1);
    }
}

// A text centred on (cx, cy) in the given colour.
void text(SDL_Surface* s, Fonts& fonts, std::string_view t, int px, Rgba c, float cx, float cy,
          bool bold = true) {
    SDL_Surface* pic = fonts.render(t, px, bold);
    if (!pic)
        return;
    SDL_SetSurfaceColorMod(pic, c.r, c.g, c.b);
    SDL_SetSurfaceAlphaMod(pic, c.a);
    SDL_SetSurfaceBlendMode(pic, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{int(std::lround(cx - pic->w / 2.0f)), int(std::lround(cy - pic->h / 2.0f)), pic->w,
                 pic->h};
    SDL_BlitSurface(pic, nullptr, s, &dst);
    SDL_FreeSurface(pic);
}

Rgba darker(Rgba c, float f) {
    return {std::uint8_t(c.r * f), std::uint8_t(c.g * f), std::uint8_t(c.b * f), c.a};
}

constexpr std::array<const char*, 4> kSuits = {"clover", "heart", "diamond", "spade"};
constexpr std::array<const char*, 4> kSuitSymbols = {"\u2663", "\u2665", "\u2666", "\u2660"};
constexpr std::array<const char*, 13> kRanks = {"A", "2", "3",  "4", "5", "6", "7",
                                                "8", "9", "10", "J", "Q", "K"};

void paint_card(SDL_Surface* s, Fonts& fonts, int suit, int rank) {
    const Rgba ink = (suit == 1 || suit == 2) ? kRed : kBlack;
    round_rect(s, 1, 1, s->w - 2, s->h - 2, 10, Rgba{120, 120, 120});
    round_rect(s, 2, 2, s->w - 4, s->h - 4, 9, kWhite);
    const char* r = kRanks[std::size_t(rank)];
    const char* sym = kSuitSymbols[std::size_t(suit)];
    text(s, fonts, r, 26, ink, 20, 20);
    text(s, fonts, sym, 22, ink, 20, 44);
    text(s, fonts, r, 26, ink, s->w - 20.0f, s->h - 44.0f);
    text(s, fonts, sym, 22, ink, s->w - 20.0f, s->h - 20.0f);
    if (rank >= 10) {
        round_frame(s, 32, 34, s->w - 64.0f, s->h - 68.0f, 6, 2, ink);
        text(s, fonts, r, 48, ink, s->w / 2.0f, s->h / 2.0f - 14);
        text(s, fonts, sym, 30, ink, s->w / 2.0f, s->h / 2.0f + 26);
    } else {
        text(s, fonts, sym, rank == 0 ? 72 : 56, ink, s->w / 2.0f, s->h / 2.0f);
    }
}

void paint_back(SDL_Surface* s) {
    round_rect(s, 1, 1, s->w - 2, s->h - 2, 10, Rgba{240, 240, 240});
    round_rect(s, 7, 7, s->w - 14, s->h - 14, 6, Rgba{150, 20, 30});
    for (int k = -s->h; k < s->w; k += 12) {
        line(s, 10.0f + k, 10, 10.0f + k + s->h, 10.0f + s->h, 1.5f, Rgba{200, 60, 70});
        line(s, 10.0f + k + s->h, 10, 10.0f + k, 10.0f + s->h, 1.5f, Rgba{200, 60, 70});
    }
    // The pattern overdraws the white border; draw it again.
    round_frame(s, 1, 1, s->w - 2, s->h - 2, 10, 7, Rgba{240, 240, 240});
}

void paint_chip(SDL_Surface* s, Fonts& fonts, Rgba c, std::string_view label) {
    const float cx = s->w / 2.0f, cy = s->h / 2.0f, r = s->w / 2.0f - 2;
    disc(s, cx, cy + 2, r, Rgba{0, 0, 0, 90});
    disc(s, cx, cy, r, c);
    for (int i = 0; i < 8; ++i) {
        const float a = i * 3.14159265f / 4;
        line(s, cx + std::cos(a) * (r - 10), cy + std::sin(a) * (r - 10),
             cx + std::cos(a) * (r - 2), cy + std::sin(a) * (r - 2), 7, kWhite);
    }
    ring(s, cx, cy, r * 0.66f, 3, kWhite);
    disc(s, cx, cy, r * 0.6f, darker(c, 0.85f));
    text(s, fonts, label, label.size() > 3 ? 18 : 22, kWhite, cx, cy);
}

// A big-road or bead-plate mark; offset bit 0 is the Player pair, bit 1 the Banker pair.
void paint_mark(SDL_Surface* s, Fonts& fonts, Rgba c, int offset, bool bead, const char* letter) {
    const float cx = s->w / 2.0f, cy = s->h / 2.0f, r = s->w / 2.0f - 3;
    if (bead) {
        disc(s, cx, cy, r, c);
        text(s, fonts, letter, 18, kWhite, cx, cy);
    } else {
        ring(s, cx, cy, r, 4, c);
    }
    if (offset & 2) {  // Banker pair: a red dot above left
        disc(s, 6, 6, 5, kWhite);
        disc(s, 6, 6, 4, kRed);
    }
    if (offset & 1) {  // Player pair: a blue dot below right
        disc(s, s->w - 6.0f, s->h - 6.0f, 5, kWhite);
        disc(s, s->w - 6.0f, s->h - 6.0f, 4, kBlue);
    }
}

void paint_panel(SDL_Surface* s, Rgba top, Rgba bottom, Rgba border) {
    SDL_Surface* g = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ARGB8888);
    vertical_gradient(g, top, bottom);
    // Keep the gradient only inside the rounded shape.
    round_rect(s, 0, 0, s->w, s->h, 14, kWhite);
    auto* sp = static_cast<std::uint32_t*>(s->pixels);
    auto* gp = static_cast<std::uint32_t*>(g->pixels);
    for (int i = 0; i < s->w * s->h; ++i) {
        const std::uint32_t a = ((sp[i] >> 24) * (gp[i] >> 24)) / 255;
        sp[i] = (a << 24) | (gp[i] & 0xFFFFFF);
    }
    SDL_FreeSurface(g);
    round_frame(s, 0, 0, s->w, s->h, 14, 3, border);
}

void paint_button(SDL_Surface* s, Rgba c) {
    round_rect(s, 0, 3, s->w, s->h - 3.0f, s->h / 3.0f, darker(c, 0.6f));
    round_rect(s, 0, 0, s->w, s->h - 3.0f, s->h / 3.0f, c);
    round_rect(s, 4, 3, s->w - 8.0f, s->h / 2.5f, s->h / 5.0f, Rgba{255, 255, 255, 50});
}

void paint_banner(SDL_Surface* s, Fonts& fonts, Rgba c, std::string_view t) {
    round_rect(s, 0, 0, s->w, s->h, 16, Rgba{0, 0, 0, 120});
    round_rect(s, 3, 3, s->w - 6.0f, s->h - 6.0f, 14, c);
    round_frame(s, 3, 3, s->w - 6.0f, s->h - 6.0f, 14, 3, kGold);
    text(s, fonts, t, 34, kWhite, s->w / 2.0f, s->h / 2.0f);
}

void paint_medal(SDL_Surface* s, Fonts& fonts, Rgba c, std::string_view t) {
    const float cx = s->w / 2.0f;
    triangle(s, cx - 16, 0, cx - 2, 0, cx - 12, s->h * 0.55f, kBlue);
    triangle(s, cx + 16, 0, cx + 2, 0, cx + 12, s->h * 0.55f, kRed);
    disc(s, cx, s->h * 0.62f, s->w * 0.36f, darker(c, 0.75f));
    disc(s, cx, s->h * 0.62f, s->w * 0.30f, c);
    text(s, fonts, t, 20, kWhite, cx, s->h * 0.62f);
}

// A stylised dealer: head, hair, shoulders and a bow tie in the skin's colours.
void paint_dealer(SDL_Surface* s, Rgba hair, Rgba dress, Rgba back) {
    if (back.a > 0)
        round_rect(s, 0, 0, s->w, s->h, 12, back);
    const float cx = s->w / 2.0f;
    round_rect(s, cx - s->w * 0.42f, s->h * 0.62f, s->w * 0.84f, s->h * 0.5f, s->w * 0.3f, dress);
    disc(s, cx, s->h * 0.34f, s->w * 0.26f, hair);
    disc(s, cx, s->h * 0.38f, s->w * 0.20f, Rgba{245, 210, 180});
    round_rect(s, cx - s->w * 0.23f, s->h * 0.16f, s->w * 0.46f, s->h * 0.1f, 8, hair);
    disc(s, cx - s->w * 0.07f, s->h * 0.37f, 3, kBlack);
    disc(s, cx + s->w * 0.07f, s->h * 0.37f, 3, kBlack);
    line(s, cx - s->w * 0.05f, s->h * 0.46f, cx + s->w * 0.05f, s->h * 0.46f, 2, Rgba{190, 60, 70});
    triangle(s, cx, s->h * 0.66f, cx - 16, s->h * 0.62f, cx - 16, s->h * 0.70f, kBlack);
    triangle(s, cx, s->h * 0.66f, cx + 16, s->h * 0.62f, cx + 16, s->h * 0.70f, kBlack);
}

void paint_placeholder(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            blend(s, x, y, ((x / 8 + y / 8) % 2) ? Rgba{255, 0, 255} : Rgba{30, 30, 30}, 1);
    line(s, 0, 0, s->w, s->h, 3, kWhite);
    line(s, s->w, 0, 0, s->h, 3, kWhite);
}

}  // namespace

SpriteCatalogue::SpriteCatalogue(Fonts& fonts) : fonts_(fonts) {
    add("__placeholder", 64, 64, paint_placeholder);
    placeholder_ = entries_.at("__placeholder");
    entries_.erase("__placeholder");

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

    // Banker betting position: plain and commission looks; the winning markers.
    // The Banker position: 085 on commission tables, 016 on the others.
    add("바카라_게임룸데이타01_085", 240, 140, [&](SDL_Surface* s) {
        paint_panel(s, Rgba{150, 30, 40}, Rgba{90, 10, 20}, kGold);
        text(s, fonts_, "BANKER", 30, kWhite, s->w / 2.0f, s->h / 2.0f - 10);
        text(s, fonts_, "0.95 : 1", 18, kGold, s->w / 2.0f, s->h / 2.0f + 28);
    });
    add("바카라_게임룸데이타01_016", 240, 140, [&](SDL_Surface* s) {
        paint_panel(s, Rgba{150, 30, 40}, Rgba{90, 10, 20}, kGold);
        text(s, fonts_, "BANKER", 30, kWhite, s->w / 2.0f, s->h / 2.0f - 10);
        text(s, fonts_, "NO COMMISSION", 16, kGold, s->w / 2.0f, s->h / 2.0f + 28);
    });
    // The winning marker over the Banker position; commission tables get an orange one.
    for (auto [n, c] : {std::pair{"바카라_게임룸데이타01_017", Rgba{255, 230, 90, 230}},
                        std::pair{"바카라_게임룸데이타01_086", Rgba{255, 150, 40, 230}},
                        std::pair{"win_marker", Rgba{255, 230, 90, 230}}})
        add(n, 240, 140, [c = c](SDL_Surface* s) { round_frame(s, 0, 0, s->w, s->h, 14, 6, c); });

    // Position areas of the betting table.
    struct Position {
        const char* name;
        Rgba top, bottom;
        const char* title;
    };
    for (const Position& p :
         {Position{"bet_pp", Rgba{30, 70, 160}, Rgba{15, 40, 100}, "P PAIR"},
          Position{"bet_player", Rgba{30, 80, 190}, Rgba{15, 40, 110}, "PLAYER"},
          Position{"bet_tie", Rgba{20, 140, 70}, Rgba{10, 80, 40}, "TIE"},
          Position{"bet_banker", Rgba{170, 30, 40}, Rgba{100, 10, 20}, "BANKER"},
          Position{"bet_bp", Rgba{160, 30, 50}, Rgba{100, 15, 30}, "B PAIR"}})
        add(p.name, 240, 140, [&, p](SDL_Surface* s) {
            paint_panel(s, p.top, p.bottom, kGold);
            text(s, fonts_, p.title, 28, kWhite, s->w / 2.0f, s->h / 2.0f);
        });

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

    // Dealer skins: pictures, lobby backgrounds, shop pictures and the figures at the table.
    struct Skin {
        const char* picture;
        const char* background;
        const char* figure;
        Rgba hair, dress, sky;
    };
    const std::array<Skin, 4> skins = {
        Skin{"mirvo_01", "mirvo_bg1", "figure_beauty", Rgba{200, 150, 60}, Rgba{120, 30, 120},
             Rgba{70, 20, 80}},
        Skin{"oxa_01", "oxa_bg1", "figure_vask", Rgba{40, 40, 45}, Rgba{20, 110, 110},
             Rgba{10, 60, 70}},
        Skin{"Zarel_01", "Zarel01_bg1", "figure_zarel", Rgba{90, 50, 30}, Rgba{150, 20, 30},
             Rgba{20, 60, 30}},
        Skin{"quella_01", "quella_bg1", "figure_quella", Rgba{230, 220, 200}, Rgba{30, 50, 140},
             Rgba{20, 30, 80}}};
    for (const Skin& k : skins) {
        add(k.picture, 200, 280, [k](SDL_Surface* s) { paint_dealer(s, k.hair, k.dress, k.sky); });
        add(k.figure, 200, 280, [k](SDL_Surface* s) {
            paint_dealer(s, k.hair, k.dress, Rgba{0, 0, 0, 0});
        });
        add(k.background, 320, 180, [k](SDL_Surface* s) {
            vertical_gradient(s, k.sky, Rgba{10, 10, 14});
        });
    }
    add("baccarat pop up dt_021", 160, 200,
        [&](SDL_Surface* s) { paint_dealer(s, skins[0].hair, skins[0].dress, skins[0].sky); });
    add("baccarat pop up dt_022", 160, 200,
        [&](SDL_Surface* s) { paint_dealer(s, skins[1].hair, skins[1].dress, skins[1].sky); });
    add("baccarat pop up dt_023", 160, 200,
        [&](SDL_Surface* s) { paint_dealer(s, skins[2].hair, skins[2].dress, skins[2].sky); });
    for (auto [n, t] : {std::pair{"baccarat pop up dt_025", "10,000"},
                        std::pair{"baccarat pop up dt_026", "50,000"},
                        std::pair{"baccarat pop up dt_027", "100,000"}})
        add(n, 120, 44, [&, t = t](SDL_Surface* s) {
            paint_button(s, kGold);
            text(s, fonts_, t, 20, kBlack, s->w / 2.0f, s->h / 2.0f - 1);
        });

    // Panels, buttons and the small parts of the widgets.
    add("popup_back", 640, 320, [](SDL_Surface* s) {
        paint_panel(s, Rgba{40, 44, 60, 245}, Rgba{18, 20, 30, 245}, kGold);
    });
    add("panel", 400, 300, [](SDL_Surface* s) {
        paint_panel(s, Rgba{36, 40, 56, 240}, Rgba{16, 18, 28, 240}, Rgba{120, 130, 160});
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
        paint_panel(s, Rgba{34, 40, 70, 240}, Rgba{14, 16, 32, 240}, Rgba{90, 100, 150});
    });
    add("lobby_road_back", 256, 88, [](SDL_Surface* s) {
        round_rect(s, 0, 0, s->w, s->h, 4, Rgba{245, 245, 240});
        round_frame(s, 0, 0, s->w, s->h, 4, 1, Rgba{150, 150, 160});
    });
    add("set_back", 560, 400, [](SDL_Surface* s) {
        paint_panel(s, Rgba{40, 44, 60, 245}, Rgba{18, 20, 30, 245}, kGold);
    });
    add("qr_back", 420, 520, [](SDL_Surface* s) {
        paint_panel(s, Rgba{40, 44, 60, 245}, Rgba{18, 20, 30, 245}, kGold);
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
        entries_[std::move(name)] = where;
    }
    SDL_FreeSurface(pic);
}

SDL_Surface* SpriteCatalogue::place(int w, int h, SpriteEntry& where) {
    constexpr int kGap = 2;  // keeps linear filtering from bleeding the neighbours in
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
