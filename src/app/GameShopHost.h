#pragma once
// The controller as the shop's host: the lists it keeps, its send path and the market origin
// of the settings. Once the controller is gone the shop reads empty lists and sends nothing.

#include "platform/Tracked.h"
#include "shop/ShopHost.h"

namespace bac::core {
class BBacaraGame;
}

namespace bac::app {

class GameShopHost : public shop::ShopHost {
  public:
    explicit GameShopHost(core::BBacaraGame& game) : m_game(&game) {}

    const PTSHOP_INFO_RESULT& catalogue() const override;
    const PTSHOP_INVEN_LIST_RESULT& inventory() const override;
    const PTNFT_LIST_RESULT& nfts() const override;
    void SendBody(std::span<const std::uint8_t> body) override;
    std::string market_origin() const override;

  private:
    platform::Ref<core::BBacaraGame> m_game;
    PTSHOP_INFO_RESULT m_noCatalogue;
    PTSHOP_INVEN_LIST_RESULT m_noInventory;
    PTNFT_LIST_RESULT m_noNfts;
};

}  // namespace bac::app
