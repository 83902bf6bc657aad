#pragma once
// Every sprite the game names by text, drawn procedurally at start-up into atlas pages: the 52
// card faces and "back", the chips, the road and position marks, banners, medals, the dealer
// skins and their figures, panel backgrounds and buttons. Names the catalogue does not know
// get a visible placeholder, and the first use of each such name is logged once.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace bac::platform {
class Scene;
}

namespace bac::platform::sdl {

class Fonts;

struct SpriteEntry {
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0;
};

class SpriteCatalogue {
  public:
    static constexpr int kPageSize = 2048;

    explicit SpriteCatalogue(Fonts& fonts);
    ~SpriteCatalogue();
    SpriteCatalogue(const SpriteCatalogue&) = delete;
    SpriteCatalogue& operator=(const SpriteCatalogue&) = delete;

    // nullptr when the name is not in the catalogue.
    const SpriteEntry* find(std::string_view name) const;
    // The entry to draw for a name: its own, or the placeholder (logged once per name).
    const SpriteEntry& lookup(std::string_view name) const;
    const SpriteEntry& placeholder() const { return placeholder_; }
    // Names that were asked for and are not in the catalogue.
    const std::set<std::string, std::less<>>& unknown_names() const { return unknown_; }

    std::vector<std::string> names() const;
    int page_count() const { return static_cast<int>(pages_.size()); }
    SDL_Surface* page(int i) const { return pages_.at(static_cast<std::size_t>(i)); }

    // Gives the scene every sprite's size, for "size to its sprite"; a size the scene files
    // already set is kept.
    void register_sizes(Scene& scene) const;

  private:
    // The groups of sprites, each in a function of its own.
    void add_cards_and_chips();
    void add_road_marks();
    void add_positions();
    void add_banners_and_medals();
    void add_skins();
    void add_panels_and_buttons();
    void add_widget_parts();
    void add(std::string name, int w, int h, const std::function<void(SDL_Surface*)>& paint);
    SDL_Surface* place(int w, int h, SpriteEntry& where);
    static void extrude(SDL_Surface* pic, SDL_Surface* page, const SpriteEntry& at);

    Fonts& fonts_;
    std::vector<SDL_Surface*> pages_;
    int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
    std::map<std::string, SpriteEntry, std::less<>> entries_;
    SpriteEntry placeholder_;
    mutable std::set<std::string, std::less<>> unknown_;
};

}  // namespace bac::platform::sdl
