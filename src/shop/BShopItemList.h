#pragma once
// The goods page of the shop, "PanelItem": one entry per catalogue entry, built once per run
// the first time the shop opens with a catalogue; a tap on an entry asks whether to buy it, and
// the server's answer opens the success or the failure dialog.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "platform/ScrollView.h"
#include "platform/UIButtonDelegate.h"
#include "protocol/ShopRecords.h"

namespace bac::shop {

class BShopItemList : public platform::Cloneable<BShopItemList, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BShopItemList";
    static constexpr const char* kSceneName = "PanelItem";
    static constexpr int kSlots = bp::DEF_SHOP_GOODS_SLOT_MAX;
    static constexpr const char* kBuyQuestion = "Would you like to purchase a {} skin?";

    platform::Ref<platform::Node> objBuyDlg;
    platform::Ref<platform::Node> objBuyResultOkDlg;
    platform::Ref<platform::Node> objBuyResultFailDlg;
    platform::Ref<platform::Label> labelBuyDlg1;
    platform::Ref<platform::TableLayout> gTable;
    platform::Ref<platform::Node> gTableTransform;
    platform::Ref<platform::ScrollView> mScrool;
    std::string gridItem = "ShopItem";  // the entry template
    std::array<platform::Ref<platform::Node>, kSlots> m_ListObject;
    bool bMake = false;
    std::int32_t m_iBuyItemNid = 0;

    void MakeItemList();
    void SetTopPos();
    // The confirmation for the entry that holds obj (the goods of its price).
    void ShowBuyDlg(platform::Node* obj);
    // The first catalogue entry of that price (the text read as a number), or of that id.
    const SHOP_GOODS_INFO* GetFindItemInfo(const std::string& strPrice) const;
    const SHOP_GOODS_INFO* GetFindItemInfo(std::int32_t iNid) const;
    void BuyItemDlg(platform::Node* obj = nullptr);
    void CloseBuyDlg(platform::Node* obj = nullptr);
    void ShowBuyResultOkDlg();
    void ShowBuyResultFailDlg();

    void awake() override;
    // Paths (defaults in brackets): the three dialogs by their names, "labelBuyDlg1"
    // [objBuyDlg/labelBuyDlg1], "gTable" and "gTableTransform" [mScrool/gTable], "mScrool", the
    // dialogs' buttons "delBuy" [objBuyDlg/delBuy], "delCancel" [objBuyDlg/delCancel], "delOkClose"
    // [objBuyResultOkDlg/delOk], "delFailClose" [objBuyResultFailDlg/delOk]; "gridItem" names
    // the entry template.
    static const platform::FieldTable& field_table();

  private:
    platform::Ref<platform::UIButtonDelegate> delBuy;
    platform::Ref<platform::UIButtonDelegate> delCancel;
    platform::Ref<platform::UIButtonDelegate> delOkClose;
    platform::Ref<platform::UIButtonDelegate> delFailClose;
};

}  // namespace bac::shop
