#pragma once
// One item of the inventory: the skin's picture, its buttons by state (use, create NFT, the
// in-use badge) and, for the skin in use, the time it has left.

#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/UIButtonDelegate.h"

namespace bac::shop {

class BInventoryInfo : public platform::Cloneable<BInventoryInfo, platform::Component> {
  public:
    static constexpr const char* kType = "BInventoryInfo";
    static constexpr std::int32_t kOwned = 0;
    static constexpr std::int32_t kBuiltIn = 9;
    static constexpr std::int32_t kInUse = 10;
    static constexpr std::int32_t kInUseOffered = 11;
    // A mint request is pending: no buttons.
    static constexpr std::int32_t kMinting = -1;

    platform::Ref<platform::UIButtonDelegate> delBtnUse;
    platform::Ref<platform::UIButtonDelegate> delCreateNFT;
    platform::Ref<platform::UIButtonDelegate> delBtnInUse;
    platform::Ref<platform::Label> lbaleName;
    platform::Ref<platform::Label> labelState;
    platform::Ref<platform::Label> labelIndex;
    std::int64_t nInven_Index = 0;
    std::int64_t nExpireTime = 0;
    platform::Ref<platform::Sprite> m_skinSpr;
    platform::Ref<platform::Label> labelTime;

    // The buttons of the state; the remaining time for the skin in use.
    void SetState(std::int32_t iState);
    // The picture of a known skin id; any other leaves it.
    void SetSkinSpr(std::int32_t nItemID);
    // "{0}d {1}h {2}m" of the time left on the clock of the run; "0d0h0m" once expired.
    std::string GetRemainTime(std::int64_t expire) const;

    static const platform::FieldTable& field_table();
};

}  // namespace bac::shop
