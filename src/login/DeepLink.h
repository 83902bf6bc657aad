#pragma once
// Reads a link that opened the client: the wallet app returns through
// "<schema>://gameClient/useToken?tradeId=…" after a point purchase and through
// "<schema>://gameClient?…" otherwise.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bac::login {

struct DeepLink {
    enum class Kind {
        UseToken,    // trade_id holds the value of the first query parameter
        GameClient,  // nothing to do
        Unknown,     // not ours: parts is what gets logged
        Ignored,     // ours but unusable: a useToken link without a value or with one too long
    };

    // The trade id travels in a 40-byte text field of the purchase-finish request.
    static constexpr size_t kTradeIdBytes = 40;

    Kind kind = Kind::Unknown;
    std::string trade_id;
    // The link split at every "?", "=" and "&"; empty parts count.
    std::vector<std::string> parts;

    static DeepLink Parse(std::string_view url, std::string_view schema);
};

}  // namespace bac::login
