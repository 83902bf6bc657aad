// Any link that opens the client must be read without a crash, and whatever trade id it carries
// can neither overflow its field nor change the shape of the wallet address it goes into.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "login/DeepLink.h"
#include "login/MetaRequest.h"
#include "login/WalletAddress.h"
#include "support/FuzzChecks.h"

namespace {

using namespace bac::login;

using bac::test::check;

// The address keeps exactly the path segments of its pattern and gains no query or fragment.
void check_shape(const std::optional<std::string>& address, std::string_view origin,
                 size_t slashes) {
    if (!address) {
        return;
    }
    check(address->starts_with(origin));
    const std::string_view path = std::string_view(*address).substr(origin.size());
    check(static_cast<size_t>(std::count(path.begin(), path.end(), '/')) == slashes);
    check(path.find_first_of("?# ") == std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bac::test::quiet_logs();
    const std::string_view url(reinterpret_cast<const char*>(data), size);

    const DeepLink link = DeepLink::Parse(url, "baccarat");
    check(!link.parts.empty());
    if (link.kind == DeepLink::Kind::UseToken) {
        check(link.trade_id.size() <= DeepLink::kTradeIdBytes);
    } else {
        check(link.trade_id.empty());
    }

    // Feed the link's parts to the builders as if the server had sent them.
    const std::string origin = "https://wallet.test";
    const WalletAddress address({origin, "", ""});
    Myinfo info;
    const std::string& a = link.parts.front();
    const std::string& b = link.parts.back();
    info.strQid = a;
    info.strEmail = b;
    const WalletPlatform android{bac::platform::PlatformKind::Android, "", ""};
    const WalletPlatform web{bac::platform::PlatformKind::Web, a, b};

    check_shape(address.qr_login(info, android), origin, 5);
    check_shape(address.qr_login(info, web), origin, 5);
    check_shape(address.direct_login(info), origin, 5);
    check_shape(address.point_purchase(info, web, 1, a), origin, 7);
    check_shape(address.nft_mint(info, android, a, b, a, b), origin, 9);
    check_shape(address.nft_mint(info, web, a, b, a, b), origin, 6);
    check_shape(address.create_wallet(info), origin, 3);
    check_shape(address.use_token(info, 1, a), origin, 4);

    (void)cMetachangepoint::Make(info, web, 1, a).Json();
    (void)cMetaCreateNFT::Make(info, a, b, a, b).Json();
    return 0;
}
