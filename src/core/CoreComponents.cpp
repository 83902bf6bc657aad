#include "core/CoreComponents.h"

#include "core/BBacaraGame.h"
#include "core/BIndexDefind.h"
#include "core/GameConnection.h"

namespace bac::core {

void register_core_components(platform::ComponentRegistry& registry) {
    registry.add<BIndexDefind>();
    registry.add<BDataInfo>();
    registry.add<BBacaraGame>();
    registry.add<GameConnection>();
}

}  // namespace bac::core
