/*
 * Splits a link at its separators, compares the first piece with the two addresses the client
 * answers to, and takes the trade id from a useToken link. A link with another first piece stays
 * Unknown, with its parts kept.
 */
#include "login/DeepLink.h"

#include <spdlog/spdlog.h>

namespace bac::login {

DeepLink DeepLink::Parse(std::string_view url, std::string_view schema) {
    DeepLink link;
    size_t start = 0;
    while (true) {
        const size_t cut = url.find_first_of("?=&", start);
        if (cut == std::string_view::npos) {
            link.parts.emplace_back(url.substr(start));
            break;
        }
        link.parts.emplace_back(url.substr(start, cut - start));
        start = cut + 1;
    }

    const std::string use_token = std::string(schema) + "://gameClient/useToken";
    const std::string game_client = std::string(schema) + "://gameClient";
    // The loop appends a last piece even for an empty link, so front() exists.
    const std::string& head = link.parts.front();
    if (head == use_token) {
        if (link.parts.size() < 3) {
            link.kind = Kind::Ignored;
            return link;
        }
        // UTF-8 never takes fewer bytes than the field's EUC-KR, so this length is safe.
        if (link.parts[2].size() > kTradeIdBytes) {
            spdlog::warn("deep link ignored: trade id of {} bytes does not fit its field",
                         link.parts[2].size());
            link.kind = Kind::Ignored;
            return link;
        }
        link.kind = Kind::UseToken;
        link.trade_id = link.parts[2];
    } else if (head == game_client) {
        link.kind = Kind::GameClient;
    }
    return link;
}

}  // namespace bac::login
