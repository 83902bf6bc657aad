/*
 * Gives an NFT entry of the shop the picture of its skin and names the button and sprite fields
 * its template fills.
 */
#include "shop/BNFTTest.h"

#include "shop/SkinLooks.h"

namespace bac::shop {

void BNFTTest::SetSkinSpr(std::int32_t nItemID) {
    if (!m_skinSpr)
        return;
    if (auto picture = nft_picture(nItemID))
        m_skinSpr->set_sprite_name(*picture);
}

const platform::FieldTable& BNFTTest::field_table() {
    static const platform::FieldTable table{
        BAC_FIELDS(BNFTTest, delBtnSell, delAcquired, m_skinSpr),
    };
    return table;
}

}  // namespace bac::shop
