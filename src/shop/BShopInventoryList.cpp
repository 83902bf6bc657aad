/*
 * Builds the inventory page from the stored inventory and turns taps on its entries into requests
 * to the server. MakeItemList makes the entries and binds their buttons; a tap then comes back
 * with its node, from which the handler finds the entry and its index. The index to put into use
 * waits in send_nInven_Index while the question dialog is open, so DoUseBtn has to run before
 * DoUseInven. Nothing here edits the stored inventory: a rebuild shows whatever it holds at that
 * time.
 */
#include "shop/BShopInventoryList.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "platform/Scene.h"
#include "shop/BInventoryInfo.h"
#include "shop/ShopHost.h"
#include "shop/ShopLists.h"
#include "shop/SkinLooks.h"

namespace bac::shop {

using platform::Node;
using platform::Ref;

void BShopInventoryList::awake() {
    bind_button(delUseYes, this, &BShopInventoryList::DoUseInven);
    bind_button(delUseNo, this, &BShopInventoryList::HIdeIsUseDlg);
    bind_button(delReqQrOk, this, &BShopInventoryList::hide_request_dialog);
    if (objIsUseDlg)
        objIsUseDlg->set_active(false);
    if (objReqQrDlg)
        objReqQrDlg->set_active(false);
}

void BShopInventoryList::DeleteObjList() {
    // m_iMakeCnt leaves out the built-in dealer, so here it is the index of the last entry and not
    // the number of entries: with 3 items the entries are 0 to 3.
    destroy_entries(m_ListObject, 0, m_iMakeCnt);
}

void BShopInventoryList::MakeItemList() {
    DeleteObjList();
    m_iMakeCnt = 0;
    Node* grid = scene().find_template(gridItem);
    if (!grid || !gTableTransform) {
        spdlog::warn("{}: no inventory template '{}' or table", node().path(), gridItem);
        return;
    }
    const PTSHOP_INVEN_LIST_RESULT& list = inventory_of(scene());
    // One place of the list is the built-in dealer's.
    const int n = listed(list.nCount, kSlots - 1);
    // The bound is inclusive: entry 0 is the built-in dealer and entry i shows item i - 1, so 29
    // items fill entries 0 to 29.
    for (int i = 0; i <= n; ++i) {
        INVEN_ITEM item;
        if (i == 0) {
            item.nInven_Index = kBuiltInIndex;
            item.nExpireTime = 0;
            item.nState = BInventoryInfo::kBuiltIn;
            item.nItemID = kDefaultSkinId;
        } else {
            item = list.items[static_cast<std::size_t>(i - 1)];
        }
        Node& entry = make_entry(*grid, *gTableTransform, i, 0.7F);
        // Kept before the component check, so that DeleteObjList also reaches an entry whose
        // template has no BInventoryInfo.
        m_ListObject[static_cast<std::size_t>(i)] = &entry;
        auto* info = entry.get<BInventoryInfo>();
        if (!info)
            continue;
        info->nInven_Index = item.nInven_Index;
        info->nExpireTime = item.nExpireTime;
        entry.set_name(fmt::format("{:02}", item.nInven_Index));
        bind_button(info->delBtnUse, this, &BShopInventoryList::DoUseBtn);
        bind_button(info->delCreateNFT, this, &BShopInventoryList::DoCreateNFTBtn);
        bind_button(info->delBtnInUse, this, &BShopInventoryList::DoInUseBtn);
        info->SetState(item.nState);
        info->SetSkinSpr(item.nItemID);
    }
    m_iMakeCnt = n;
    SetTopPos();
}

void BShopInventoryList::SetTopPos() {
    back_to_top(gTable, mScrool);
}

// Reads the stored records and not the entries, so a state set only on an entry, as DoCreateNFTBtn
// does, has no effect here.
bool BShopInventoryList::IsUseItem() const {
    const PTSHOP_INVEN_LIST_RESULT& list = inventory_of(scene());
    const int n = listed(list.nCount, kSlots);
    for (int i = 0; i < n; ++i)
        if (list.items[static_cast<std::size_t>(i)].nState == BInventoryInfo::kInUse)
            return true;
    return false;
}

void BShopInventoryList::send_use(std::int64_t index) {
    PTSHOP_SKIN_USE_REQ req;
    req.nInven_Index = index;
    send_record(scene(), req);
}

void BShopInventoryList::DoUseBtn(Node* obj) {
    Node* entry = entry_of<BInventoryInfo>(obj);
    if (!entry)
        return;
    send_nInven_Index = entry->get<BInventoryInfo>()->nInven_Index;
    // The built-in dealer is no inventory record: its index 1 goes out as -1, at once and without
    // the question.
    if (send_nInven_Index == kBuiltInIndex) {
        send_use(kUseBuiltIn);
        return;
    }
    // The request waits for the dialog's answer. Yes runs DoUseInven; No only hides the dialog,
    // and the next tap overwrites the index.
    if (IsUseItem()) {
        if (objIsUseDlg)
            objIsUseDlg->set_active(true);
        return;
    }
    DoUseInven();
}

// Runs from the Yes button and directly from DoUseBtn, so it takes the item from send_nInven_Index
// and ignores its node.
void BShopInventoryList::DoUseInven(Node*) {
    send_use(send_nInven_Index);
    send_nInven_Index = 0;
    if (objIsUseDlg)
        objIsUseDlg->set_active(false);
}

void BShopInventoryList::HIdeIsUseDlg(Node*) {
    if (objIsUseDlg)
        objIsUseDlg->set_active(false);
}

void BShopInventoryList::DoCreateNFTBtn(Node* obj) {
    Node* entry = entry_of<BInventoryInfo>(obj);
    if (!entry)
        return;
    auto* info = entry->get<BInventoryInfo>();
    PTNFT_ITEM_MINT_QR_REQ req;
    req.nInven_Index = info->nInven_Index;
    send_record(scene(), req);
    // The entry changes as soon as the request is sent, before any answer; the stored record keeps
    // its state.
    info->SetState(BInventoryInfo::kMinting);
    if (objReqQrDlg)
        objReqQrDlg->set_active(true);
}

void BShopInventoryList::DoInUseBtn(Node*) {}

void BShopInventoryList::hide_request_dialog(Node*) {
    if (objReqQrDlg)
        objReqQrDlg->set_active(false);
}

const platform::FieldTable& BShopInventoryList::field_table() {
    using platform::field;
    static const platform::FieldTable table{
        BAC_FIELDS(BShopInventoryList, objIsUseDlg, objReqQrDlg),
        field<&BShopInventoryList::gTable>("gTable").path("mScrool/gTable"),
        field<&BShopInventoryList::gTableTransform>("gTableTransform").path("mScrool/gTable"),
        BAC_FIELDS(BShopInventoryList, gridItem, mScrool),
        field<&BShopInventoryList::delUseYes>("delUseYes").path("objIsUseDlg/delYes"),
        field<&BShopInventoryList::delUseNo>("delUseNo").path("objIsUseDlg/delNo"),
        field<&BShopInventoryList::delReqQrOk>("delReqQrOk").path("objReqQrDlg/delOk"),
    };
    return table;
}

}  // namespace bac::shop
