/*
 * Builds the NFT page from the stored list, or shows the zero-state view when the list is empty,
 * and handles the two buttons of each entry. Selling only opens the market in the browser through
 * the platform's URL service. Taking back goes through a dialog: GotoAcquired copies the entry's
 * token id to m_sendnTokenID, and SendAcquired sends the burn request for it.
 */
#include "shop/BShopNFTList.h"

#include <spdlog/spdlog.h>

#include "platform/Context.h"
#include "platform/Scene.h"
#include "shop/BNFTTest.h"
#include "shop/ShopHost.h"
#include "shop/ShopLists.h"
#include "shop/SkinLooks.h"

namespace bac::shop {

using platform::Node;
using platform::Ref;

void BShopNFTList::awake() {
    bind_button(delAcquiredYes, this, &BShopNFTList::SendAcquired);
    bind_button(delAcquiredNo, this, &BShopNFTList::CloaseAcquiredDlg);
    bind_button(delMarket, this, &BShopNFTList::GotoZelmiMarket);
    if (objZeroNFT)
        objZeroNFT->set_active(false);
    if (objAcquiredDlg)
        objAcquiredDlg->set_active(false);
}

void BShopNFTList::DeleteObjList() {
    // Here m_iMakeCnt is the real number of entries, so the last index is one less: 4 entries are
    // 0 to 3. The inventory page counts differently because of its extra first entry.
    destroy_entries(m_ListObject, 0, m_iMakeCnt - 1);
}

void BShopNFTList::MakeItemList() {
    // Hidden first, since an earlier empty list may have left the view on.
    if (objZeroNFT)
        objZeroNFT->set_active(false);
    DeleteObjList();
    m_iMakeCnt = 0;
    const PTNFT_LIST_RESULT& list = nfts_of(scene());
    // Tested after the old entries are gone, so an NFT list that has become empty leaves none of
    // them beside the zero-state view.
    if (list.nNFTCount <= 0) {
        ShowZeroNft();
        return;
    }
    Node* grid = scene().find_template(gridItem);
    if (!grid || !gTableTransform) {
        spdlog::warn("{}: no NFT template '{}' or table", node().path(), gridItem);
        return;
    }
    const int n = listed(list.nNFTCount, kSlots);
    for (int i = 0; i < n; ++i) {
        const NFT_INFO& nft = list.items[static_cast<std::size_t>(i)];
        Node& entry = make_entry(*grid, *gTableTransform, i, 0.7F);
        m_ListObject[static_cast<std::size_t>(i)] = &entry;
        auto* info = entry.get<BNFTTest>();
        if (!info)
            continue;
        bind_button(info->delBtnSell, this, &BShopNFTList::DoBtnSell);
        bind_button(info->delAcquired, this, &BShopNFTList::GotoAcquired);
        // The id stays with the entry, where GotoAcquired reads it when the button is tapped.
        info->m_nTokenID = nft.nTokenID;
        info->SetSkinSpr(nft.nItemID);
    }
    m_iMakeCnt = n;
    SetTopPos();
}

void BShopNFTList::SetTopPos() {
    back_to_top(gTable, mScrool);
}

void BShopNFTList::ShowZeroNft() {
    if (objZeroNFT)
        objZeroNFT->set_active(true);
}

void BShopNFTList::open(const std::string& path) {
    ShopHost* host = shop_host(scene());
    if (!host) {
        spdlog::warn("market page not opened: the shop has no game controller");
        return;
    }
    // The path is joined to the origin as it is, so callers pass it with its leading slash.
    if (context().urls)
        context().urls->open_url(host->market_origin() + path);
}

void BShopNFTList::GotoZelmiMarket(Node*) {
    open(kGamePage);
}

void BShopNFTList::DoBtnSell(Node*) {
    // Opens the root of the market, not a page for the tapped NFT, so the node is not needed.
    open("/");
}

void BShopNFTList::GotoAcquired(Node* obj) {
    Node* entry = entry_of<BNFTTest>(obj);
    if (!entry)
        return;
    m_sendnTokenID = entry->get<BNFTTest>()->m_nTokenID;
    if (objAcquiredDlg)
        objAcquiredDlg->set_active(true);
}

// The id is not cleared after sending; GotoAcquired sets it anew before it opens the dialog again.
void BShopNFTList::SendAcquired(Node*) {
    PTNFT_BURN_QR_REQ req;
    req.nTokenID = m_sendnTokenID;
    send_record(scene(), req);
    CloaseAcquiredDlg();
}

void BShopNFTList::CloaseAcquiredDlg(Node*) {
    if (objAcquiredDlg)
        objAcquiredDlg->set_active(false);
}

const platform::FieldTable& BShopNFTList::field_table() {
    using platform::field;
    // gTable and gTableTransform share a path: one is the layout component, the other the node
    // that carries it.
    static const platform::FieldTable table{
        field<&BShopNFTList::gTable>("gTable").path("mScrool/gTable"),
        field<&BShopNFTList::gTableTransform>("gTableTransform").path("mScrool/gTable"),
        BAC_FIELDS(BShopNFTList, gridItem, objZeroNFT, objAcquiredDlg, mScrool),
        field<&BShopNFTList::delAcquiredYes>("delAcquiredYes").path("objAcquiredDlg/delYes"),
        field<&BShopNFTList::delAcquiredNo>("delAcquiredNo").path("objAcquiredDlg/delNo"),
        field<&BShopNFTList::delMarket>("delMarket").path("objZeroNFT/delMarket"),
    };
    return table;
}

}  // namespace bac::shop
