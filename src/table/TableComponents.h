#pragma once
#include "platform/ComponentRegistry.h"

namespace bac::table {
// Makes the table screen's behaviours and those of its card panel known to the scene loader.
void register_table_components(platform::ComponentRegistry& registry);
}  // namespace bac::table
