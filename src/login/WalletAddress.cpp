/*
 * Builds wallet-service addresses as an origin from the settings plus a path pattern whose
 * numbered slots take the request's values. The public methods differ in pattern, in the order of
 * their values and in whether spaces are dropped; the slotted ones all go through fill, which
 * encodes each value and gives nullopt when one cannot be placed. The login, purchase, mint and
 * burn methods also choose values or patterns by the client's platform kind. The object holds only
 * its settings, so calls need no particular order. The local page is derived by taking the
 * configured wallet origin apart.
 */
#include "login/WalletAddress.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <vector>

namespace bac::login {

namespace {

// Keep leaves a space to be encoded as %20; Remove drops it from both the origin and the values.
enum class Spaces { Keep, Remove };

// Drops only the character ' '; tabs and line breaks stay and are percent-encoded later.
std::string without_spaces(std::string_view text) {
    std::string out(text);
    out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
    return out;
}

// Fills the numbered slots "{0}".."{9}" of one of our own patterns. Rows that drop spaces drop
// them from the values before encoding, so a name such as "Red Dealer" still reaches the wallet
// service as "RedDealer".
std::optional<std::string> fill(std::string_view origin, std::string_view pattern,
                                std::initializer_list<std::string_view> slots, Spaces spaces) {
    // These are views into the caller's strings, which have to outlive the call; the result is an
    // independent string.
    const std::vector<std::string_view> values(slots);
    std::string out = spaces == Spaces::Remove ? without_spaces(origin) : std::string(origin);
    // Only the pattern is scanned, so a value that itself contains "{1}" is never expanded.
    for (size_t i = 0; i < pattern.size(); ++i) {
        const bool slot = pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}';
        if (!slot) {
            out += pattern[i];
            continue;
        }
        // A slot whose number has no matching value makes at() throw std::out_of_range, so each
        // pattern and its value list must change together.
        const auto index = static_cast<size_t>(pattern[i + 1] - '0');
        const std::string value = spaces == Spaces::Remove ? without_spaces(values.at(index))
                                                           : std::string(values.at(index));
        // True when the slot has a slash before it and a slash or the pattern's end after it.
        // "/login/{0}/" qualifies, while "gcd={0}" does not, because there a lone dot is only part
        // of a longer segment.
        const bool whole_segment =
            i > 0 && pattern[i - 1] == '/' && (i + 3 == pattern.size() || pattern[i + 3] == '/');
        // Tested after spaces are removed, since ". ." becomes ".." only then.
        if (whole_segment && (value == "." || value == "..")) {
            spdlog::warn("wallet address not built: a value would be a dot segment");
            return std::nullopt;
        }
        out += WalletAddress::percent_encode(value);
        // Together with the loop's own increment this passes the three characters of the slot.
        i += 2;
    }
    return out;
}

}  // namespace

std::string WalletAddress::percent_encode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        // Plain char may be signed; without the cast a byte from 0x80 up could give a negative
        // index into kHex.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            // High half first: '/' is 0x2F, so it becomes "%2F".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::optional<std::string> WalletAddress::qr_login(const Myinfo& info,
                                                   const WalletPlatform& client) const {
    // The slots are out of numeric order: the values are listed as strGCD, strQid, platform,
    // browser, but strQid ends the path, as in "/login/<strGCD>/mobile/chrome/<strQid>".
    constexpr std::string_view kPattern = "/login/{0}/{2}/{3}/{1}";
    switch (client.kind) {
        case platform::PlatformKind::Android:
            return fill(m_settings.wallet_origin, kPattern,
                        {info.strGCD, info.strQid, "mobile", "chrome"}, Spaces::Remove);
        case platform::PlatformKind::Web:
            return fill(m_settings.wallet_origin, kPattern,
                        {info.strGCD, info.strQid, "mobileweb", client.browser}, Spaces::Remove);
        case platform::PlatformKind::Desktop:
            break;
    }
    return std::nullopt;
}

std::optional<std::string> WalletAddress::direct_login(const Myinfo& info) const {
    return fill(m_settings.wallet_origin, "/login/{0}/mobile/other/{1}", {info.strGCD, info.strQid},
                Spaces::Keep);
}

