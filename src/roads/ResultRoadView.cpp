/*
 * Drives a big road or bead plate from scoreboard text: SetHistory parses it into iRecvHistory,
 * RePosition replays those codes into bHistory, and ShowCurrentUI draws the window. The static ask
 * does the same replay on a local grid with one code added, so bHistory stays untouched.
 */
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

void ResultRoadView::place_codes(BResultHistory& grid, std::span<const int> codes,
                                 Placement placement) {
    // Placement continues from the cursor and streak held in the grid, so without this the codes
    // would be appended to the previous road.
    grid.Init();
    for (int code : codes) {
        if (placement == Placement::BigRoad) {
            grid.AddHistory(code);
        } else {
            grid.AddBeadHistory(code);
        }
    }
}

void ResultRoadView::RePosition() {
    place_codes(bHistory, iRecvHistory.view(), m_placement);
}

namespace {

// The bead plate's marks are the result codes plus 100 (100 alone: an empty bead cell).
int mark_offset(ResultRoadView::Placement placement) {
    return placement == ResultRoadView::Placement::BeadPlate ? 100 : 0;
}

}  // namespace

void ResultRoadView::ShowCurrentUI() {
    show_window(bHistory.m_iHistory, bHistory.iGetStartXPos(cell_count()),
                mark_offset(m_placement));
}

std::optional<ResultRoadView::Asked> ResultRoadView::ask(const ScoreCodes& codes, int code,
                                                         Placement placement) {
    ScoreCodes next = codes;
    if (!next.push_back(code)) {
        return std::nullopt;
    }
    BResultHistory grid;
    place_codes(grid, next.view(), placement);
    // The flag describes the last code replayed, which is the added one; earlier drops do not
    // matter.
    if (!grid.bLastPlaced) {
        return std::nullopt;
    }
    // An added code 9 is marked 109 on the bead plate and 9 on the big road.
    return Asked{grid.m_iHistory, grid.iMaxXPos, grid.lastCell, code + mark_offset(placement)};
}

void ResultRoadView::ShowAsked(const Asked& asked, bool mark_shown) {
    show_asked(asked, mark_shown, mark_offset(m_placement));
}

}  // namespace bac::roads
