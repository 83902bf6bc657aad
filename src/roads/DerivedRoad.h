#pragma once
// The logic shared by the three derived roads: the scoreboard text becomes streak columns
// (BChanaHistory), the columns become two-valued marks that tell whether the streak pattern
// repeats k columns further left, and the marks are placed on a 66 x 6 grid (BShowChanaHistory).
// The roads differ only in k and in their two mark codes.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "roads/BChanaHistory.h"
#include "roads/BShowChanaHistory.h"
#include "roads/ScoreboardText.h"

namespace bac::roads {

struct DerivedRoadRule {
    int k;             // column offset, also the first column examined
    int equal_mark;    // the pattern repeats
    int unequal_mark;  // it does not
};

inline constexpr DerivedRoadRule kChana1Rule{1, 21, 22};
inline constexpr DerivedRoadRule kChana2Rule{2, 9, 1};
inline constexpr DerivedRoadRule kChana3Rule{3, 31, 32};

class DerivedRoad {
  public:
    // At most one mark per cell of the column model.
    static constexpr std::size_t kMaxMarks =
        static_cast<std::size_t>(BChanaHistory::ix) * BChanaHistory::iy;

    explicit DerivedRoad(DerivedRoadRule rule) : m_rule(rule) {}

    ScoreCodes iRecvHistory;
    BChanaHistory bHistory;
    BShowChanaHistory bShowChanaHistory;

    // Parses the text and rebuilds every grid from it. Returns false, and changes nothing, when
    // the text does not parse.
    bool Rebuild(std::string_view strHistory);

    void RePosition();
    void CheckChana1History();
    void RePositionChana1();
    // Mark for the result that opened column iCurrentXPos.
    int CheckYPosZero(int iCurrentXPos) const;
    // Mark for the result on row iCurrentY >= 1 of column iCurrentX.
    int CheckyPosElse(int iCurrentX, int iCurrentY) const;

    std::span<const int> marks() const { return {m_iChanaRecvHistory.data(), m_iMarkCount}; }
    const DerivedRoadRule& rule() const { return m_rule; }

  private:
    DerivedRoadRule m_rule;
    std::array<int, kMaxMarks> m_iChanaRecvHistory{};
    std::size_t m_iMarkCount = 0;
};

}  // namespace bac::roads
