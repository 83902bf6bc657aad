#pragma once
// The wallet-service addresses that the client opens so that the wallet app takes them over.
// Every value placed into an address comes from the server, a link or a web page, so each one
// is percent-encoded: it can never add a path segment, a query or a fragment. A value that
// would stand alone as a "." or ".." segment cannot be made harmless that way, so such an
// address is not built (nullopt, with a log line).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "login/Myinfo.h"
#include "login/WalletPlatform.h"

namespace bac::login {

class WalletAddress {
  public:
    struct Settings {
        std::string wallet_origin;     // the wallet service
        std::string qr_wallet_origin;  // the QR wallet service (port 15092)
        std::string store_origin;      // the app store that lists the wallet app
    };

    explicit WalletAddress(Settings settings) : m_settings(std::move(settings)) {}

    // Android and the web player; the desktop editor has no such address.
    std::optional<std::string> qr_login(const Myinfo& info, const WalletPlatform& client) const;
    std::optional<std::string> direct_login(const Myinfo& info) const;
    std::optional<std::string> point_purchase(const Myinfo& info, const WalletPlatform& client,
                                              int64_t amount, std::string_view trade_id) const;
    std::optional<std::string> nft_mint(const Myinfo& info, const WalletPlatform& client,
                                        std::string_view trade_id, std::string_view name,
                                        std::string_view image_hash,
                                        std::string_view meta_hash) const;
    std::optional<std::string> nft_burn(const Myinfo& info, const WalletPlatform& client,
                                        int64_t token_id) const;
    std::optional<std::string> create_wallet(const Myinfo& info) const;
    std::optional<std::string> use_token(const Myinfo& info, int64_t amount,
                                         std::string_view trade_id) const;

    std::string qr_wallet_login() const;
    // The wallet app's page in the store, as the QR pop-up's download button opens it.
    std::string wallet_store_page() const;
    // The wallet service's own page when the service runs on this machine (a loopback host:
    // the reference server's wallet simulator, which lists the requests waiting for approval);
    // nullopt for a wallet service elsewhere.
    std::optional<std::string> local_wallet_page() const;

    // Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as %XX.
    static std::string percent_encode(std::string_view value);

  private:
    Settings m_settings;
};

}  // namespace bac::login
