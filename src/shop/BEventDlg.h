#pragma once
// The event ranking of the table screen: the 10 longest winning streaks on the left, the 20
// highest profits on the right, the event's top values above them. The rows are made once,
// when the dialog is created, and refilled by every ranking the server sends.

#include <array>
#include <string>

#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "platform/ScrollView.h"
#include "platform/Sprite.h"
#include "platform/UIButtonDelegate.h"
#include "protocol/ShopRecords.h"

namespace bac::shop {

// One row: the rank (a medal for the first three), the name and the value.
class BITemEvent : public platform::Cloneable<BITemEvent, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BITemEvent";
    static constexpr std::array<const char*, 3> kMedals = {"26606 바카라_사내이벤트 데이타02",
                                                           "26606 바카라_사내이벤트 데이타03",
                                                           "26606 바카라_사내이벤트 데이타04"};

    platform::Ref<platform::Label> label1;    // name
    platform::Ref<platform::Label> label2;    // value
    platform::Ref<platform::Label> lableNum;  // rank number
    platform::Ref<platform::Sprite> sprCnt;   // medal

    // From the row's name, which is its rank.
    void SetInit();
    static const platform::FieldTable& field_table();
};

class BEventDlg : public platform::Cloneable<BEventDlg, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BEventDlg";
    static constexpr std::size_t kWinRows = 10;
    static constexpr std::size_t kMoneyRows = 20;

    platform::Ref<platform::UIButtonDelegate> delClose;
    platform::Ref<platform::Label> labelMaxWin, labelMaxMoney;
    platform::Ref<platform::TableLayout> gTableLeft;
    platform::Ref<platform::Node> gTableTransformLeft;
    platform::Ref<platform::ScrollView> mScroolLeft;
    std::array<platform::Ref<platform::Node>, kWinRows> m_ListLeft{};
    std::string gridItem = "EventRankItem";  // the row template
    platform::Ref<platform::TableLayout> gTableRight;
    platform::Ref<platform::Node> gTableTransformRight;
    platform::Ref<platform::ScrollView> mScroolRight;
    std::array<platform::Ref<platform::Node>, kMoneyRows> m_ListRight{};
    platform::Ref<platform::Node> m_DlgMoneyRank, m_DlgWinRank;

    void SetTest();
    void RecvInfo(const PTEVENT2026_POPUP_RESULT& info);
    void SetTopPos();
    void OnCloseClick(platform::Node* obj);
    void ShowMoneyRankDlg();
    void HideMoneyRankDlg();
    void ShowWinRankDlg();
    void HideWinRankDlg();
    // The older event answers open the dialog and leave what it shows.
    void InitValue() {}

    void awake() override;
    void on_enable() override;
    static const platform::FieldTable& field_table();

  private:
    template <std::size_t N>
    void make_rows(std::array<platform::Ref<platform::Node>, N>& rows, platform::Node* parent,
                   platform::TableLayout* layout);
    bool close_bound_ = false;
};

}  // namespace bac::shop
