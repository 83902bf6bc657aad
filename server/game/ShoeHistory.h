#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/Coup.h"

namespace bac::server {

// One byte of the scoreboard field is kept for the terminating zero.
inline constexpr std::size_t kScoreboardTextMax = BetProtocol::DEF_TABLE_SCOREBOARD_MAX - 1;

// The results of the coups of the running shoe: what the history message and the lobby's
// scoreboard update carry.
class ShoeHistory {
  public:
    void clear();
    void add(const Coup& coup);

    // Coups played in this shoe.
    int round() const { return static_cast<int>(m_codes.size()); }
    int player_wins() const { return m_player; }
    int banker_wins() const { return m_banker; }
    int ties() const { return m_tie; }
    int player_pairs() const { return m_player_pair; }
    int banker_pairs() const { return m_banker_pair; }
    const std::vector<int>& codes() const { return m_codes; }

    // The codes, oldest first, each followed by "|"; the oldest codes are dropped whole until the
    // text fits kScoreboardTextMax.
    const std::string& text() const { return m_text; }

  private:
    std::vector<int> m_codes;
    std::string m_text;
    int m_player = 0;
    int m_banker = 0;
    int m_tie = 0;
    int m_player_pair = 0;
    int m_banker_pair = 0;
};

}  // namespace bac::server
