/*
 * Keeps the running shoe's result codes, win and pair counts and a length-limited text, all
 * updated together by add().
 */
#include "game/ShoeHistory.h"

namespace bac::server {

void ShoeHistory::clear() {
    *this = ShoeHistory{};
}

void ShoeHistory::add(const Coup& coup) {
    m_codes.push_back(result_code(coup));
    switch (coup.winner) {
        case Winner::Player:
            ++m_player;
            break;
        case Winner::Banker:
            ++m_banker;
            break;
        case Winner::Tie:
            ++m_tie;
            break;
    }
    m_player_pair += coup.player_pair ? 1 : 0;
    m_banker_pair += coup.banker_pair ? 1 : 0;

    m_text += std::to_string(m_codes.back());
    m_text += '|';
    // Each pass drops the oldest code with its bar, "12|7|" becoming "7|"; m_codes and the counts
    // still include it.
    while (m_text.size() > kScoreboardTextMax) {
        m_text.erase(0, m_text.find('|') + 1);
    }
}

}  // namespace bac::server
