#pragma once
#include "platform/ComponentRegistry.h"

namespace bac::core {

// Makes the tag components of the client core known to the scene loader.
void register_core_components(platform::ComponentRegistry& registry);

}  // namespace bac::core
