/*
 * Feeds a scoreboard text to Rebuild, then redraws the window; a failed parse returns before cells
 * are reset or redrawn.
 */
#include "roads/DerivedRoadView.h"

namespace bac::roads {

void DerivedRoadView::SetHistory(std::string_view strHistory) {
    MakeItemCount();
    if (!Rebuild(strHistory)) {
        return;
    }
    ReSetItemHistory();
    ShowCurrentUI();
}

void DerivedRoadView::ShowCurrentUI() {
    show_window(bShowChanaHistory.m_iHistory, window_start(bShowChanaHistory.iMaxXPos, columns()),
                0);
}

}  // namespace bac::roads
