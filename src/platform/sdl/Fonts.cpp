/*
 * Draws and measures text that may need two font files. The constructor only settles which paths
 * are usable; font() opens a face the first time a size and weight is asked for and keeps the
 * handle until the destructor. runs() cuts a text into stretches that one font can draw, and
 * measure() and render() both build on those stretches, so they choose the same font for each
 * character. The handles stay owned by the object, while a rendered surface passes to the caller.
 */
#include "platform/sdl/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <filesystem>

namespace bac::platform::sdl {

namespace {

// With the error_code overload a path that cannot be examined gives false instead of throwing.
bool readable(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

Fonts::Fonts(FontPaths paths) {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            spdlog::warn("fonts: TTF_Init failed: {}", TTF_GetError());
            // Both paths stay empty here, so ok() is false and font() returns nullptr without
            // trying to open anything.
            return;
        }
        // Only the object that started SDL_ttf shuts it down; otherwise TTF_Quit would be called
        // on behalf of another user.
        own_ttf_ = true;
    }
    if (readable(paths.primary))
        primary_path_ = paths.primary;
    if (readable(paths.fallback))
        fallback_path_ = paths.fallback;
    if (primary_path_.empty() && fallback_path_.empty()) {
        spdlog::warn("fonts: neither {} nor {} can be read; texts are not drawn", paths.primary,
                     paths.fallback);
        return;
    }
    if (primary_path_.empty()) {
        spdlog::warn("fonts: {} is missing; using {}", paths.primary, paths.fallback);
        primary_path_ = fallback_path_;
    }
    // The bold face sits beside the regular one under the same name.
    auto bold = primary_path_;
    // "X.ttf" leads to "XBold.ttf". This comes after the fallback may have replaced the primary
    // path, so the bold face matches the font in use.
    if (auto dot = bold.rfind(".ttf"); dot != std::string::npos) {
        bold.insert(dot, "Bold");
        if (readable(bold))
            primary_bold_path_ = bold;
    }
}

// Fonts are closed before TTF_Quit, since closing needs the library running. Entries for failed
// opens are null and skipped.
Fonts::~Fonts() {
    for (auto& [key, f] : open_)
        if (f)
            TTF_CloseFont(f);
    if (own_ttf_)
        TTF_Quit();
}

TTF_Font* Fonts::font(bool primary, int px, bool bold) {
    // Clamping before the key is built lets sizes 1 and 4 share one handle.
    px = std::clamp(px, 4, 400);
    const auto key = std::make_tuple(primary, px, bold);
    if (auto it = open_.find(key); it != open_.end())
        return it->second;
    std::string path = primary ? primary_path_ : fallback_path_;
    if (primary && bold && !primary_bold_path_.empty())
        path = primary_bold_path_;
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), px);
    if (!f && !path.empty())
        spdlog::warn("fonts: cannot open {}: {}", path, TTF_GetError());
    // Without a bold file the style is synthesised. It sticks to the handle, which is why bold is
    // part of the key: the regular handle of that size stays regular.
    if (f && bold && (!primary || primary_bold_path_.empty()))
        TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    // A failed open is stored as nullptr too, so it is neither retried nor logged again for every
    // text.
    open_[key] = f;
    return f;
}

std::vector<Fonts::Run> Fonts::runs(std::string_view utf8, int px, bool bold) {
    std::vector<Run> out;
    TTF_Font* first = font(true, px, bold);
    TTF_Font* second = fallback_path_.empty() ? nullptr : font(false, px, bold);
    if (!first && !second)
        return out;
    for (char32_t cp : decode_utf8(utf8)) {
        if (cp < 0x20 || cp == 0x7F)
            cp = ' ';  // a control character would draw a box
        TTF_Font* f = first;
        // The first font wins if it has the glyph, then the second. If neither has it, the first
        // still draws its missing-glyph mark, or the second when the first did not open.
        if (!f || !TTF_GlyphIsProvided32(f, cp))
            f = (second && TTF_GlyphIsProvided32(second, cp)) ? second : (first ? first : second);
        // A run ends only where the font changes: three characters of which only the middle one
        // needs the second font make three runs.
        if (out.empty() || out.back().font != f)
            out.push_back({f, {}});
        append_utf8(out.back().text, cp);
    }
    return out;
}

void Fonts::measure(std::string_view utf8, int px, int& w, int& h, bool bold) {
    w = 0;
    h = 0;
    for (auto& r : runs(utf8, px, bold)) {
        int rw = 0, rh = 0;
        TTF_SizeUTF8(r.font, r.text.c_str(), &rw, &rh);
        w += rw;
        h = std::max(h, TTF_FontHeight(r.font));
    }
}

int Fonts::width(std::string_view utf8, int px) {
    int w = 0, h = 0;
    measure(utf8, px, w, h);
    return w;
}

int Fonts::line_height(int px) {
    TTF_Font* f = font(true, px, false);
    if (!f && !fallback_path_.empty())
        f = font(false, px, false);
    return f ? std::max(TTF_FontLineSkip(f), TTF_FontHeight(f)) : px;
}

SDL_Surface* Fonts::render(std::string_view utf8, int px, bool bold) {
    auto parts = runs(utf8, px, bold);
    if (parts.empty())
        return nullptr;
    // Runs share a baseline at the greatest ascent. With ascents 20 and 24, the first run is
    // placed 4 pixels lower, and those 4 pixels count towards the height.
    int ascent = 0, height = 0;
    for (auto& r : parts) {
        ascent = std::max(ascent, TTF_FontAscent(r.font));
    }
    std::vector<SDL_Surface*> pics;
    int width = 0;
    for (auto& r : parts) {
        SDL_Surface* s =
            TTF_RenderUTF8_Blended(r.font, r.text.c_str(), SDL_Color{255, 255, 255, 255});
        pics.push_back(s);
        if (s) {
            width += s->w;
            height = std::max(height, ascent - TTF_FontAscent(r.font) + s->h);
        }
    }
    SDL_Surface* out = width > 0 && height > 0 ? SDL_CreateRGBSurfaceWithFormat(
                                                     0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
                                               : nullptr;
    int x = 0;
    // This loop runs even when there is no output surface, because each run's picture must still
    // be freed.
    for (std::size_t i = 0; i < pics.size(); ++i) {
        if (!pics[i])
            continue;
        if (out) {
            SDL_Rect dst{x, ascent - TTF_FontAscent(parts[i].font), pics[i]->w, pics[i]->h};
            // Copying instead of blending carries the glyphs' alpha into the transparent surface
            // unchanged.
            SDL_SetSurfaceBlendMode(pics[i], SDL_BLENDMODE_NONE);
            SDL_BlitSurface(pics[i], nullptr, out, &dst);
        }
        x += pics[i]->w;
        SDL_FreeSurface(pics[i]);
    }
    return out;
}

std::vector<char32_t> Fonts::missing_glyphs(std::string_view utf8, int px) {
    std::vector<char32_t> out;
    TTF_Font* first = font(true, px, false);
    TTF_Font* second = fallback_path_.empty() ? nullptr : font(false, px, false);
    for (char32_t cp : decode_utf8(utf8)) {
        // Spaces, the no-break space 0xA0 and controls have nothing to show, so a font lacking
        // them is not reported.
        if (cp <= 0x20 || cp == 0x7F || cp == 0xA0)
            continue;
        const bool has = (first && TTF_GlyphIsProvided32(first, cp)) ||
                         (second && TTF_GlyphIsProvided32(second, cp));
        if (!has)
            out.push_back(cp);
    }
    return out;
}

}  // namespace bac::platform::sdl
