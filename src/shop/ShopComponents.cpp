/*
 * Lists the shop's behaviour types for the component registry. The template arguments are the
 * whole list, so a new shop behaviour has to be added here before a scene can name it.
 */
#include "shop/ShopComponents.h"

#include "cards/OnColiderClick.h"
#include "shop/BEventDlg.h"
#include "shop/BInventoryInfo.h"
#include "shop/BItemInfo.h"
#include "shop/BNFTTest.h"
#include "shop/BShopInventoryList.h"
#include "shop/BShopItemList.h"
#include "shop/BShopNFTList.h"
#include "shop/BShopPopup.h"
#include "shop/BSkinManager.h"
#include "shop/PanelChange.h"

namespace bac::shop {

void register_shop_components(platform::ComponentRegistry& registry) {
    registry.add<BShopPopup, BShopItemList, BItemInfo, BShopInventoryList, BInventoryInfo,
                 BShopNFTList, BNFTTest, BSkinManager>();
    // The dealer figures of the skin panel react to a tap.
    registry.add<cards::OnColiderClick>();
    // BITemEvent has no include under its own name; its declaration arrives through one of the
    // headers above.
    registry.add<PanelChange, BEventDlg, BITemEvent>();
}

}  // namespace bac::shop
