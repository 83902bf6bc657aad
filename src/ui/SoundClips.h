#pragma once
// Clip indexes of the sound manager's effect and voice lists that the table and its cards play.

namespace bac::ui::sound {

inline constexpr int kEffectBetEnd = 0;
inline constexpr int kEffectNatural = 1;
inline constexpr int kEffectCardTurn = 2;
inline constexpr int kEffectCardMove = 3;
inline constexpr int kEffectShuffle = 4;
inline constexpr int kEffectCountdownTick = 8;
inline constexpr int kVoiceSqueeze = 10;
inline constexpr int kVoiceBetStart = 15;

}  // namespace bac::ui::sound
