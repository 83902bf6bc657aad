/*
 * Gives the shop read access to the lists the controller holds and passes its requests to the
 * controller's socket, with empty lists of its own to answer from once the controller is gone.
 */
#include "app/GameShopHost.h"

#include <spdlog/spdlog.h>

#include "core/BBacaraGame.h"
#include "login/WalletLinkData.h"
#include "transport/WebGameSocket.h"

namespace bac::app {

// Refers to the controller's own list, not a copy, so the reference must not be kept beyond the
// controller's life.
const PTSHOP_INFO_RESULT& GameShopHost::catalogue() const {
    const core::BBacaraGame* game = m_game.get();
    return game ? game->m_ItemListinfo : m_noCatalogue;
}

const PTSHOP_INVEN_LIST_RESULT& GameShopHost::inventory() const {
    const core::BBacaraGame* game = m_game.get();
    return game ? game->m_ListInventory : m_noInventory;
}

const PTNFT_LIST_RESULT& GameShopHost::nfts() const {
    const core::BBacaraGame* game = m_game.get();
    return game ? game->m_ListMyNFT : m_noNfts;
}

void GameShopHost::SendBody(std::span<const std::uint8_t> body) {
    core::BBacaraGame* game = m_game.get();
    // A missing controller and a missing transport end alike: the request is logged and dropped.
    if (WebGameSocket* t = game ? game->transport() : nullptr)
        t->Send(body);
    else
        spdlog::error("shop request not sent: no connection");
}

std::string GameShopHost::market_origin() const {
    core::BBacaraGame* game = m_game.get();
    return game ? login::WalletLinkData::Inst(game->scene()).settings.market_origin : std::string();
}

}  // namespace bac::app
