/*
 * Builds the goods page from the stored catalogue and leads a purchase from the tap to the
 * request. Each entry with a BItemInfo is named after its price, and that name is the key by which
 * ShowBuyDlg finds the goods again. The id found waits in m_iBuyItemNid until BuyItemDlg sends it;
 * 0 means that nothing is on offer. The two result dialogs are opened by calls from outside this
 * class, and one handler closes all three dialogs.
 */
#include "shop/BShopItemList.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <charconv>

#include "platform/Scene.h"
#include "shop/BItemInfo.h"
#include "shop/ShopHost.h"
#include "shop/ShopLists.h"
#include "shop/SkinLooks.h"
#include "transport/DataManager.h"

namespace bac::shop {

using platform::Node;
using platform::Ref;

void BShopItemList::awake() {
    bind_button(delBuy, this, &BShopItemList::BuyItemDlg);
    bind_button(delCancel, this, &BShopItemList::CloseBuyDlg);
    bind_button(delOkClose, this, &BShopItemList::CloseBuyDlg);
    bind_button(delFailClose, this, &BShopItemList::CloseBuyDlg);
}

void BShopItemList::MakeItemList() {
    const PTSHOP_INFO_RESULT& catalogue = catalogue_of(scene());
    // An empty catalogue returns without setting bMake, as does a missing template below, so a
    // later call can still build the page. Once bMake is set, further calls change nothing.
    if (catalogue.nGoodsCount <= 0 || bMake)
        return;
    Node* grid = scene().find_template(gridItem);
    if (!grid || !gTableTransform) {
        spdlog::warn("{}: no goods template '{}' or table", node().path(), gridItem);
        return;
    }
    const int n = listed(catalogue.nGoodsCount, kSlots);
    for (int i = 0; i < n; ++i) {
        const SHOP_GOODS_INFO& goods = catalogue.items[static_cast<std::size_t>(i)];
        Node& entry = make_entry(*grid, *gTableTransform, i, 0.9F);
        m_ListObject[static_cast<std::size_t>(i)] = &entry;
        auto* info = entry.get<BItemInfo>();
        if (!info)
            continue;
        info->SetGoods(goods);
        // The price is padded with zeros to eight digits, so 1500 becomes "00001500". ShowBuyDlg
        // reads this name back as a number, so a change of format here has to stay readable by
        // GetFindItemInfo.
        entry.set_name(fmt::format("{:08}", goods.nItemPrice));
        bind_button(info->delBtnBuy, this, &BShopItemList::ShowBuyDlg);
    }
    bMake = true;
    SetTopPos();
}

void BShopItemList::SetTopPos() {
    back_to_top(gTable, mScrool);
}

namespace {

// The first entry of the catalogue, in its order, whose field holds the value.
const SHOP_GOODS_INFO* first_goods(const PTSHOP_INFO_RESULT& catalogue,
                                   std::int32_t SHOP_GOODS_INFO::*field, std::int32_t value) {
    // The pointer to member picks the field to compare, so the search by price and the search by
    // id share this loop and its bound.
    const int n = listed(catalogue.nGoodsCount, BShopItemList::kSlots);
    for (int i = 0; i < n; ++i)
        if (catalogue.items[static_cast<std::size_t>(i)].*field == value)
            return &catalogue.items[static_cast<std::size_t>(i)];
    return nullptr;
}

}  // namespace

const SHOP_GOODS_INFO* BShopItemList::GetFindItemInfo(const std::string& strPrice) const {
    std::int32_t price = 0;
    const char* end = strPrice.data() + strPrice.size();
    const auto [p, ec] = std::from_chars(strPrice.data(), end, price);
    // The whole text has to be one decimal number that fits 32 bits: "00001500" gives 1500, while
    // an empty text, "1500x" or a value out of range finds nothing. The test of p catches the
    // trailing characters, which from_chars itself accepts.
    if (ec != std::errc() || p != end)
        return nullptr;
    return first_goods(catalogue_of(scene()), &SHOP_GOODS_INFO::nItemPrice, price);
}

const SHOP_GOODS_INFO* BShopItemList::GetFindItemInfo(std::int32_t iNid) const {
    return first_goods(catalogue_of(scene()), &SHOP_GOODS_INFO::nItemID, iNid);
}

void BShopItemList::ShowBuyDlg(Node* obj) {
    if (objBuyDlg)
        objBuyDlg->set_active(true);
    // Cleared before the lookup, so that a failed one leaves no earlier choice for BuyItemDlg to
    // send.
    m_iBuyItemNid = 0;
    Node* entry = entry_of<BItemInfo>(obj);
    // The entries are not rebuilt for a newer catalogue, so a price may no longer be on sale:
    // the dialog closes again with nothing offered.
    const SHOP_GOODS_INFO* goods = entry ? GetFindItemInfo(entry->name()) : nullptr;
    if (!goods) {
        spdlog::info("{}: no goods at the price of '{}'", node().path(),
                     entry ? entry->name() : std::string("?"));
        if (objBuyDlg)
            objBuyDlg->set_active(false);
        return;
    }
    m_iBuyItemNid = goods->nItemID;
    if (labelBuyDlg1)
        labelBuyDlg1->set_text(
            fmt::format(kBuyQuestion, DataManager::ByteToString_Euckr_lossy(goods->szItemName)));
}

void BShopItemList::BuyItemDlg(Node*) {
    if (m_iBuyItemNid != 0) {
        PTSHOP_GOODS_BUY_REQ req;
        req.nItemID = m_iBuyItemNid;
        send_record(scene(), req);
    }
    // Once the request is sent the offer is used up: another tap on the buy button sends nothing
    // until an entry is chosen again.
    m_iBuyItemNid = 0;
    if (objBuyDlg)
        objBuyDlg->set_active(false);
}

// Serves the cancel button and both result dialogs, so it hides whichever is open. It leaves
// m_iBuyItemNid alone, which ShowBuyDlg resets at the next tap.
void BShopItemList::CloseBuyDlg(Node*) {
    for (const Ref<Node>* dlg : {&objBuyDlg, &objBuyResultOkDlg, &objBuyResultFailDlg})
        if (*dlg)
            (*dlg)->set_active(false);
}

void BShopItemList::ShowBuyResultOkDlg() {
    if (objBuyResultOkDlg)
        objBuyResultOkDlg->set_active(true);
}

void BShopItemList::ShowBuyResultFailDlg() {
    if (objBuyResultFailDlg)
        objBuyResultFailDlg->set_active(true);
}

const platform::FieldTable& BShopItemList::field_table() {
    using platform::field;
    // The buttons of both result dialogs are called delOk, so the dialog's name in the path is
    // what tells them apart.
    static const platform::FieldTable table{
        BAC_FIELDS(BShopItemList, objBuyDlg, objBuyResultOkDlg, objBuyResultFailDlg),
        field<&BShopItemList::labelBuyDlg1>("labelBuyDlg1").path("objBuyDlg/labelBuyDlg1"),
        field<&BShopItemList::gTable>("gTable").path("mScrool/gTable"),
        field<&BShopItemList::gTableTransform>("gTableTransform").path("mScrool/gTable"),
        BAC_FIELDS(BShopItemList, mScrool, gridItem),
        field<&BShopItemList::delBuy>("delBuy").path("objBuyDlg/delBuy"),
        field<&BShopItemList::delCancel>("delCancel").path("objBuyDlg/delCancel"),
        field<&BShopItemList::delOkClose>("delOkClose").path("objBuyResultOkDlg/delOk"),
        field<&BShopItemList::delFailClose>("delFailClose").path("objBuyResultFailDlg/delOk"),
    };
    return table;
}

}  // namespace bac::shop
