#pragma once
// The user's win of the round over the table, then the chips paid out or collected position by
// position. A loss is never shown as an amount: the balance label tells it.
//
// The win shown is the round's profit, what the settlement credited less the stakes it
// settled: the figure the winners list gives every winner, so a player finds the same number
// in both. A push (a Tie that hands the Player and Banker stakes back) is no win.
#include <array>
#include "platform/CallbackList.h"
#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "protocol/TableRecords.h"

namespace bac {

class BChipAniManager;

class BResultMoneyLabel : public platform::Cloneable<BResultMoneyLabel, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BResultMoneyLabel";
    static constexpr int kEffectWin = 6;
    static constexpr float kShowTime = 1.0f;

    platform::Ref<platform::Label> labelWin;
    platform::Ref<platform::Label> labelLose;
    platform::Ref<platform::Node> spriteWinResultBack;
    platform::Ref<platform::Node> spritePP, spriteP, spriteTie, spriteB, spriteBB;
    PTGAME_PLAY_FINAL_BETRESULT m_info{};

    // Plays a sound effect; the table screen points it at the sound manager.
    platform::RuntimeCallback<void(int)> effectPlay;

    // iStaked: the user's stakes of the round, as the server last confirmed them.
    void SetResult(const PTGAME_PLAY_FINAL_BETRESULT& info, std::int64_t iStaked);
    void BetResultEndMoveChip();
    void BetResultEndWinPlayer(int iPos);
    void BetResultEndWinBanker(int iPos);
    void BetResultEnd();

    // The winning-position markers in position order.
    std::array<platform::Node*, 5> Markers() const;

    static const platform::FieldTable& field_table();

  private:
    BChipAniManager* chips() const;
};

}  // namespace bac