std::optional<std::string> WalletAddress::point_purchase(const Myinfo& info,
                                                         const WalletPlatform& client,
                                                         int64_t amount,
                                                         std::string_view trade_id) const {
    // These words remain for the desktop: an amount of 500 with trade id T1 ends in
    // "/web/Other/KVT/500/T1".
    std::string platform = "web";
    std::string browser = "Other";
    if (client.kind == platform::PlatformKind::Android) {
        platform = "mobile";
        browser = "chrome";
    } else if (client.kind == platform::PlatformKind::Web) {
        platform = client.platform;
        browser = client.browser;
    }
    const std::string num = std::to_string(amount);
    return fill(m_settings.wallet_origin, "/buy-point/{0}/{3}/{4}/KVT/{1}/{2}",
                {info.strGCD, num, trade_id, platform, browser}, Spaces::Remove);
}

std::optional<std::string> WalletAddress::nft_mint(const Myinfo& info, const WalletPlatform& client,
                                                   std::string_view trade_id, std::string_view name,
                                                   std::string_view image_hash,
                                                   std::string_view meta_hash) const {
    if (client.kind == platform::PlatformKind::Android) {
        return fill(m_settings.wallet_origin,
                    "/nft-minting/{0}/mobile/chrome/{1}/{2}/{3}/{4}/baccarat",
                    {info.strGCD, trade_id, image_hash, meta_hash, name}, Spaces::Remove);
    }
    // Here the name comes before the two hashes, while the Android path puts it after them, so the
    // value lists are not interchangeable.
    return fill(m_settings.wallet_origin, "/nft-minting/KVT/{0}/{1}/{2}/{3}",
                {trade_id, name, image_hash, meta_hash}, Spaces::Remove);
}

std::optional<std::string> WalletAddress::nft_burn(const Myinfo& info, const WalletPlatform& client,
                                                   int64_t token_id) const {
    const std::string token = std::to_string(token_id);
    if (client.kind == platform::PlatformKind::Android) {
        return fill(m_settings.wallet_origin, "/nft-burn/{0}/mobile/chrome/{1}/baccarat",
                    {info.strGCD, token}, Spaces::Remove);
    }
    // The first segment is info.schema here, not strGCD as on Android.
    return fill(m_settings.wallet_origin, "/nft-burn/{0}/{1}", {info.schema, token},
                Spaces::Remove);
}

std::optional<std::string> WalletAddress::create_wallet(const Myinfo& info) const {
    // There is no '?', so "gcd=" and "email=" belong to the last path segment; an '@' in the email
    // becomes %40.
    return fill(m_settings.wallet_origin, "/m/createWallet/gcd={0}&email={1}",
                {info.strGCD, info.strEmail}, Spaces::Keep);
}

std::optional<std::string> WalletAddress::use_token(const Myinfo& info, int64_t amount,
                                                    std::string_view trade_id) const {
    const std::string num = std::to_string(amount);
    return fill(m_settings.wallet_origin, "/m/useToken/win/gcd={0}&num={1}&tradeId={2}&email={3}",
                {info.strGCD, num, trade_id, info.strEmail}, Spaces::Keep);
}

std::string WalletAddress::qr_wallet_login() const {
    return m_settings.qr_wallet_origin + "/api/users/login/qr";
}

std::string WalletAddress::wallet_store_page() const {
    // The id repeats the text of kWalletPackageV3, so changing that constant does not change this
    // address.
    return m_settings.store_origin + "/store/apps/details?id=com.tovana.zelmora.v3&pli=1";
}

std::optional<std::string> WalletAddress::local_wallet_page() const {
    const std::string_view origin = m_settings.wallet_origin;
    const auto scheme_end = origin.find("://");
    if (scheme_end == std::string_view::npos)
        return std::nullopt;
    std::string_view authority = origin.substr(scheme_end + 3);
    // Cuts off path, query and fragment; with none of them, find_first_of gives npos and the whole
    // rest is kept.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string host;
    if (authority.starts_with('[')) {
        // An IPv6 host contains colons, so it is cut at its bracket. If ']' is missing, npos + 1
        // wraps to 0 and the empty host fails the loopback test.
        host = authority.substr(0, authority.find(']') + 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The digits-and-dots test keeps out names such as "127.example.com", which merely begin like
    // a loopback address.
    const bool ipv4_loopback =
        host.starts_with("127.") && host.find_first_not_of("0123456789.") == std::string::npos;
    const bool loopback = host == "localhost" || host == "[::1]" || ipv4_loopback;
    if (!loopback)
        return std::nullopt;
    return std::string(origin.substr(0, scheme_end + 3)) + std::string(authority) + "/";
}

}  // namespace bac::login
