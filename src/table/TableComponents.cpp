/*
 * Adds the component types used by the table screen to the registry passed in, in a single call
 * and without keeping any state of its own.
 */
#include "table/TableComponents.h"

#include "cards/BChipAniManager.h"
#include "cards/BChipItem.h"
#include "cards/BMove.h"
#include "cards/BRoomCardMove.h"
#include "cards/DeleyEnable.h"
#include "cards/pathMove.h"
#include "session/BIndexDefind.h"
#include "table/BBetMoney.h"
#include "table/BBetTotalResultPos.h"
#include "table/BCountDown.h"
#include "table/BGameResultUserList.h"
#include "table/BPanelHistory.h"
#include "table/BPanelScoor.h"
#include "table/BResultMoneyLabel.h"
#include "table/BResultShow.h"
#include "table/BRoom.h"
#include "table/BRoomTop.h"
#include "table/BSaveBetSpriteHistory.h"

namespace bac::table {

void register_table_components(platform::ComponentRegistry& registry) {
    // Registration is by C++ type, so a new table component needs both its header included above
    // and its place in this list. The types come from the cards code as well as the table code.
    registry.add<BRoom, BCountDown, BRoomTop, BBetMoney, BSaveBetSpriteHistory, BPanelScoor,
                 BRoomCardMove, BMove, BChipAniManager, BChipItem, pathMove, DeleyEnable,
                 BResultMoneyLabel, BResultShow, BGameResultUserList, BBetTotalResultPos,
                 BPanelHistory>();
    // The chip toggles and the bet positions of the table scene carry their values as tags.
    registry.add<session::BIndexDefind>();
}

}  // namespace bac::table
