#pragma once
// One NFT of the player's list: the skin's picture, a sell button (the NFT market) and a take
// back button (burn it through the wallet, so that the skin returns to the inventory).

#include <cstdint>

#include "platform/Component.h"
#include "platform/Sprite.h"
#include "platform/UIButtonDelegate.h"

namespace bac::shop {

class BNFTTest : public platform::Cloneable<BNFTTest, platform::Component> {
  public:
    static constexpr const char* kType = "BNFTTest";

    platform::Ref<platform::UIButtonDelegate> delBtnSell;
    platform::Ref<platform::UIButtonDelegate> delAcquired;
    platform::Ref<platform::Sprite> m_skinSpr;
    std::int64_t m_nTokenID = 0;

    // The picture of a skin sold in the shop; any other id leaves the template's.
    void SetSkinSpr(std::int32_t nItemID);

    static const platform::FieldTable& field_table();
};

}  // namespace bac::shop
