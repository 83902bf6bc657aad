#pragma once
// The drawing of the sprite catalogue's pictures onto ARGB surfaces: antialiased shapes (by
// signed distance), gradients, texts, and the game's pictures made of them.

#include <array>
#include <cstdint>
#include <string_view>

struct SDL_Surface;

namespace bac::platform::sdl {
class Fonts;
}

namespace bac::platform::sdl::paint {

struct Rgba {
    std::uint8_t r, g, b, a = 255;
};

inline constexpr Rgba kRed{200, 32, 40};
inline constexpr Rgba kBlue{30, 90, 210};
inline constexpr Rgba kGreen{20, 150, 70};
inline constexpr Rgba kWhite{255, 255, 255};
inline constexpr Rgba kBlack{20, 20, 24};
inline constexpr Rgba kGold{230, 185, 60};

// Card ranks in the order of the card codes, as the face names spell them.
inline constexpr std::array<const char*, 13> kRanks = {"A", "2", "3",  "4", "5", "6", "7",
                                                       "8", "9", "10", "J", "Q", "K"};

Rgba darker(Rgba c, float f);

void round_rect(SDL_Surface* s, float x, float y, float w, float h, float r, Rgba c);
// A frame of the given thickness along the inside of a rounded rectangle.
void round_frame(SDL_Surface* s, float x, float y, float w, float h, float r, float t, Rgba c);
void disc(SDL_Surface* s, float cx, float cy, float r, Rgba c);
void ring(SDL_Surface* s, float cx, float cy, float r, float t, Rgba c);
void line(SDL_Surface* s, float ax, float ay, float bx, float by, float t, Rgba c);
void triangle(SDL_Surface* s, float ax, float ay, float bx, float by, float cx, float cy, Rgba c);
void vertical_gradient(SDL_Surface* s, Rgba top, Rgba bottom);
// A text centred on (cx, cy) in the given colour.
void text(SDL_Surface* s, Fonts& fonts, std::string_view t, int px, Rgba c, float cx, float cy,
          bool bold = true);

// Suit 0..3 as clover, heart, diamond, spade; rank 0..12 as kRanks.
void paint_card(SDL_Surface* s, Fonts& fonts, int suit, int rank);
void paint_back(SDL_Surface* s);
void paint_chip(SDL_Surface* s, Fonts& fonts, Rgba c, std::string_view label);
// A big-road or bead-plate mark; offset bit 0 is the Player pair, bit 1 the Banker pair.
void paint_mark(SDL_Surface* s, Fonts& fonts, Rgba c, int offset, bool bead, const char* letter);
void paint_panel(SDL_Surface* s, Rgba top, Rgba bottom, Rgba border);
void paint_button(SDL_Surface* s, Rgba c);
void paint_banner(SDL_Surface* s, Fonts& fonts, Rgba c, std::string_view t);
void paint_medal(SDL_Surface* s, Fonts& fonts, Rgba c, std::string_view t);
// A stylised dealer: head, hair, shoulders and a bow tie in the skin's colours.
void paint_dealer(SDL_Surface* s, Rgba hair, Rgba dress, Rgba back);

// The dealers of the skins, each told apart at a glance by more than its colours: a hair style,
// what it wears at the neck and one thing of its own.
enum class Hair { Swept, Long, Spiky, Bun };
enum class Neck { BowTie, Necklace, Tie, Collar };
enum class Extra { None, Flower, Glasses, Earrings };
struct DealerStyle {
    Rgba hair, dress, sky, accent;
    Hair cut;
    Neck neck;
    Extra extra;
};
// The dealer of a style over its sky (none when the sky is transparent).
void paint_styled_dealer(SDL_Surface* s, const DealerStyle& d, Rgba back);
// The lobby background of a style: its sky with a pattern of the accent colour.
enum class Pattern { Diamonds, Stars, Stripes, Moon };
void paint_skin_background(SDL_Surface* s, Rgba sky, Rgba accent, Pattern pattern);
// A magenta checker, crossed: what an unknown name draws.
void paint_placeholder(SDL_Surface* s);

}  // namespace bac::platform::sdl::paint
