#pragma once
// Makes the scoreboard behaviours known to the scene loader by their type names.

#include "platform/ComponentRegistry.h"

namespace bac::roads {

void register_road_components(platform::ComponentRegistry& registry);

}  // namespace bac::roads
