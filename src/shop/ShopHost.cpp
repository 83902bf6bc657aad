/*
 * Keeps one host in a service slot of each scene and reads the shop's lists and send path through
 * it. The slot type is private to this file, so other code goes through these functions.
 */
#include "shop/ShopHost.h"

#include <spdlog/spdlog.h>

#include "platform/Scene.h"

namespace bac::shop {

namespace {

struct HostSlot {
    std::shared_ptr<ShopHost> host;
};

}  // namespace

void set_shop_host(platform::Scene& scene, std::shared_ptr<ShopHost> host) {
    scene.service<HostSlot>().host = std::move(host);
}

// Lends a plain pointer; the slot keeps its share of the ownership until set_shop_host replaces
// it.
ShopHost* shop_host(platform::Scene& scene) {
    return scene.service<HostSlot>().host.get();
}

const PTSHOP_INFO_RESULT& catalogue_of(platform::Scene& scene) {
    // Static because a reference is returned, so the empty record must outlive the call.
    static const PTSHOP_INFO_RESULT empty;
    const ShopHost* host = shop_host(scene);
    return host ? host->catalogue() : empty;
}

const PTSHOP_INVEN_LIST_RESULT& inventory_of(platform::Scene& scene) {
    static const PTSHOP_INVEN_LIST_RESULT empty;
    const ShopHost* host = shop_host(scene);
    return host ? host->inventory() : empty;
}

const PTNFT_LIST_RESULT& nfts_of(platform::Scene& scene) {
    static const PTNFT_LIST_RESULT empty;
    const ShopHost* host = shop_host(scene);
    return host ? host->nfts() : empty;
}

void send_body(platform::Scene& scene, std::span<const std::uint8_t> body, std::string_view what) {
    if (ShopHost* host = shop_host(scene))
        host->SendBody(body);
    else
        spdlog::warn("{} not sent: the shop has no game controller", what);
}

}  // namespace bac::shop
