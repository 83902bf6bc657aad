#include "table/BRoomTop.h"

#include <fmt/format.h>
#include "ui/Global.h"

namespace bac {

BRoomTop::BRoomTop()
    : paths_{"labelNo",
             "labelTitle",
             "labelMinMoney",
             "labelMaxMoney",
             "labelSideMoney",
             "labelREmainCard",
             "labelRound",
             "labelCountPlayer",
             "labelCountBanker",
             "labelCountTie",
             "labelCountPP",
             "labelCountBP",
             "labelPlayerSub",
             "labelBankerSub",
             "spriteNaturalPlayer",
             "spriteNaturalBanker",
             "spritePairPlayer",
             "spritePairlBanker",
             "transPairPlayer",
             "transPairBanker",
             "spriteWinPlayer",
             "spriteWinBanker",
             "spriteTie",
             "labelSaveBetMoney",
             "labelMyCurrentMoney",
             "labelBetTotalMoney0",
             "labelBetTotalMoney1",
             "labelBetTotalMoney2",
             "labelBetTotalMoney3",
             "labelBetTotalMoney4"} {}

void BRoomTop::awake() {
    resolve();
}

void BRoomTop::resolve() {
    using platform::Label;
    using platform::Node;
    auto label = [&](std::string_view f) { return paths_.get<Label>(*this, f); };
    auto node = [&](std::string_view f) { return paths_.get<Node>(*this, f); };
    labelNo = label("labelNo");
    labelTitle = label("labelTitle");
    labelMinMoney = label("labelMinMoney");
    labelMaxMoney = label("labelMaxMoney");
    labelSideMoney = label("labelSideMoney");
    labelREmainCard = label("labelREmainCard");
    labelRound = label("labelRound");
    labelCountPlayer = label("labelCountPlayer");
    labelCountBanker = label("labelCountBanker");
    labelCountTie = label("labelCountTie");
    labelCountPP = label("labelCountPP");
    labelCountBP = label("labelCountBP");
    labelPlayerSub = label("labelPlayerSub");
    labelBankerSub = label("labelBankerSub");
    spriteNaturalPlayer = node("spriteNaturalPlayer");
    spriteNaturalBanker = node("spriteNaturalBanker");
    spritePairPlayer = node("spritePairPlayer");
    spritePairlBanker = node("spritePairlBanker");
    transPairPlayer = node("transPairPlayer");
    transPairBanker = node("transPairBanker");
    spriteWinPlayer = node("spriteWinPlayer");
    spriteWinBanker = node("spriteWinBanker");
    spriteTie = node("spriteTie");
    labelSaveBetMoney = label("labelSaveBetMoney");
    labelMyCurrentMoney = label("labelMyCurrentMoney");
    for (std::size_t i = 0; i < labelBetTotalMoney.size(); ++i)
        labelBetTotalMoney[i] =
            paths_.get<BBetMoney>(*this, fmt::format("labelBetTotalMoney{}", i));
}

bool BRoomTop::configure(const nlohmann::json& fields, std::string& error) {
    return paths_.configure(fields, error);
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
