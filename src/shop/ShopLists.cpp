/*
 * Makes list entries by copying a template node into a table.
 */
#include "shop/ShopLists.h"

#include <fmt/format.h>

#include "platform/Scene.h"

namespace bac::shop {

platform::Node& make_entry(const platform::Node& grid, platform::Node& table, int position,
                           float scale) {
    platform::Node& entry = table.scene().instantiate(grid, &table);
    // Two digits at least: 7 becomes "07", 12 stays "12".
    entry.set_name(fmt::format("{:02}", position));
    entry.set_local_scale({scale, scale, 1});
    entry.set_active(true);
    return entry;
}

}  // namespace bac::shop
