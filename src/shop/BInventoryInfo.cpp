/*
 * Shows one inventory item according to its state code, which decides the visible buttons and
 * whether the remaining time is written. Set nExpireTime before calling SetState, because the time
 * text is computed from it during that call.
 */
#include "shop/BInventoryInfo.h"

#include <fmt/format.h>

#include "platform/Context.h"
#include "platform/Node.h"
#include "shop/SkinLooks.h"

namespace bac::shop {

void BInventoryInfo::SetState(std::int32_t iState) {
    auto show = [](const platform::Ref<platform::UIButtonDelegate>& button, bool on) {
        if (button)
            button->node().set_active(on);
    };
    // State 11 belongs to both groups and shows the use button beside the badge; -1 belongs to
    // neither, so all three buttons are hidden.
    const bool use = iState == kOwned || iState == kBuiltIn || iState == kInUseOffered;
    const bool in_use = iState == kInUse || iState == kInUseOffered;
    show(delBtnUse, use);
    show(delCreateNFT, iState == kOwned);
    show(delBtnInUse, in_use);
    if (in_use && labelTime)
        labelTime->set_text(GetRemainTime(nExpireTime));
}

void BInventoryInfo::SetSkinSpr(std::int32_t nItemID) {
    if (!m_skinSpr)
        return;
    if (auto picture = inventory_picture(nItemID))
        m_skinSpr->set_sprite_name(*picture);
}

std::string BInventoryInfo::GetRemainTime(std::int64_t expire) const {
    const std::int64_t now = context().clock ? context().clock->utc_unix_seconds() : 0;
    // Compared before subtracting: an expiry from the wire may be any 64-bit value.
    if (expire <= now)
        return "0d0h0m";
    // With 90061 seconds left, 90061 / 86400 is 1 day, the remaining 3661 / 3600 is 1 hour and 61
    // / 60 is 1 minute: "1d 1h 1m".
    const std::int64_t r = expire - now;
    return fmt::format("{}d {}h {}m", r / 86400, r % 86400 / 3600, r % 3600 / 60);
}

const platform::FieldTable& BInventoryInfo::field_table() {
    static const platform::FieldTable table{
        BAC_FIELDS(BInventoryInfo, delBtnUse, delCreateNFT, delBtnInUse, lbaleName, labelState,
                   labelIndex, m_skinSpr, labelTime),
    };
    return table;
}

}  // namespace bac::shop
