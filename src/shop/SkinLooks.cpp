/*
 * Maps goods names, prices and skin ids to sprite names and dealer looks. Name tests are
 * case-sensitive substring searches, while prices and ids must match exactly.
 */
#include "shop/SkinLooks.h"

#include <algorithm>

namespace bac::shop {

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

// The first match wins here, unlike in dealer_look: a name holding both "Mirvo" and "Quella" gets
// the Mirvo picture.
std::string goods_picture(std::string_view name) {
    if (contains(name, "Mirvo"))
        return "baccarat pop up dt_021";
    if (contains(name, "Oxa"))
        return "baccarat pop up dt_022";
    if (contains(name, "Zarel") || contains(name, "Quella"))
        return "baccarat pop up dt_023";
    return {};
}

std::optional<std::string> price_badge(std::int32_t price) {
    switch (price) {
        case 100000:
            return "baccarat pop up dt_027";
        case 50000:
            return "baccarat pop up dt_026";
        case 10000:
            return "baccarat pop up dt_025";
        default:
            return std::nullopt;
    }
}

std::optional<std::string> nft_picture(std::int32_t item_id) {
    switch (item_id) {
        case 1100:
            return "마켓_mirvo 320";
        case 1101:
            return "마켓_quella 320";
        case 1102:
            return "마켓_oxa 320";
        default:
            return std::nullopt;
    }
}

std::optional<std::string> inventory_picture(std::int32_t item_id) {
    if (item_id == kDefaultSkinId)
        return "마켓_zarel 512";
    return nft_picture(item_id);
}

// Runs through all rows without stopping, so a name holding both "Mirvo" and "Quella" ends with
// the Quella row.
std::optional<DealerLook> dealer_look(std::string_view name) {
    std::optional<DealerLook> look;
    for (const DealerLook& row : kDealerLooks)
        if (contains(name, row.name_part))
            look = row;
    return look;
}

// Guards array indexes against the count in a message: with room for 20, a count of 25 gives 20
// and -3 gives 0. room must not be negative.
int listed(std::int32_t count, int room) {
    return std::clamp<int>(count, 0, room);
}

}  // namespace bac::shop
