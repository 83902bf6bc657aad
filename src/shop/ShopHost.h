#pragma once
// What the shop's panels and the skin panel ask of the game controller: the last catalogue,
// inventory and NFT list the server sent (the controller keeps them), the send path, and the NFT
// market's origin. app/ installs one host per scene; without one the panels show empty lists and
// send nothing, which is how a scene file is previewed on its own.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "protocol/ShopRecords.h"
#include "transport/CMarshal.h"

namespace bac::platform {
class Scene;
}

namespace bac::shop {

class ShopHost {
  public:
    virtual ~ShopHost() = default;
    // BBacaraGame.m_ItemListinfo, m_ListInventory and m_ListMyNFT.
    virtual const PTSHOP_INFO_RESULT& catalogue() const = 0;
    virtual const PTSHOP_INVEN_LIST_RESULT& inventory() const = 0;
    virtual const PTNFT_LIST_RESULT& nfts() const = 0;
    // One marshalled record, through BBacaraGame.SendVX.
    virtual void SendBody(std::span<const std::uint8_t> body) = 0;
    // The NFT market's origin, a setting, without a trailing "/".
    virtual std::string market_origin() const = 0;
};

// The scene's host (nullptr before app/ installs one); the lists below read empty without it.
void set_shop_host(platform::Scene& scene, std::shared_ptr<ShopHost> host);
ShopHost* shop_host(platform::Scene& scene);
const PTSHOP_INFO_RESULT& catalogue_of(platform::Scene& scene);
const PTSHOP_INVEN_LIST_RESULT& inventory_of(platform::Scene& scene);
const PTNFT_LIST_RESULT& nfts_of(platform::Scene& scene);
// Sends through the scene's host; without one the record is logged as not sent.
void send_body(platform::Scene& scene, std::span<const std::uint8_t> body, std::string_view what);

template <Record T>
void send_record(platform::Scene& scene, const T& record) {
    send_body(scene, CMarshal::getByteFromObject(record), T::record_name);
}

}  // namespace bac::shop
