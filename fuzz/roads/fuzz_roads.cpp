// Scoreboard texts from the wire, and arbitrary code sequences fed straight into the grids (far
// longer than a text can carry, so every edge of every grid is reached).

#include <spdlog/spdlog.h>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "roads/BResultHistory.h"
#include "roads/DerivedRoad.h"
#include "roads/ScoreboardText.h"
#include "support/FuzzChecks.h"

namespace {

using bac::test::check;

// Zero passes under every rule; any other value has to be one of the two marks of the rule given.
bool is_mark(int v, const bac::roads::DerivedRoadRule& rule) {
    return v == 0 || v == rule.equal_mark || v == rule.unequal_mark;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    spdlog::set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace bac;
    using namespace bac::roads;
    // These objects outlive a call, so what one input leaves in them is still there for the next.
    // That is why both grids go through Init before the raw codes, and each road has its bHistory
    // replaced further down.
    static BResultHistory big;
    static BResultHistory bead;
    static DerivedRoad roads[] = {DerivedRoad(kChana1Rule), DerivedRoad(kChana2Rule),
                                  DerivedRoad(kChana3Rule)};

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ScoreCodes codes;
    if (parse_scoreboard_text(text, codes) == ScoreboardError::None) {
        check(codes.size() <= ScoreCodes::kCapacity);
        for (int code : codes) {
            check(code >= 1 && code <= 12);
        }
        // A text the parser accepted must also be accepted by every road, and no road may hold
        // more marks than there were codes.
        for (auto& road : roads) {
            check(road.Rebuild(text));
            check(road.marks().size() <= codes.size());
        }
    }

    // Raw bytes as codes, most of them valid so that long streaks and many columns occur.
    big.Init();
    bead.Init();
    BChanaHistory model;
    BShowChanaHistory show;
    for (size_t i = 0; i < size; ++i) {
        // Bytes 0 to 239 spread evenly over codes 1 to 12: 0 gives 1, 239 gives 12. Bytes 240 to
        // 255 turn into -16 to -1, so the grids also meet codes out of range.
        const int code = data[i] < 240 ? 1 + data[i] % 12 : static_cast<int8_t>(data[i]);
        big.AddHistory(code);
        bead.AddBeadHistory(code);
        model.AddChanaHistory(code);
        show.AddHistory(code);
    }
    check(big.iMaxXPos >= 0 && big.iMaxXPos < BResultHistory::ix);
    check(bead.iMaxXPos == 0);
    // The start column must leave room for 20 columns inside the grid.
    const int first = big.iGetStartXPos(120);
    check(first >= 0 && first + 20 <= BResultHistory::ix);
    for (int x = 0; x < BResultHistory::ix; ++x) {
        for (int y = 0; y < BResultHistory::iy; ++y) {
            check(big.m_iHistory[x][y] >= 0 && big.m_iHistory[x][y] <= 12);
        }
    }
    for (int x = 0; x < BChanaHistory::ix; ++x) {
        const int len = model.column_length(x);
        for (int y = 0; y < BChanaHistory::iy; ++y) {
            const int v = model.m_iHistory[x][y];
            check(v == 0 || v == 1 || v == 9);
            // A column fills from row 0 without gaps: with length 3, rows 0 to 2 are nonzero and
            // the rest are zero.
            check((y < len) == (v != 0));
        }
    }
    for (auto& road : roads) {
        // Handing over the model directly skips the text parser and its limit on the number of
        // codes.
        road.bHistory = model;
        road.CheckChana1History();
        road.RePositionChana1();
        for (int x = 0; x < BShowChanaHistory::ix; ++x) {
            for (int y = 0; y < BShowChanaHistory::iy; ++y) {
                check(is_mark(road.bShowChanaHistory.m_iHistory[x][y], road.rule()));
            }
        }
    }
    return 0;
}
