/*
 * Builds the JSON texts for wallet login, point purchase, NFT mint and NFT burn. Each Make fills a
 * record from the player's data and its arguments and leaves the remaining fields at their
 * defaults; Json then writes the record through one shared helper. Login and purchase take their
 * browser and platform words from the client kind, while mint and burn keep fixed ones.
 */
#include "login/MetaRequest.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <utility>

namespace bac::login {

namespace {

using Field = std::pair<const char*, const std::string*>;

std::string compact_json(std::initializer_list<Field> fields) {
    // The ordered variant keeps keys in insertion order, so the order of each list below is the
    // order in the text; the plain json type would sort them.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [key, value] : fields) {
        j[key] = *value;
    }
    // The texts come from the server; a byte that is not UTF-8 must not abort the request.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The browser and platform words of the login and purchase requests.
std::pair<std::string, std::string> client_words(const WalletPlatform& client) {
    switch (client.kind) {
        case platform::PlatformKind::Android:
            return {"chrome", "mobileweb"};
        case platform::PlatformKind::Desktop:
            return {"Other", "web"};
        case platform::PlatformKind::Web:
            break;
    }
    // Only a web client reports its own words; the other two kinds have fixed ones.
    return {client.browser, client.platform};
}

}  // namespace

cMetaqdata cMetaqdata::Make(const Myinfo& info, const WalletPlatform& client) {
    cMetaqdata r;
    r.qid = info.strQid;
    r.gcd = info.strGCD;
    // The pair is browser first, platform second. Both are strings, so a swap would still compile.
    std::tie(r.browser, r.platform) = client_words(client);
    return r;
}

std::string cMetaqdata::Json() const {
    return compact_json({{"type", &type},
                         {"qid", &qid},
                         {"gcd", &gcd},
                         {"browser", &browser},
                         {"platform", &platform}});
}

cMetachangepoint cMetachangepoint::Make(const Myinfo& info, const WalletPlatform& client,
                                        int64_t nAmountIn, std::string_view szTradeID) {
    cMetachangepoint r;
    r.gcd = info.strGCD;
    // Amounts travel as decimal text: 5000 is written as "5000", in quotes.
    r.num = std::to_string(nAmountIn);
    r.tradeId = szTradeID;
    std::tie(r.browser, r.platform) = client_words(client);
    return r;
}

std::string cMetachangepoint::Json() const {
    // On Android, amount 5000 gives type UseToken, then gcd, num "5000", tradeId, tokenName KVT,
    // browser chrome and platform mobileweb.
    return compact_json({{"type", &type},
                         {"gcd", &gcd},
                         {"num", &num},
                         {"tradeId", &tradeId},
                         {"tokenName", &tokenName},
                         {"browser", &browser},
                         {"platform", &platform}});
}

cMetaCreateNFT cMetaCreateNFT::Make(const Myinfo& info, std::string_view szImageHash,
                                    std::string_view szMetaHash, std::string_view szName,
                                    std::string_view szTradeID) {
    cMetaCreateNFT r;
    r.gcd = info.strGCD;
    r.imageHash = szImageHash;
    r.metaHash = szMetaHash;
    r.name = szName;
    r.tradeId = szTradeID;
    return r;
}

std::string cMetaCreateNFT::Json() const {
    return compact_json({{"type", &type},
                         {"gcd", &gcd},
                         {"browser", &browser},
                         {"platform", &platform},
                         {"imageHash", &imageHash},
                         {"metaHash", &metaHash},
                         {"name", &name},
                         {"tradeId", &tradeId}});
}

cMetaNFTBurn cMetaNFTBurn::Make(const Myinfo& info, std::string_view szItemName, int64_t nTokenID) {
    cMetaNFTBurn r;
    r.gcd = info.strGCD;
    r.name = szItemName;
    r.tokenId = std::to_string(nTokenID);
    return r;
}

std::string cMetaNFTBurn::Json() const {
    // appName keeps its empty default, and its key is still written with an empty string.
    return compact_json({{"type", &type},
                         {"gcd", &gcd},
                         {"browser", &browser},
                         {"platform", &platform},
                         {"name", &name},
                         {"tokenId", &tokenId},
                         {"appName", &appName}});
}

}  // namespace bac::login
