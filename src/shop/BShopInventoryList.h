#pragma once
// The inventory page of the shop, "PanelInventory": the built-in dealer first, then the skins
// the player owns. An item can be put into use (with a question when another skin is in use)
// or minted as an NFT through the wallet.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/ScrollView.h"
#include "platform/UIButtonDelegate.h"
#include "protocol/ShopRecords.h"

namespace bac::shop {

class BShopInventoryList : public platform::Cloneable<BShopInventoryList, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BShopInventoryList";
    static constexpr const char* kSceneName = "PanelInventory";
    static constexpr int kSlots = bp::DEF_SHOP_INVEN_SLOT_MAX;
    // The built-in dealer's entry: its index, state and skin.
    static constexpr std::int64_t kBuiltInIndex = 1;
    // The use request that puts every skin away.
    static constexpr std::int64_t kUseBuiltIn = -1;

    platform::Ref<platform::Node> objIsUseDlg;
    platform::Ref<platform::Node> objReqQrDlg;
    platform::Ref<platform::TableLayout> gTable;
    platform::Ref<platform::Node> gTableTransform;
    std::string gridItem = "InventoryItem";  // the entry template
    std::array<platform::Ref<platform::Node>, kSlots> m_ListObject;
    std::int32_t m_iMakeCnt = 0;
    std::int64_t send_nInven_Index = 0;
    platform::Ref<platform::ScrollView> mScrool;

    // The entries again from the stored inventory: at most 29 items after the built-in dealer.
    void MakeItemList();
    void DeleteObjList();
    void SetTopPos();
    void DoUseBtn(platform::Node* obj);
    void DoUseInven(platform::Node* obj = nullptr);
    void HIdeIsUseDlg(platform::Node* obj = nullptr);
    // An item of the stored inventory is in use (state 10).
    bool IsUseItem() const;
    void DoCreateNFTBtn(platform::Node* obj);
    void DoInUseBtn(platform::Node* obj);
    // The mint's answer came: the request dialog goes.
    void hide_request_dialog(platform::Node* obj = nullptr);

    void awake() override;
    // Paths (defaults in brackets): the dialogs by their names, "gTable" and "gTableTransform"
    // [mScrool/gTable], "mScrool", the buttons "delUseYes" [objIsUseDlg/delYes], "delUseNo"
    // [objIsUseDlg/delNo], "delReqQrOk" [objReqQrDlg/delOk]; "gridItem" names the entry template.
    static const platform::FieldTable& field_table();

  private:
    void send_use(std::int64_t index);
    platform::Ref<platform::UIButtonDelegate> delUseYes;
    platform::Ref<platform::UIButtonDelegate> delUseNo;
    platform::Ref<platform::UIButtonDelegate> delReqQrOk;
};

}  // namespace bac::shop
