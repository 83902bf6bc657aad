#pragma once
// One goods entry of the shop: name, days, price, the skin's picture and the price badge. The
// whole entry is its buy button.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/UIButtonDelegate.h"
#include "protocol/ShopRecords.h"

namespace bac::shop {

class BItemInfo : public platform::Cloneable<BItemInfo, platform::Component> {
  public:
    static constexpr const char* kType = "BItemInfo";

    platform::Ref<platform::UIButtonDelegate> delBtnBuy;
    platform::Ref<platform::Label> labelName;
    platform::Ref<platform::Label> labelDay;
    platform::Ref<platform::Label> labelPrice;
    platform::Ref<platform::Sprite> spriteItem;
    platform::Ref<platform::Sprite> spritePrice;
    std::int32_t iPrice = 0;

    // The badge of the price where it has one (else the badge keeps its sprite), sized to its
    // sprite.
    void spritePriceChange(std::int32_t price);
    // The labels, the picture and the badge of one catalogue entry.
    void SetGoods(const SHOP_GOODS_INFO& goods);

    static const platform::FieldTable& field_table();
};

}  // namespace bac::shop
