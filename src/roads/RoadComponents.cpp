/*
 * Adds seven component types to the registry the caller passes in; a type missing from this list
 * is not registered by this call.
 */
#include "roads/RoadComponents.h"

#include "roads/BBigLoad.h"
#include "roads/BBradroad.h"
#include "roads/BChana1Road.h"
#include "roads/BChana2Road.h"
#include "roads/BChana3Road.h"
#include "roads/BHistoryM.h"
#include "roads/BItemHistoryOne.h"

namespace bac::roads {

void register_road_components(platform::ComponentRegistry& registry) {
    registry.add<BItemHistoryOne, BHistoryM, BBigLoad, BBradroad, BChana1Road, BChana2Road,
                 BChana3Road>();
}

}  // namespace bac::roads
