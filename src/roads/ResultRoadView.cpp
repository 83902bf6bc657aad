#include "roads/ResultRoadView.h"

#include <spdlog/spdlog.h>

namespace bac::roads {

void ResultRoadView::SetHistory(std::string_view strHistory) {
    MakeItemCount();
    if (parse_scoreboard_text(strHistory, iRecvHistory) != ScoreboardError::None) {
        spdlog::warn("{}: scoreboard text does not parse, picture kept", node().name());
        return;
    }
    ReSetItemHistory();
    RePosition();
    ShowCurrentUI();
}

void ResultRoadView::RePosition() {
    bHistory.Init();
    for (int code : iRecvHistory) {
        if (m_placement == Placement::BigRoad) {
            bHistory.AddHistory(code);
        } else {
            bHistory.AddBeadHistory(code);
        }
    }
}

void ResultRoadView::ShowCurrentUI() {
    const int add = m_placement == Placement::BeadPlate ? 100 : 0;
    show_window(bHistory.m_iHistory, bHistory.iGetStartXPos(cell_count()), add);
}

}  // namespace bac::roads
