/*
 * Fills one shop item from a goods record: texts, picture and price badge. The name is decoded
 * from EUC-KR once and serves both the label and the picture lookup. Widgets that are not bound
 * are skipped one by one.
 */
#include "shop/BItemInfo.h"

#include <fmt/format.h>

#include "shop/SkinLooks.h"
#include "transport/DataManager.h"

namespace bac::shop {

void BItemInfo::spritePriceChange(std::int32_t price) {
    if (!spritePrice)
        return;
    if (auto badge = price_badge(price))
        spritePrice->set_sprite_name(*badge);
    // Runs even when the price has no badge; the sprite then keeps its picture and is sized to
    // that.
    spritePrice->size_to_sprite();
}

void BItemInfo::SetGoods(const SHOP_GOODS_INFO& goods) {
    const std::string name = DataManager::ByteToString_Euckr_lossy(goods.szItemName);
    if (labelName)
        labelName->set_text(name);
    if (labelDay)
        labelDay->set_text(fmt::format("day:{}", goods.nDays));
    if (labelPrice)
        labelPrice->set_text(fmt::format("{}BP", goods.nItemPrice));
    if (spriteItem)
        spriteItem->set_sprite_name(goods_picture(labelName ? labelName->text() : name));
    spritePriceChange(goods.nItemPrice);
}

const platform::FieldTable& BItemInfo::field_table() {
    using platform::field;
    static const platform::FieldTable table{
        field<&BItemInfo::delBtnBuy>("delBtnBuy").path("."),
        BAC_FIELDS(BItemInfo, labelName, labelDay, labelPrice, spriteItem, spritePrice),
    };
    return table;
}

}  // namespace bac::shop
