#pragma once
// Makes the lobby's behaviours known to the scene loader by their type names.

#include "platform/ComponentRegistry.h"

namespace bac::lobby {

void register_lobby_components(platform::ComponentRegistry& registry);

}  // namespace bac::lobby
