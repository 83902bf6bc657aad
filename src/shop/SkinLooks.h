#pragma once
// The pictures and dealer looks of the dealer skins, by goods name, price or skin id. The
// shop, the inventory, the NFT list and the skin panel all read these tables.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bac::shop {

// The skin id of the built-in dealer, which the inventory lists first.
inline constexpr std::int32_t kDefaultSkinId = 1009;

// The goods picture: the first name test that matches ("Mirvo", "Oxa", "Zarel" or "Quella");
// the empty sprite name when none does.
std::string goods_picture(std::string_view name);
// The price badge of the three prices that have one; nothing for any other price.
std::optional<std::string> price_badge(std::int32_t price);
// The inventory picture of a known skin id (the built-in dealer included).
std::optional<std::string> inventory_picture(std::int32_t item_id);
// The NFT list's picture: only the skins sold in the shop have one.
std::optional<std::string> nft_picture(std::int32_t item_id);

enum class Figure { Zarel, Quella, Beauty, Vask };

struct DealerLook {
    std::string_view name_part;  // the skin name's test; empty for the built-in dealer
    std::string_view skin;       // the dealer picture
    std::string_view back;       // the lobby background
    Figure figure;
};

// In the order they are tried: a later match overrides an earlier one.
inline constexpr std::array<DealerLook, 4> kDealerLooks = {{
    {"Mirvo", "mirvo_01", "mirvo_bg1", Figure::Beauty},
    {"Oxa", "oxa_01", "oxa_bg1", Figure::Vask},
    {"Zarel", "Zarel_01", "Zarel01_bg1", Figure::Zarel},
    {"Quella", "quella_01", "quella_bg1", Figure::Quella},
}};
// The look without a skin in use.
inline constexpr DealerLook kBuiltInLook = {"", "Zarel_01", "Zarel01_bg1", Figure::Zarel};

// The look a skin name gives: the last row whose test it passes; nothing when none does.
std::optional<DealerLook> dealer_look(std::string_view name);

// How many entries of a list message are shown: its count kept within 0 and the list's room.
int listed(std::int32_t count, int room);

}  // namespace bac::shop
