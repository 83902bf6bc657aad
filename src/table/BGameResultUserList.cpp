/*
 * Turns a round-win record into the winners panel. SetList writes the heading, the two counters
 * and the lines, while Show makes the node active and hands the display time to the pop-up base.
 * awake takes that base from the panel's own node when none is bound; without one, neither a
 * heading nor a time is set.
 */
#include "table/BGameResultUserList.h"

#include <fmt/format.h>
#include <algorithm>
#include "transport/DataManager.h"
#include "ui/Global.h"

namespace bac {

const platform::FieldTable& BGameResultUserList::field_table() {
    static const platform::FieldTable table{
        BAC_FIELDS(BGameResultUserList, labelTotalCnt, labelTotalMoney, labelUserList, textList,
                   popupBase),
    };
    return table;
}

void BGameResultUserList::awake() {
    if (!popupBase)
        popupBase = node().get<ui::PopupBase>();
}

void BGameResultUserList::Show(float fLifeTime) {
    node().set_active(true);
    if (popupBase)
        popupBase->Init(fLifeTime);
}

void BGameResultUserList::SetList(const PTGAME_ROUND_WIN& info) {
    // A round nobody won says so in words instead of a bare "0" and "0BP".
    const bool any = info.byWinnerCount > 0;
    if (popupBase)
        popupBase->SetMessage(any ? kTitle : kNoWinners);
    // Labels of a round without winners are emptied as well as hidden, so an earlier figure cannot
    // come back with them.
    auto counter = [any](const platform::Ref<platform::Label>& label, const std::string& text) {
        if (!label)
            return;
        label->node().set_active(any);
        label->set_text(any ? text : std::string());
    };
    counter(labelTotalCnt, fmt::format("{}", info.byWinnerCount));
    counter(labelTotalMoney, fmt::format("{}BP", ui::Global::ConvMoney(info.nTotalWinProfit)));
    // The panel keeps only its heading: an empty list box would cover the cards for nothing.
    auto backdrop = [this](const char* name, bool on) {
        if (platform::Node* n = node().find(name))
            n->set_active(on);
    };
    backdrop(kBack, any);
    backdrop(kTitleBack, !any);
    if (!textList)
        return;
    textList->node().set_active(any);
    // Cleared before the new lines are counted, so a round that adds none leaves none of the last
    // round's.
    textList->clear();
    // The record's own line count is capped by its array: with fifteen slots, a count of 20 writes
    // 15 lines. The counter above still shows byWinnerCount, which may be larger.
    const std::size_t n =
        any ? std::min<std::size_t>(info.byListCount, info.winners.size()) : std::size_t{0};
    for (std::size_t i = 0; i < n; ++i) {
        const auto& w = info.winners[i];
        textList->add(fmt::format("{}BP {}", ui::Global::ConvMoney(w.nProfit),
                                  DataManager::ByteToString_Euckr_lossy(w.szID)));
    }
}

}  // namespace bac
