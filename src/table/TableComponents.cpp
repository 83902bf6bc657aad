#include "table/TableComponents.h"

#include "cards/BMove.h"
#include "cards/BRoomCardMove.h"
#include "table/BBetMoney.h"
#include "table/BCountDown.h"
#include "table/BPanelScoor.h"
#include "table/BRoom.h"
#include "table/BRoomTop.h"
#include "table/BSaveBetSpriteHistory.h"

namespace bac::table {

void register_table_components(platform::ComponentRegistry& registry) {
    registry.add<BRoom>();
    registry.add<BCountDown>();
    registry.add<BRoomTop>();
    registry.add<BBetMoney>();
    registry.add<BSaveBetSpriteHistory>();
    registry.add<BPanelScoor>();
    registry.add<BRoomCardMove>();
    registry.add<BMove>();
}

}  // namespace bac::table
