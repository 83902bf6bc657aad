#pragma once
// The winners of the round: their number, their total profit and up to fifteen lines of
// profit and name, shown for a few seconds after the result under a heading; a round without
// winners shows only a heading that says so.
#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "platform/TextInput.h"
#include "protocol/TableRecords.h"
#include "ui/PopupBase.h"

namespace bac {

class BGameResultUserList : public platform::Cloneable<BGameResultUserList, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BGameResultUserList";
    // The panel's heading, on its pop-up's message label.
    static constexpr const char* kTitle = "Winners of this round";
    static constexpr const char* kNoWinners = "No winners this round";
    // The backdrops of the whole panel and of its heading alone, children of the panel.
    static constexpr const char* kBack = "back";
    static constexpr const char* kTitleBack = "titleBack";

    platform::Ref<platform::Label> labelTotalCnt;
    platform::Ref<platform::Label> labelTotalMoney;
    platform::Ref<platform::Label> labelUserList;
    platform::Ref<platform::TextList> textList;
    platform::Ref<ui::PopupBase> popupBase;

    // Shows the panel; its pop-up base hides it after fLifeTime seconds.
    void Show(float fLifeTime);
    // Fills the counters and the lines from a round-win record.
    void SetList(const PTGAME_ROUND_WIN& info);

    void awake() override;
    static const platform::FieldTable& field_table();

  private:
};

}  // namespace bac
