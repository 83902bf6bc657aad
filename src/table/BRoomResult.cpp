// The table screen's calls into the result display, the per-position totals and the chips.
// The dealing sequence calls ShowSubPoint and ShowResult at their moments on the frame clock;
// the phase handlers call the Result* and Chips* steps. The display itself hangs on the two
// observer lists, so that the result display can attach without the deal knowing it.
#include "table/BRoom.h"

namespace bac {

void BRoom::ShowSubPoint(int iCardPos) {
    if (iCardPos != 2 && iCardPos != 4 && iCardPos != 5 && iCardPos != 6)
        return;
    onShowSubPoint(iCardPos);
}

void BRoom::ShowResult() {
    onShowResult();
}

// The win amount display is cleared when a history message arrives.
void BRoom::ResultClearWinDisplay() {}

// All players' stakes and bettor counts per position, from the snapshot.
void BRoom::ResultSetTotals(const PTGAME_STATE&) {}

// Settlement hides the per-position totals.
void BRoom::ResultClearTotals() {}

// The banker position's look follows the commission type.
void BRoom::ResultSetCommissionLook(int) {}

// The chips lying on the table are removed at bet start and settlement.
void BRoom::ChipsInit() {}

}  // namespace bac
