#pragma once
// The table header: number, title, limits, shoe and round counters, hand points, the result
// sprites, the user's balance and stake labels.
#include <array>
#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "session/MyInfo.h"
#include "table/BBetMoney.h"

namespace bac {

class BRoomTop : public platform::Cloneable<BRoomTop, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BRoomTop";

    platform::Ref<platform::Label> labelNo, labelTitle, labelMinMoney, labelMaxMoney,
        labelSideMoney, labelREmainCard, labelRound, labelCountPlayer, labelCountBanker,
        labelCountTie, labelCountPP, labelCountBP, labelPlayerSub, labelBankerSub;
    platform::Ref<platform::Node> spriteNaturalPlayer, spriteNaturalBanker, spritePairPlayer,
        spritePairlBanker;
    platform::Ref<platform::Node> transPairPlayer, transPairBanker;
    platform::Ref<platform::Node> spriteWinPlayer, spriteWinBanker, spriteTie;
    platform::Ref<platform::Label> labelSaveBetMoney, labelMyCurrentMoney;
    std::array<platform::Ref<BBetMoney>, 5> labelBetTotalMoney;

    void UpdateBottomMoney(const session::MyInfo& info);
    void InitBetTotalMoney();

    // The table screen binds these before its own first use (resolve_references()), as its
    // awake may run before this one's.
    static const platform::FieldTable& field_table();
};

}  // namespace bac
