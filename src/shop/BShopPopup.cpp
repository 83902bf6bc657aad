/*
 * Switches the shop panel between its three pages. A change of a tab reaches tab_changed, which
 * lets GetButtonState show the page of the tab that is on and rebuild the NFT or inventory list.
 * The goods list is built only through the "MakeItemList" message.
 */
#include "shop/BShopPopup.h"

#include "shop/BShopInventoryList.h"
#include "shop/BShopItemList.h"
#include "shop/BShopNFTList.h"
#include "shop/ShopLists.h"

namespace bac::shop {

using platform::Node;
using platform::Ref;
using platform::Toggle;

void BShopPopup::awake() {
    bind_button(m_delCloase, this, &BShopPopup::CloaseDlg);
    // The handlers outlive this call, so they hold Refs to the panel and the tab and test both
    // when a change arrives.
    Ref<BShopPopup> self(this);
    for (Toggle* tab : {m_togleItem.get(), m_togleNFT.get(), m_togleInventory.get()})
        if (tab)
            tab->on_change.add([self, tab = Ref<Toggle>(tab)](bool on) {
                if (self && tab)
                    self->tab_changed(*tab, on);
            });
    node().set_active(false);
}

void BShopPopup::tab_changed(Toggle& tab, bool on) {
    if (on) {
        GetButtonState();
        return;
    }
    // A tab is put away only by choosing another: tapping the open one leaves it open.
    const bool any = (m_togleItem && m_togleItem->is_on()) || (m_togleNFT && m_togleNFT->is_on()) ||
                     (m_togleInventory && m_togleInventory->is_on());
    if (!any)
        tab.set_on(true);
}

void BShopPopup::receive_message(std::string_view name, const std::any*) {
    if (name == "SetInit")
        SetInit();
    else if (name == "MakeItemList")
        MakeItemList();
}

void BShopPopup::CloaseDlg(Node*) {
    node().set_active(false);
}

void BShopPopup::show_page(const Ref<Node>& page) {
    // The pages are compared by node, so one pass shows the wanted page and hides the others; an
    // empty page hides them all.
    for (const Ref<Node>* p : {&m_objItem, &m_objNFT, &m_objInventory})
        if (*p)
            (*p)->set_active(p->get() == page.get());
}

void BShopPopup::SetInit() {
    if (m_togleItem)
        m_togleItem->set_on(true);
    // Shown directly as well, so that the page does not depend on a change event from a tab that
    // was already on.
    show_page(m_objItem);
}

void BShopPopup::MakeItemList() {
    if (auto* list = m_objItem ? m_objItem->get<BShopItemList>() : nullptr)
        list->MakeItemList();
}

void BShopPopup::GetButtonState() {
    // The tabs are tested in a fixed order, and the first one found on decides the page.
    if (m_togleItem && m_togleItem->is_on()) {
        show_page(m_objItem);
    } else if (m_togleNFT && m_togleNFT->is_on()) {
        show_page(m_objNFT);
        if (auto* list = m_objNFT ? m_objNFT->get<BShopNFTList>() : nullptr; list && rebuild_)
            list->MakeItemList();
    } else if (m_togleInventory && m_togleInventory->is_on()) {
        show_page(m_objInventory);
        if (auto* list = m_objInventory ? m_objInventory->get<BShopInventoryList>() : nullptr;
            list && rebuild_)
            list->MakeItemList();
    }
}

void BShopPopup::OpenInventory() {
    // Covers a change handler that runs inside set_on: GetButtonState then shows the page but
    // skips the list. The flag is restored right after, so that later taps rebuild again.
    rebuild_ = false;
    if (m_togleInventory)
        m_togleInventory->set_on(true);
    rebuild_ = true;
    show_page(m_objInventory);
}

const platform::FieldTable& BShopPopup::field_table() {
    static const platform::FieldTable table{
        BAC_FIELDS(BShopPopup, m_togleItem, m_togleNFT, m_togleInventory, m_objItem, m_objNFT,
                   m_objInventory, m_delCloase),
    };
    return table;
}

}  // namespace bac::shop
