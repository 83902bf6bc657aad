/*
 * Draws shapes, text and whole sprite pictures in software into 32-bit ARGB surfaces with straight
 * (not premultiplied) alpha. Shape functions describe themselves as a signed distance, fill_sdf
 * turns that distance into pixel coverage, and blend lays the colour over what is already there.
 * Text takes another route, through Fonts::render and an SDL blit. The paint_* functions stack
 * these pieces from back to front, so the order of calls decides what stays visible. Nothing is
 * kept between calls: the surface passed in holds the whole result.
 */
#include "platform/sdl/SpritePainting.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/sdl/Fonts.h"

namespace bac::platform::sdl::paint {

namespace {

// Source-over of a colour with the given coverage into one ARGB pixel.
void blend(SDL_Surface* s, int x, int y, Rgba c, float cover) {
    // Tested before the pixel address is worked out, so a position off the surface is neither read
    // nor written.
    if (x < 0 || y < 0 || x >= s->w || y >= s->h || cover <= 0)
        return;
    // The pitch counts bytes, so the row offset is added to a byte pointer; x counts pixels and is
    // added after the cast.
    auto* px =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch) + x;
    const float sa = std::min(cover, 1.0f) * (c.a / 255.0f);
    const float da = ((*px >> 24) & 0xFF) / 255.0f;
    const float oa = sa + da * (1 - sa);
    auto mix = [&](int shift, std::uint8_t sc) {
        const float dc = ((*px >> shift) & 0xFF) / 255.0f;
        // Dividing by the resulting alpha keeps the stored colour unpremultiplied. Half-covering
        // an empty pixel gives oa = 0.5 and the full source colour, not one darkened towards
        // black. The test for zero covers a fully transparent colour on an empty pixel.
        const float oc = oa > 0 ? (sc / 255.0f * sa + dc * da * (1 - sa)) / oa : 0;
        return static_cast<std::uint32_t>(std::lround(oc * 255)) << shift;
    };
    *px = (static_cast<std::uint32_t>(std::lround(oa * 255)) << 24) | mix(16, c.r) | mix(8, c.g) |
          mix(0, c.b);
}

// Fills a shape given by its signed distance (negative inside), antialiased over one pixel.
template <class Dist>
void fill_sdf(SDL_Surface* s, int x0, int y0, int x1, int y1, Rgba c, Dist dist) {
    // The box is half-open (x1 and y1 are excluded) and is cut to the surface, so shapes may hang
    // over the edges. Distances are taken at pixel centres: -0.5 or less gives full coverage, 0
    // gives half, 0.5 or more gives none.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, s->w);
    y1 = std::min(y1, s->h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            blend(s, x, y, c, std::clamp(0.5f - dist(x + 0.5f, y + 0.5f), 0.0f, 1.0f));
}

// Measures from an inner rectangle shrunk by r on each side, then subtracts r, which rounds the
// corners. For a 20 by 20 box at the origin with r = 5, the point (20, 10) gives qx = 5, qy = -5
// and a distance of 5 - 5 = 0: on the edge. The corner (20, 20) gives about 7.07 - 5 = 2.07:
// outside.
float round_rect_dist(float px, float py, float x, float y, float w, float h, float r) {
    const float cx = x + w / 2, cy = y + h / 2;
    const float qx = std::abs(px - cx) - (w / 2 - r), qy = std::abs(py - cy) - (h / 2 - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

void round_rect(SDL_Surface* s, float x, float y, float w, float h, float r, Rgba c) {
    // The box is a little larger than the shape because the soft edge reaches half a pixel beyond
    // the outline; a tighter box would clip the antialiasing.
    fill_sdf(s, int(x) - 1, int(y) - 1, int(x + w) + 2, int(y + h) + 2, c,
             [&](float px, float py) { return round_rect_dist(px, py, x, y, w, h, r); });
}

// A frame of the given thickness along the inside of a rounded rectangle.
void round_frame(SDL_Surface* s, float x, float y, float w, float h, float r, float t, Rgba c) {
    fill_sdf(s, int(x) - 1, int(y) - 1, int(x + w) + 2, int(y + h) + 2, c, [&](float px, float py) {
        // Turns the filled shape into a band from the outline to t inside it. With t = 3, d = 0
        // and d = -3 both give 0, and d = -1.5 gives -1.5, the middle of the band.
        const float d = round_rect_dist(px, py, x, y, w, h, r);
        return std::abs(d + t / 2) - t / 2;
    });
}

void disc(SDL_Surface* s, float cx, float cy, float r, Rgba c) {
    fill_sdf(s, int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2, c,
             [&](float px, float py) { return std::hypot(px - cx, py - cy) - r; });
}

// r is the outer radius and the thickness grows inwards: with r = 20 and t = 4 the band runs from
// 16 to 20.
void ring(SDL_Surface* s, float cx, float cy, float r, float t, Rgba c) {
    fill_sdf(s, int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2, c,
             [&](float px, float py) {
                 return std::abs(std::hypot(px - cx, py - cy) - r + t / 2) - t / 2;
             });
}

// t is the full thickness, and the ends are round because distance is measured to the nearest
// point of the segment.
void line(SDL_Surface* s, float ax, float ay, float bx, float by, float t, Rgba c) {
    fill_sdf(
        s, int(std::min(ax, bx) - t) - 1, int(std::min(ay, by) - t) - 1,
        int(std::max(ax, bx) + t) + 2, int(std::max(ay, by) + t) + 2, c, [&](float px, float py) {
            const float dx = bx - ax, dy = by - ay;
            const float len2 = dx * dx + dy * dy;
            // h is the position of the nearest point along the segment, clamped to its ends. A
            // zero-length segment uses h = 0 and so becomes a dot of diameter t.
            const float h =
                len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0;
            return std::hypot(px - ax - dx * h, py - ay - dy * h) - t / 2;
        });
}

void triangle(SDL_Surface* s, float ax, float ay, float bx, float by, float cx, float cy, Rgba c) {
    // The sign of the cross product tells the winding, so callers may give the corners in either
    // order. Without it, one of the two orders would turn the inside negative and draw nothing.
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
        // Runs from 0 on the first row to 1 on the last; a surface one row high takes the top
        // colour instead of dividing by zero.
        const float t = s->h > 1 ? float(y) / float(s->h - 1) : 0;
        auto ch = [&](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
        };
        const Rgba c{ch(top.r, bottom.r), ch(top.g, bottom.g), ch(top.b, bottom.b),
                     ch(top.a, bottom.a)};
        // Blended, not stored: an opaque gradient replaces the old pixels, while a translucent one
        // lets them show through.
        for (int x = 0; x < s->w; ++x)
            blend(s, x, y, c, 1);
    }
}

// A text centred on (cx, cy) in the given colour.
void text(SDL_Surface* s, Fonts& fonts, std::string_view t, int px, Rgba c, float cx, float cy,
          bool bold) {
    SDL_Surface* pic = fonts.render(t, px, bold);
    if (!pic)
        return;
    // Modulation multiplies the rendered pixels by the colour, so white glyph pixels come out
    // exactly as c and darker ones are tinted.
    SDL_SetSurfaceColorMod(pic, c.r, c.g, c.b);
    SDL_SetSurfaceAlphaMod(pic, c.a);
    SDL_SetSurfaceBlendMode(pic, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{int(std::lround(cx - pic->w / 2.0f)), int(std::lround(cy - pic->h / 2.0f)), pic->w,
                 pic->h};
    SDL_BlitSurface(pic, nullptr, s, &dst);
    // This call owns the rendered picture and must release it after the blit.
    SDL_FreeSurface(pic);
}

// f is meant to lie between 0 and 1; a larger factor could exceed what a byte holds. Results are
// cut, not rounded (101 * 0.6 gives 60), and alpha is kept.
Rgba darker(Rgba c, float f) {
    return {std::uint8_t(c.r * f), std::uint8_t(c.g * f), std::uint8_t(c.b * f), c.a};
}

namespace {
// The order is clubs, hearts, diamonds, spades. paint_card indexes it by suit and treats 1 and 2
// as the red suits, so reordering must change both.
constexpr std::array<const char*, 4> kSuitSymbols = {"\u2663", "\u2665", "\u2666", "\u2660"};
}  // namespace

// suit must be 0 to 3 and rank a valid index into kRanks, as neither is checked. Both corner
// indexes are drawn upright, the lower right one not turned round. Ranks from 10 up get a framed
// letter and symbol in place of the single centre symbol, which is larger for rank 0.
void paint_card(SDL_Surface* s, Fonts& fonts, int suit, int rank) {
    const Rgba ink = (suit == 1 || suit == 2) ? kRed : kBlack;
    // The white face is inset one pixel further with a radius one smaller, leaving an even grey
    // outline.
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
    // Starts a full height left of the surface so that the 45-degree lines also fill the lower
    // left part; starting at 0 would leave that part without one direction of the hatching.
    for (int k = -s->h; k < s->w; k += 12) {
        line(s, 10.0f + k, 10, 10.0f + k + s->h, 10.0f + s->h, 1.5f, Rgba{200, 60, 70});
        line(s, 10.0f + k + s->h, 10, 10.0f + k, 10.0f + s->h, 1.5f, Rgba{200, 60, 70});
    }
    // The pattern overdraws the white border; draw it again.
    round_frame(s, 1, 1, s->w - 2, s->h - 2, 10, 7, Rgba{240, 240, 240});
}

void paint_chip(SDL_Surface* s, Fonts& fonts, Rgba c, std::string_view label) {
    const float cx = s->w / 2.0f, cy = s->h / 2.0f, r = s->w / 2.0f - 2;
    // The shadow is the same disc two pixels lower, so a thin crescent shows beneath the chip.
    disc(s, cx, cy + 2, r, Rgba{0, 0, 0, 90});
    disc(s, cx, cy, r, c);
    for (int i = 0; i < 8; ++i) {
        // Eight edge marks, 45 degrees apart.
        const float a = i * 3.14159265f / 4;
        line(s, cx + std::cos(a) * (r - 10), cy + std::sin(a) * (r - 10),
             cx + std::cos(a) * (r - 2), cy + std::sin(a) * (r - 2), 7, kWhite);
    }
    ring(s, cx, cy, r * 0.66f, 3, kWhite);
    disc(s, cx, cy, r * 0.6f, darker(c, 0.85f));
    // The size counts bytes, not glyphs: "500" is drawn at 22 and "1000" drops to 18 to fit the
    // inner disc.
    text(s, fonts, label, label.size() > 3 ? 18 : 22, kWhite, cx, cy);
}

// A big-road or bead-plate mark; offset bit 0 is the Player pair, bit 1 the Banker pair.
void paint_mark(SDL_Surface* s, Fonts& fonts, Rgba c, int offset, bool bead, const char* letter) {
    // letter is read only for bead marks. The pair dots come last so they sit on top of the mark,
    // each on a white disc one pixel larger that sets it apart; offset 3 draws both.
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
    // The gradient is painted on a surface of its own because it fills a full rectangle. The white
    // shape then drawn on s serves as a mask, which expects s to start out transparent.
    SDL_Surface* g = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ARGB8888);
    vertical_gradient(g, top, bottom);
    // Keep the gradient only inside the rounded shape.
    round_rect(s, 0, 0, s->w, s->h, 14, kWhite);
    auto* sp = static_cast<std::uint32_t*>(s->pixels);
    auto* gp = static_cast<std::uint32_t*>(g->pixels);
    // Multiplies the two alphas and takes the colour from the gradient: mask 128 with gradient
    // alpha 200 gives 100. The flat index assumes rows without padding, a pitch of exactly four
    // bytes per pixel, on both surfaces.
    for (int i = 0; i < s->w * s->h; ++i) {
        const std::uint32_t a = ((sp[i] >> 24) * (gp[i] >> 24)) / 255;
        sp[i] = (a << 24) | (gp[i] & 0xFFFFFF);
    }
    SDL_FreeSurface(g);
    round_frame(s, 0, 0, s->w, s->h, 14, 3, border);
}

void paint_button(SDL_Surface* s, Rgba c) {
    // The darker base sits three pixels lower than the face and shows as a lip below it. At height
    // 60 the face spans 0 to 57, the base 3 to 60 and the faint highlight 3 to 27.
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
    // The ribbons go first so that the medal covers their tips: on a 100 by 100 surface the tips
    // end at y = 55 and the outer disc starts at y = 26.
    triangle(s, cx - 16, 0, cx - 2, 0, cx - 12, s->h * 0.55f, kBlue);
    triangle(s, cx + 16, 0, cx + 2, 0, cx + 12, s->h * 0.55f, kRed);
    disc(s, cx, s->h * 0.62f, s->w * 0.36f, darker(c, 0.75f));
    disc(s, cx, s->h * 0.62f, s->w * 0.30f, c);
    text(s, fonts, t, 20, kWhite, cx, s->h * 0.62f);
}

// A stylised dealer: head, hair, shoulders and a bow tie in the skin's colours.
void paint_dealer(SDL_Surface* s, Rgba hair, Rgba dress, Rgba back) {
    // An alpha of zero means no backdrop, leaving the figure on whatever the surface already
    // holds.
    if (back.a > 0)
        round_rect(s, 0, 0, s->w, s->h, 12, back);
    const float cx = s->w / 2.0f;
    // The shoulders reach 1.12 of the height, so the lower rounded corners fall off the surface
    // and the body ends in a straight cut.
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

// Larger parts scale with the surface, while eyes, petals and some neckwear have fixed pixel
// sizes, so the look shifts if the sprite size changes. Layers run from back hair through dress,
// head, front hair and face to the extras and neckwear.
void paint_styled_dealer(SDL_Surface* s, const DealerStyle& d, Rgba back) {
    const float w = float(s->w), h = float(s->h), cx = w / 2.0f;
    const Rgba face{245, 210, 180};
    if (back.a > 0)
        round_rect(s, 0, 0, w, h, 12, back);
    // Behind the head: long hair falls to the shoulders, a bun sits on top.
    if (d.cut == Hair::Long)
        round_rect(s, cx - w * 0.30f, h * 0.18f, w * 0.60f, h * 0.52f, w * 0.2f, d.hair);
    // Drawn before the head disc, which then hides the lower part of the bun and its outline.
    if (d.cut == Hair::Bun) {
        disc(s, cx, h * 0.12f, w * 0.13f, d.hair);
        ring(s, cx, h * 0.12f, w * 0.13f, 3, darker(d.hair, 0.8f));
    }
    // Shoulders, and a white shirt front under a suit.
    round_rect(s, cx - w * 0.42f, h * 0.62f, w * 0.84f, h * 0.5f, w * 0.3f, d.dress);
    if (d.neck == Neck::Tie || d.neck == Neck::BowTie)
        triangle(s, cx - w * 0.13f, h * 0.62f, cx + w * 0.13f, h * 0.62f, cx, h * 0.9f,
                 Rgba{240, 240, 240});
    disc(s, cx, h * 0.34f, w * 0.26f, d.hair);
    disc(s, cx, h * 0.38f, w * 0.20f, face);
    switch (d.cut) {
        case Hair::Swept:  // a fringe swept to one side
            triangle(s, cx - w * 0.24f, h * 0.30f, cx + w * 0.22f, h * 0.17f, cx - w * 0.2f,
                     h * 0.17f, d.hair);
            round_rect(s, cx - w * 0.23f, h * 0.16f, w * 0.46f, h * 0.07f, 8, d.hair);
            break;
        case Hair::Long:  // parted in the middle
            round_rect(s, cx - w * 0.23f, h * 0.16f, w * 0.46f, h * 0.08f, 10, d.hair);
            line(s, cx, h * 0.16f, cx, h * 0.24f, 2, darker(d.hair, 0.7f));
            break;
        case Hair::Spiky:  // spikes over the brow
            // Spikes stand 0.11 of the width apart and are 0.12 wide at the base, so neighbours
            // overlap slightly and leave no gap.
            for (int i = 0; i < 5; ++i) {
                const float x = cx - w * 0.22f + i * w * 0.11f;
                triangle(s, x - w * 0.06f, h * 0.24f, x + w * 0.06f, h * 0.24f, x, h * 0.07f,
                         d.hair);
            }
            break;
        case Hair::Bun:  // pulled back tight
            round_rect(s, cx - w * 0.22f, h * 0.17f, w * 0.44f, h * 0.06f, 8, d.hair);
            break;
    }
    // Eyes and mouth.
    disc(s, cx - w * 0.07f, h * 0.37f, 3, kBlack);
    disc(s, cx + w * 0.07f, h * 0.37f, 3, kBlack);
    line(s, cx - w * 0.05f, h * 0.46f, cx + w * 0.05f, h * 0.46f, 2, Rgba{190, 60, 70});
    switch (d.extra) {
        case Extra::None:
            break;
        case Extra::Flower:
            for (int i = 0; i < 5; ++i) {
                // 1.2566 radians is 72 degrees, a fifth of a turn for each of the five petals; the
                // gold centre then covers where they meet.
                const float a = float(i) * 1.2566f;
                disc(s, cx + w * 0.2f + std::cos(a) * 7, h * 0.2f + std::sin(a) * 7, 5, d.accent);
            }
            disc(s, cx + w * 0.2f, h * 0.2f, 4, kGold);
            break;
        case Extra::Glasses:
            // Solid lenses at the height of the eyes, painted after them.
            round_rect(s, cx - w * 0.15f, h * 0.34f, w * 0.13f, h * 0.06f, 4, kBlack);
            round_rect(s, cx + w * 0.02f, h * 0.34f, w * 0.13f, h * 0.06f, 4, kBlack);
            line(s, cx - w * 0.02f, h * 0.36f, cx + w * 0.02f, h * 0.36f, 2, kBlack);
            break;
        case Extra::Earrings:
            disc(s, cx - w * 0.2f, h * 0.46f, 5, d.accent);
            disc(s, cx + w * 0.2f, h * 0.46f, 5, d.accent);
            triangle(s, cx - w * 0.1f, h * 0.15f, cx + w * 0.1f, h * 0.15f, cx, h * 0.08f,
                     d.accent);
            break;
    }
    const float ny = h * 0.66f;
    switch (d.neck) {
        case Neck::BowTie:
            triangle(s, cx, ny, cx - 16, ny - h * 0.04f, cx - 16, ny + h * 0.04f, d.accent);
            triangle(s, cx, ny, cx + 16, ny - h * 0.04f, cx + 16, ny + h * 0.04f, d.accent);
            // The buttons, at 0.74, 0.80 and 0.86 of the height, fall on the white shirt front,
            // which ends at 0.9.
            for (int i = 0; i < 3; ++i)
                disc(s, cx, h * 0.74f + i * h * 0.06f, 3, kGold);
            break;
        case Neck::Necklace:
            // 9 - i * i makes the beads hang in a parabola: the outer ones add 0 and the middle
            // one 10.8 pixels, just above the pendant at ny + 16.
            for (int i = -3; i <= 3; ++i)
                disc(s, cx + float(i) * w * 0.045f, ny + 2 + float(9 - i * i) * 1.2f, 4, kWhite);
            disc(s, cx, ny + 16, 7, d.accent);
            break;
        case Neck::Tie:
            triangle(s, cx - 7, ny - 8, cx + 7, ny - 8, cx, ny, d.accent);
            triangle(s, cx - 8, ny, cx + 8, ny, cx, h * 0.86f, d.accent);
            break;
        case Neck::Collar:
            triangle(s, cx - w * 0.16f, ny - 6, cx, ny - 6, cx - w * 0.08f, ny + 14, d.accent);
            triangle(s, cx + w * 0.16f, ny - 6, cx, ny - 6, cx + w * 0.08f, ny + 14, d.accent);
            disc(s, cx, ny + 20, 6, kGold);
            break;
    }
}

void paint_skin_background(SDL_Surface* s, Rgba sky, Rgba accent, Pattern pattern) {
    vertical_gradient(s, sky, Rgba{10, 10, 14});
    const float w = float(s->w), h = float(s->h);
    Rgba faint = accent;
    faint.a = 60;
    switch (pattern) {
        case Pattern::Diamonds:
            // Rows fall at y = 10, 40, 70 and so on. The remainder modulo 60 alternates between 10
            // and 40, so every second row starts at x = 25 instead of 10, half a step across.
            for (float y = 10; y < h; y += 30)
                for (float x = std::fmod(y, 60.0f) > 20 ? 25.0f : 10.0f; x < w; x += 30) {
                    triangle(s, x, y - 8, x + 6, y, x - 6, y, faint);
                    triangle(s, x - 6, y, x + 6, y, x, y + 8, faint);
                }
            break;
        case Pattern::Stars:
            for (int i = 0; i < 60; ++i) {
                // Fixed multipliers wrapped to the surface scatter the stars without a random
                // source, so the same size gives the same sky each time.
                const float x = std::fmod(i * 73.0f, w), y = std::fmod(i * 37.0f, h);
                disc(s, x, y, 0.7f + float(i % 3) * 0.4f, Rgba{accent.r, accent.g, accent.b, 160});
            }
            break;
        case Pattern::Stripes:
            // Starts at -h because each stripe leans h pixels to the right on its way up;
            // otherwise the upper left corner would stay bare.
            for (float x = -h; x < w; x += 28)
                line(s, x, h, x + h, 0, 6, faint);
            break;
        case Pattern::Moon:
            disc(s, w * 0.82f, h * 0.22f, h * 0.14f, Rgba{240, 236, 210, 200});
            // A second disc in the sky colour covers part of the first and leaves a crescent. It
            // has to follow the moon and come before the rings, which would otherwise be broken by
            // it.
            disc(s, w * 0.85f, h * 0.19f, h * 0.12f, sky);
            for (float r = h * 0.3f; r < w; r += 40)
                ring(s, w * 0.82f, h * 0.22f, r, 1.5f, faint);
            break;
    }
}

// Integer division groups pixels into 8 by 8 squares, and the parity of the two square indexes
// picks the colour: (0, 0) is dark and (8, 0) magenta. The white diagonals come after, on top of
// the squares.
void paint_placeholder(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            blend(s, x, y, ((x / 8 + y / 8) % 2) ? Rgba{255, 0, 255} : Rgba{30, 30, 30}, 1);
    line(s, 0, 0, s->w, s->h, 3, kWhite);
    line(s, s->w, 0, 0, s->h, 3, kWhite);
}

}  // namespace bac::platform::sdl::paint
