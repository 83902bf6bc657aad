#pragma once
// The goods on sale: dealer skins sold for points for a number of days. They come from the
// settings and are checked at start against the records that carry them to the client, so that
// a catalogue the client cannot show never reaches a player.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bac::server {

struct Goods {
    int32_t id = 0;
    int32_t price = 0;  // points
    std::string name;   // also picks the client's picture of the skin
    int32_t days = 0;   // how long a bought skin lasts
};

// The three skins the client has pictures for, at the three prices it has badges for.
std::vector<Goods> default_goods();

// nullopt when every goods fits its record; otherwise one line naming the first that does not.
std::optional<std::string> check_goods(const std::vector<Goods>& goods);

const Goods* find_goods(const std::vector<Goods>& goods, int32_t id);

// The picture of a skin as the client's NFT list names it, for the image hash of a mint.
std::string picture_of(int32_t item_id, const std::string& name);

}  // namespace bac::server
