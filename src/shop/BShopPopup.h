#pragma once
// The shop panel "PanelShop": three tabs (the goods on sale, the player's NFTs, the inventory),
// one page each, and a close button. The lobby's shop button shows it and sends it "SetInit"
// and "MakeItemList".

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Toggle.h"
#include "platform/UIButtonDelegate.h"

namespace bac::shop {

class BShopPopup : public platform::Cloneable<BShopPopup, platform::Behaviour> {
  public:
    static constexpr const char* kType = "BShopPopup";
    static constexpr const char* kSceneName = "PanelShop";

    platform::Ref<platform::Toggle> m_togleItem;
    platform::Ref<platform::Toggle> m_togleNFT;
    platform::Ref<platform::Toggle> m_togleInventory;
    platform::Ref<platform::Node> m_objItem;
    platform::Ref<platform::Node> m_objNFT;
    platform::Ref<platform::Node> m_objInventory;
    platform::Ref<platform::UIButtonDelegate> m_delCloase;

    void CloaseDlg(platform::Node* obj);
    // The goods tab on and its page shown.
    void SetInit();
    // The goods page's list, built once.
    void MakeItemList();
    // After a tab changed: the page of the tab that is on; the NFT and inventory pages are
    // built again each time they are chosen.
    void GetButtonState();
    // The inventory tab and page, without building the list again.
    void OpenInventory();

    void awake() override;
    // "SetInit" and "MakeItemList", as the lobby's shop button sends them.
    void receive_message(std::string_view name, const std::any* param) override;
    static const platform::FieldTable& field_table();

  private:
    void show_page(const platform::Ref<platform::Node>& page);
    void tab_changed(platform::Toggle& tab, bool on);
    bool rebuild_ = true;
};

}  // namespace bac::shop
