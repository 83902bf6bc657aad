#pragma once
// The fonts of the window: NanumBarunGothic (Hangul and the four suit symbols) first, DejaVu
// Sans for any glyph it lacks. Texts are rendered white so that one picture serves every colour.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextFit.h"
#include "platform/Utf8.h"

struct _TTF_Font;
struct SDL_Surface;

namespace bac::platform::sdl {

struct FontPaths {
    std::string primary = "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf";
    std::string fallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
};

class Fonts : public platform::TextMetrics {
  public:
    // Opens SDL_ttf when needed. A missing primary font falls back to the other one; with
    // neither, ok() is false and texts render as nothing.
    explicit Fonts(FontPaths paths = {});
    ~Fonts() override;
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    bool ok() const { return !primary_path_.empty() || !fallback_path_.empty(); }

    // A white text on a transparent ARGB surface (the caller frees it); nullptr for an empty
    // text or when no font could be opened. Invalid UTF-8 bytes show as U+FFFD.
    SDL_Surface* render(std::string_view utf8, int px, bool bold = false);
    // Width and height the text would take.
    void measure(std::string_view utf8, int px, int& w, int& h, bool bold = false);
    // TextMetrics: the width of a line, and the distance from one line to the next.
    int width(std::string_view utf8, int px) override;
    int line_height(int px) override;
    // Code points of the text that neither font has (whitespace and controls excepted).
    std::vector<char32_t> missing_glyphs(std::string_view utf8, int px = 24);

  private:
    struct Run {
        _TTF_Font* font;
        std::string text;
    };
    _TTF_Font* font(bool primary, int px, bool bold);
    std::vector<Run> runs(std::string_view utf8, int px, bool bold);

    std::string primary_path_, fallback_path_, primary_bold_path_;
    std::map<std::tuple<bool, int, bool>, _TTF_Font*> open_;
    bool own_ttf_ = false;
};

using platform::append_utf8;
using platform::decode_utf8;

}  // namespace bac::platform::sdl
