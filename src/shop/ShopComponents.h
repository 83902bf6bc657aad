#pragma once
// Makes the shop's behaviours known to the scene loader by their type names.

#include "platform/ComponentRegistry.h"

namespace bac::shop {

void register_shop_components(platform::ComponentRegistry& registry);

}  // namespace bac::shop
