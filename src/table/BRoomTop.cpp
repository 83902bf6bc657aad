#include "table/BRoomTop.h"

#include <fmt/format.h>
#include "ui/Global.h"

namespace bac {

const platform::FieldTable& BRoomTop::field_table() {
    using platform::field;
    static const platform::FieldTable table{
        field<&BRoomTop::labelNo>("labelNo"),
        field<&BRoomTop::labelTitle>("labelTitle"),
        field<&BRoomTop::labelMinMoney>("labelMinMoney"),
        field<&BRoomTop::labelMaxMoney>("labelMaxMoney"),
        field<&BRoomTop::labelSideMoney>("labelSideMoney"),
        field<&BRoomTop::labelREmainCard>("labelREmainCard"),
        field<&BRoomTop::labelRound>("labelRound"),
        field<&BRoomTop::labelCountPlayer>("labelCountPlayer"),
        field<&BRoomTop::labelCountBanker>("labelCountBanker"),
        field<&BRoomTop::labelCountTie>("labelCountTie"),
        field<&BRoomTop::labelCountPP>("labelCountPP"),
        field<&BRoomTop::labelCountBP>("labelCountBP"),
        field<&BRoomTop::labelPlayerSub>("labelPlayerSub"),
        field<&BRoomTop::labelBankerSub>("labelBankerSub"),
        field<&BRoomTop::spriteNaturalPlayer>("spriteNaturalPlayer"),
        field<&BRoomTop::spriteNaturalBanker>("spriteNaturalBanker"),
        field<&BRoomTop::spritePairPlayer>("spritePairPlayer"),
        field<&BRoomTop::spritePairlBanker>("spritePairlBanker"),
        field<&BRoomTop::transPairPlayer>("transPairPlayer"),
        field<&BRoomTop::transPairBanker>("transPairBanker"),
        field<&BRoomTop::spriteWinPlayer>("spriteWinPlayer"),
        field<&BRoomTop::spriteWinBanker>("spriteWinBanker"),
        field<&BRoomTop::spriteTie>("spriteTie"),
        field<&BRoomTop::labelSaveBetMoney>("labelSaveBetMoney"),
        field<&BRoomTop::labelMyCurrentMoney>("labelMyCurrentMoney"),
        field<&BRoomTop::labelBetTotalMoney, 0>("labelBetTotalMoney0"),
        field<&BRoomTop::labelBetTotalMoney, 1>("labelBetTotalMoney1"),
        field<&BRoomTop::labelBetTotalMoney, 2>("labelBetTotalMoney2"),
        field<&BRoomTop::labelBetTotalMoney, 3>("labelBetTotalMoney3"),
        field<&BRoomTop::labelBetTotalMoney, 4>("labelBetTotalMoney4"),
    };
    return table;
}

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
