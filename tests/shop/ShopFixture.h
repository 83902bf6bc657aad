/*
 * Builds the scene the shop tests run in and gives them short ways to act on it and read it.
 * Server records are encoded and passed to the game's dispatch, so a test goes through the same
 * decoding as real traffic. Taps go through the pointer and are followed by one frame, after which
 * nodes are read by path. In the other direction, the shop's requests end up in the recording
 * host, from which a test takes them one at a time.
 */
#pragma once
// The client's scene without the table screen: the controller, the lobby and the shop, with
// the controller's lists filled by serving the server's records to its dispatch. What the shop
// sends is recorded instead of going to a connection.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ClientScene.h"
#include "app/GameShopHost.h"
#include "core/BBacaraGame.h"
#include "platform/Label.h"
#include "platform/Pointer.h"
#include "platform/Sprite.h"
#include "platform/headless/HeadlessEnv.h"
#include "shop/ShopHost.h"
#include "support/SourcePath.h"
#include "transport/CMarshal.h"
#include "transport/DataManager.h"

namespace bac::test {

using Bytes = std::vector<std::uint8_t>;

struct RecordingShopHost : app::GameShopHost {
    using GameShopHost::GameShopHost;
    std::vector<Bytes> sent;
    // The span only borrows the caller's bytes, so they are copied to outlive the call.
    void SendBody(std::span<const std::uint8_t> body) override {
        sent.emplace_back(body.begin(), body.end());
    }
};

template <std::size_t N>
Text<N> euckr(const std::string& s) {
    Text<N> t{};
    // Text that cannot be encoded, or does not fit in N, fails the test here instead of showing up
    // later as a wrong label.
    EXPECT_EQ(DataManager::StringToByte_Euckr(s, t), TextStatus::Ok) << s;
    return t;
}

inline SHOP_GOODS_INFO goods(std::int32_t id, const std::string& name, std::int32_t price,
                             std::int32_t days) {
    SHOP_GOODS_INFO g;
    g.nItemID = id;
    g.szItemName = euckr<bp::DEF_SHOP_GOODSNAME_MAX>(name);
    g.nItemPrice = price;
    g.nDays = days;
    return g;
}

inline INVEN_ITEM item(std::int64_t index, std::int32_t id, const std::string& name,
                       std::int32_t state, std::int64_t expire = 0) {
    INVEN_ITEM i;
    i.nInven_Index = index;
    i.nItemID = id;
    i.szItemName = euckr<bp::DEF_SHOP_GOODSNAME_MAX>(name);
    i.nState = state;
    i.nExpireTime = expire;
    return i;
}

struct ShopScene {
    platform::HeadlessEnv env;
    core::BBacaraGame* game = nullptr;
    std::shared_ptr<RecordingShopHost> host;

    // The order counts: component types are registered before the scene files are loaded, the
    // client is connected once the nodes exist, and the recording host is set before the first
    // frame runs.
    ShopScene() {
        app::register_client_components(env.registry);
        const std::string dir = source_path("assets/scene/");
        for (const char* f : app::kClientSceneFiles)
            if (std::string_view(f) != "room.json")
                env.load_file(dir + f);
        app::connect_client(env.scene);
        game = core::BBacaraGame::Inst(env.scene);
        host = std::make_shared<RecordingShopHost>(*game);
        shop::set_shop_host(env.scene, host);
        env.step(1.0 / 60);
    }

    template <Record T>
    void serve(const T& record) {
        game->ReceiveChannelPacket(CMarshal::getByteFromObject(record));
    }
    void serve_catalogue(const std::vector<SHOP_GOODS_INFO>& list) {
        PTSHOP_INFO_RESULT r;
        r.nGoodsCount = static_cast<std::int32_t>(list.size());
        std::copy(list.begin(), list.end(), r.items.begin());
        serve(r);
    }
    void serve_inventory(const std::vector<INVEN_ITEM>& list) {
        PTSHOP_INVEN_LIST_RESULT r;
        r.nCount = static_cast<std::int32_t>(list.size());
        std::copy(list.begin(), list.end(), r.items.begin());
        serve(r);
    }

    platform::Node& at(const std::string& path) const { return env.at(path); }
    // Takes the parents into account: a page inside the closed shop reads as not shown, even if
    // its own tab is selected.
    bool shown(const std::string& path) const { return at(path).active_in_hierarchy(); }
    void tap(const std::string& path) {
        // Gives the scene one frame to act on the tap before the test reads it. A failed tap
        // returns from this helper only, and the test itself goes on.
        ASSERT_TRUE(platform::Pointer::tap(at(path))) << path;
        env.step(1.0 / 60);
    }
    std::string text(const std::string& path) const {
        return at(path).get<platform::Label>()->text();
    }
    std::string sprite(const std::string& path) const {
        return at(path).get<platform::Sprite>()->sprite_name();
    }
    // The names of the live entries under a page's table, in order.
    std::vector<std::string> entries(const std::string& table) const {
        std::vector<std::string> out;
        // A rebuilt table may still hold destroyed children, and counting them would mix the old
        // list with the new.
        for (const auto& child : at(table).children())
            if (!child->is_destroyed())
                out.push_back(child->name());
        return out;
    }
    // Fails unless exactly one body was sent since the last call, then empties the record so that
    // the next call counts afresh. With nothing sent it returns empty bytes rather than reading
    // from an empty vector.
    Bytes take_sent_one() {
        EXPECT_EQ(host->sent.size(), 1u);
        Bytes b = host->sent.empty() ? Bytes{} : host->sent.back();
        host->sent.clear();
        return b;
    }
    void open_shop() { tap("LobbyList/delShop"); }
};

// The page paths end in a slash, so a child's name can be appended directly.
inline constexpr const char* kGoods = "PanelShop/PanelItem/";
inline constexpr const char* kInventory = "PanelShop/PanelInventory/";
inline constexpr const char* kNfts = "PanelShop/PanelNFT/";

}  // namespace bac::test
