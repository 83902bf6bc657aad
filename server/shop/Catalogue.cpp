/*
 * Holds the default skins on sale, checks a configured catalogue against what the client's records
 * can carry, and looks up goods and picture names. The check works through the goods in order and
 * reports the first fault with its position counted from 1. Its rule that ids are unique is what
 * makes the lookup by id unambiguous.
 */
#include "server/shop/Catalogue.h"

#include <fmt/format.h>

#include <set>

#include "protocol/BetProtocol.h"
#include "transport/DataManager.h"

namespace bac::server {

std::vector<Goods> default_goods() {
    return {{1100, 10'000, "Mirvo", 7}, {1101, 50'000, "Quella", 15}, {1102, 100'000, "Oxa", 30}};
}

std::optional<std::string> check_goods(const std::vector<Goods>& goods) {
    namespace bp = BetProtocol;
    if (goods.size() > static_cast<size_t>(bp::DEF_SHOP_GOODS_SLOT_MAX)) {
        return fmt::format("{} goods, the catalogue holds at most {}", goods.size(),
                           bp::DEF_SHOP_GOODS_SLOT_MAX);
    }
    std::set<int32_t> ids;
    for (size_t i = 0; i < goods.size(); ++i) {
        const Goods& g = goods[i];
        auto bad = [&](const std::string& why) {
            return fmt::format("goods {} (id {}, \"{}\"): {}", i + 1, g.id, g.name, why);
        };
        // The result is empty when the name has no EUC-KR form, so it must not be read before the
        // test for that below.
        auto bytes = DataManager::StringToByte_Euckr(g.name);
        if (g.name.empty()) {
            return bad("no name");
        }
        if (!bytes) {
            return bad("a name the client cannot show (not EUC-KR)");
        }
        // The name travels in the catalogue, the inventory and the NFT records, 30 bytes each.
        if (bytes->size() > static_cast<size_t>(bp::DEF_SHOP_GOODSNAME_MAX)) {
            return bad(fmt::format("a name of {} bytes, the field holds {}", bytes->size(),
                                   bp::DEF_SHOP_GOODSNAME_MAX));
        }
        if (g.id <= 0) {
            return bad("the id must be positive");
        }
        // A repeated id could never be bought, since find_goods returns the first match.
        if (!ids.insert(g.id).second) {
            return bad("the id of an earlier goods");
        }
        if (g.price <= 0) {
            return bad("the price must be positive");
        }
        if (g.days <= 0 || g.days > 3650) {
            return bad("the days must be 1 to 3650");
        }
    }
    return std::nullopt;
}

// The pointer leads into the caller's vector and lasts as long as that vector is unchanged; an
// unknown id gives nullptr, which the caller must test.
const Goods* find_goods(const std::vector<Goods>& goods, int32_t id) {
    for (const Goods& g : goods) {
        if (g.id == id) {
            return &g;
        }
    }
    return nullptr;
}

std::string picture_of(int32_t item_id, const std::string& name) {
    switch (item_id) {
        case 1009:
            return "마켓_zarel 512";
        case 1100:
            return "마켓_mirvo 320";
        case 1101:
            return "마켓_quella 320";
        case 1102:
            return "마켓_oxa 320";
        // An id without a picture of its own falls back to the goods' name, so the result is empty
        // only if the name is.
        default:
            return name;
    }
}

}  // namespace bac::server
