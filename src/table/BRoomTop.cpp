/*
 * Binds the header's labels and sprites by field name and writes money amounts into them. The two
 * update methods test each label first, so a header with only some of its labels bound still
 * works.
 */
#include "table/BRoomTop.h"

#include <fmt/format.h>
#include "ui/Global.h"

namespace bac {

const platform::FieldTable& BRoomTop::field_table() {
    using platform::field;
    // Built once, on the first call, and shared by all headers. Each element of labelBetTotalMoney
    // needs its own entry, because its bound name ends in its index.
    static const platform::FieldTable table{
        BAC_FIELDS(BRoomTop, labelNo, labelTitle, labelMinMoney, labelMaxMoney, labelSideMoney,
                   labelREmainCard, labelRound, labelCountPlayer, labelCountBanker, labelCountTie,
                   labelCountPP, labelCountBP, labelPlayerSub, labelBankerSub, spriteNaturalPlayer,
                   spriteNaturalBanker, spritePairPlayer, spritePairlBanker, transPairPlayer,
                   transPairBanker, spriteWinPlayer, spriteWinBanker, spriteTie, labelSaveBetMoney,
                   labelMyCurrentMoney),
        field<&BRoomTop::labelBetTotalMoney, 0>("labelBetTotalMoney0"),
        field<&BRoomTop::labelBetTotalMoney, 1>("labelBetTotalMoney1"),
        field<&BRoomTop::labelBetTotalMoney, 2>("labelBetTotalMoney2"),
        field<&BRoomTop::labelBetTotalMoney, 3>("labelBetTotalMoney3"),
        field<&BRoomTop::labelBetTotalMoney, 4>("labelBetTotalMoney4"),
    };
    return table;
}

// Both labels are written from the info passed in; the header keeps no copy, so it must be called
// again after either amount changes.
void BRoomTop::UpdateBottomMoney(const session::MyInfo& info) {
    if (labelMyCurrentMoney)
        labelMyCurrentMoney->set_text(ui::Global::ConvMoney(info.fMyCurrentGameMoney));
    if (labelSaveBetMoney)
        labelSaveBetMoney->set_text(ui::Global::ConvMoney(info.fMySaveBetMoney));
}

void BRoomTop::InitBetTotalMoney() {
    for (auto& m : labelBetTotalMoney)
        if (m)
            m->SetMoney(0);
}

}  // namespace bac
