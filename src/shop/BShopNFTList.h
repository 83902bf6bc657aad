#pragma once
// The NFT page of the shop, "PanelNFT": the dealer-skin NFTs the player holds, or a zero-state
// view without any. Each can be offered on the NFT market or taken back into the inventory.

#include <array>
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/ScrollView.h"
#include "platform/UIButtonDelegate.h"
#include "protocol/ShopRecords.h"

namespace bac::shop {

class BShopNFTList : public platform::Cloneable<BShopNFTList, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BShopNFTList";
    static constexpr const char* kSceneName = "PanelNFT";
    static constexpr int kSlots = bp::DEF_SHOP_INVEN_SLOT_MAX;
    // The game's page on the market, after the market's origin.
    static constexpr const char* kGamePage = "/games/vazovarovozez";

    platform::Ref<platform::TableLayout> gTable;
    platform::Ref<platform::Node> gTableTransform;
    std::string gridItem = "NFTItem";  // the entry template
    std::array<platform::Ref<platform::Node>, kSlots> m_ListObject;
    std::int32_t m_iMakeCnt = 0;
    platform::Ref<platform::Node> objZeroNFT;
    platform::Ref<platform::Node> objAcquiredDlg;
    platform::Ref<platform::ScrollView> mScrool;
    std::int64_t m_sendnTokenID = 0;

    // The entries again from the stored NFT list (at most 30), or the zero-state view.
    void MakeItemList();
    void DeleteObjList();
    void SetTopPos();
    void ShowZeroNft();
    void GotoZelmiMarket(platform::Node* obj = nullptr);
    void DoBtnSell(platform::Node* obj);
    void GotoAcquired(platform::Node* obj);
    void SendAcquired(platform::Node* obj = nullptr);
    void CloaseAcquiredDlg(platform::Node* obj = nullptr);

    void awake() override;
    // Paths (defaults in brackets): "gTable" and "gTableTransform" [mScrool/gTable], "mScrool",
    // the views by their names, the buttons "delAcquiredYes" [objAcquiredDlg/delYes],
    // "delAcquiredNo" [objAcquiredDlg/delNo] and "delMarket" [objZeroNFT/delMarket]; "gridItem"
    // names the entry template.
    static const platform::FieldTable& field_table();

  private:
    void open(const std::string& path);
    platform::Ref<platform::UIButtonDelegate> delAcquiredYes;
    platform::Ref<platform::UIButtonDelegate> delAcquiredNo;
    platform::Ref<platform::UIButtonDelegate> delMarket;
};

}  // namespace bac::shop
