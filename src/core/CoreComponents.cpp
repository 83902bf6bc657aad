#include "core/CoreComponents.h"

#include "core/BIndexDefind.h"

namespace bac::core {

void register_core_components(platform::ComponentRegistry& registry) {
    registry.add<BIndexDefind>();
    registry.add<BDataInfo>();
}

}  // namespace bac::core
