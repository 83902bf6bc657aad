#pragma once
// The logic shared by the three derived roads: the scoreboard text becomes streak columns
// (BChanaHistory), the columns become two-valued marks that tell whether the streak pattern
// repeats k columns further left, and the marks are placed on a 6-row grid (BShowChanaHistory).
// The roads differ only in k and in their two mark codes.

#include <array>
#include <cstddef>
#include <optional>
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
    void Rebuild(const ScoreCodes& codes);

    using Asked = AskedCell<BShowChanaHistory::ix, BShowChanaHistory::iy>;
    // The mark one more result `code` would add and where: the road rebuilt from the codes of
    // the last rebuild plus that one. Nothing when it adds no mark (a tie, a road not yet
    // begun) or the text is full.
    std::optional<Asked> Ask(int code) const;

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
