/*
 * Turns the TOML file and the command line overrides into one checked ClientSettings. keys() pairs
 * a section and name with a function that validates a node and stores it; load_client_settings
 * walks the parsed tree and applies the matching one. A setting that is not given keeps the
 * struct's default. The first problem ends the load with a text and drops the half-filled
 * settings, so a caller gets either a complete result or an error.
 */
#include "app/ClientSettings.h"

#include <functional>

#include <fmt/format.h>

#include "platform/TomlSettings.h"

namespace bac::app {
namespace {

using Error = std::optional<std::string>;
using Apply = std::function<Error(const toml::node&, ClientSettings&)>;

// One accepted setting. apply returns nullopt after storing the value, or the reason for refusing
// it; the loader puts the section and name in front of that text.
struct Key {
    const char* section;
    const char* name;
    Apply apply;
};

// An address the client connects to or opens: a scheme it speaks and something after it.
Apply origin_into(std::string ClientSettings::*field, std::vector<std::string> schemes) {
    return [field, schemes](const toml::node& n, ClientSettings& s) -> Error {
        auto v = n.value<std::string>();
        if (n.is_string() && v) {
            for (const auto& scheme : schemes) {
                if (v->rfind(scheme + "://", 0) == 0 && v->size() > scheme.size() + 3 &&
                    v->find_first_of(" \t\r\n") == std::string::npos) {
                    s.*field = *v;
                    return std::nullopt;
                }
            }
        }
        return fmt::format("expected an address starting with {}://",
                           fmt::join(schemes, ":// or "));
    };
}

Apply text_into(std::string ClientSettings::*field) {
    return [field](const toml::node& n, ClientSettings& s) -> Error {
        auto v = n.value<std::string>();
        if (!n.is_string() || !v)
            return std::string("expected a string");
        s.*field = *v;
        return std::nullopt;
    };
}

Apply bool_into(bool ClientSettings::*field) {
    return [field](const toml::node& n, ClientSettings& s) -> Error {
        // The type is checked first because value<bool>() in toml++ also converts integers; a 1 is
        // refused here rather than read as true.
        if (!n.is_boolean())
            return std::string("expected true or false");
        s.*field = *n.value<bool>();
        return std::nullopt;
    };
}

// T follows from the field that the member pointer names, and hi is the largest value allowed for
// it. The range is checked before the cast, so 256 for a field limited to 0xFF is an error and is
// not narrowed. is_integer() also refuses 3.0, which value<int64_t>() would convert.
template <typename T>
Apply scrambler_into(T transport::ScramblerSettings::*field, int64_t hi) {
    return [field, hi](const toml::node& n, ClientSettings& s) -> Error {
        auto v = n.value<int64_t>();
        if (!n.is_integer() || !v || *v < 0 || *v > hi)
            return fmt::format("expected a whole number from 0 to {}", hi);
        s.scrambler.*field = static_cast<T>(*v);
        return std::nullopt;
    };
}

// Emptiness needs a test of its own, because find_first_not_of reports no bad character in an
// empty string.
Error read_gcd(const toml::node& n, ClientSettings& s) {
    auto v = n.value<std::string>();
    // It travels inside JSON requests and wallet addresses.
    if (!n.is_string() || !v || v->empty() ||
        v->find_first_not_of("0123456789abcdefABCDEF-") != std::string::npos)
        return std::string("expected an identifier of hex digits and '-'");
    s.gcd = *v;
    return std::nullopt;
}

Error read_kind(const toml::node& n, ClientSettings& s) {
    auto v = n.value<std::string>();
    using K = platform::PlatformKind;
    if (n.is_string() && v && *v == "desktop")
        s.kind = K::Desktop;
    else if (n.is_string() && v && *v == "android")
        s.kind = K::Android;
    else if (n.is_string() && v && *v == "web")
        s.kind = K::Web;
    else
        return std::string("expected \"desktop\", \"android\" or \"web\"");
    return std::nullopt;
}

Error read_app_version(const toml::node& n, ClientSettings& s) {
    // A bare number on the command line (--set platform.app_version=27) reads as one.
    if (n.is_integer() && *n.value<int64_t>() >= 0) {
        s.app_version = std::to_string(*n.value<int64_t>());
        return std::nullopt;
    }
    // A negative integer also comes here, and is refused for not being a string. Text is stored as
    // written, so "027" keeps its zero.
    auto v = n.value<std::string>();
    if (!n.is_string() || !v || v->empty() ||
        v->find_first_not_of("0123456789") != std::string::npos || v->size() > 9)
        return std::string("expected the build number as text, e.g. \"27\"");
    s.app_version = *v;
    return std::nullopt;
}

Error read_android_sdk(const toml::node& n, ClientSettings& s) {
    auto v = n.value<int64_t>();
    if (!n.is_integer() || !v || *v < 1 || *v > 1000)
        return std::string("expected an API level from 1 to 1000");
    s.android_sdk = static_cast<int>(*v);
    return std::nullopt;
}

Error read_http_timeout(const toml::node& n, ClientSettings& s) {
    auto v = n.value<double>();
    // !(*v > 0) also refuses nan, which TOML can express and which would slip past a test for *v
    // <= 0.
    if (!(n.is_integer() || n.is_floating_point()) || !v || !(*v > 0) || *v > 600)
        return std::string("expected a number of seconds above 0, at most 600");
    s.http_timeout_seconds = *v;
    return std::nullopt;
}

Error read_log_level(const toml::node& n, ClientSettings& s) {
    auto v = n.value<std::string>();
    static const std::vector<std::string> levels{"trace", "debug",    "info", "warn",
                                                 "error", "critical", "off"};
    if (!n.is_string() || !v || std::find(levels.begin(), levels.end(), *v) == levels.end())
        return std::string("expected trace, debug, info, warn, error, critical or off");
    s.log_level = *v;
    return std::nullopt;
}

// The table of accepted settings; a name without a row here is refused. It is built once, on the
// first call, so pointers to its rows stay valid.
const std::vector<Key>& keys() {
    static const std::vector<std::string> http{"http", "https"};
    using S = ClientSettings;
    using Scrambler = transport::ScramblerSettings;
    static const std::vector<Key> k = {
        {"endpoints", "game_server", origin_into(&S::game_server, {"ws", "wss"})},
        {"endpoints", "feed_origin", origin_into(&S::feed_origin, http)},
        {"endpoints", "wallet_origin", origin_into(&S::wallet_origin, http)},
        {"endpoints", "qr_wallet_origin", origin_into(&S::qr_wallet_origin, http)},
        {"endpoints", "store_page", origin_into(&S::store_page, http)},
        {"endpoints", "download_origin", origin_into(&S::download_origin, http)},
        {"endpoints", "website_origin", origin_into(&S::website_origin, http)},
        {"endpoints", "market_origin", origin_into(&S::market_origin, http)},
        {"wallet", "gcd", read_gcd},
        {"scrambler", "seed", scrambler_into(&Scrambler::seed, 0xFFFF)},
        {"scrambler", "multiplier", scrambler_into(&Scrambler::multiplier, 0xFFFF)},
        {"scrambler", "length_factor", scrambler_into(&Scrambler::length_factor, 0xFF)},
        {"platform", "kind", read_kind},
        {"platform", "app_version", read_app_version},
        {"platform", "wallet_app_installed", bool_into(&S::wallet_app_installed)},
        {"platform", "android_sdk", read_android_sdk},
        {"platform", "battery_exempt", bool_into(&S::battery_exempt)},
        {"http", "timeout_seconds", read_http_timeout},
        {"tls", "ca_file", text_into(&S::tls_ca_file)},
        {"tls", "verify", bool_into(&S::tls_verify)},
        {"window", "keyboard", bool_into(&S::keyboard)},
        {"log", "level", read_log_level},
        {"log", "file", text_into(&S::log_file)},
    };
    return k;
}

}  // namespace

std::variant<ClientSettings, std::string> load_client_settings(
    const std::optional<std::string>& file, const std::vector<std::string>& overrides) {
    auto read = platform::read_toml_settings(file, overrides);
    if (auto* err = std::get_if<std::string>(&read))
        return *err;
    const toml::table& root = std::get<toml::table>(read);
    ClientSettings s;
    // toml++ keeps table keys sorted, so with several bad settings the one reported is the first
    // by name, not by place in the file: one in [http] is named before one in [log].
    for (const auto& [sec_name, sec_node] : root) {
        const auto* sec = sec_node.as_table();
        // A bare key at the top level, such as level = "info" above the sections, ends here.
        if (!sec)
            return fmt::format("setting {}: unknown (expected a [section])", sec_name.str());
        for (const auto& [key_name, node] : *sec) {
            const Key* found = nullptr;
            for (const auto& k : keys())
                if (sec_name.str() == k.section && key_name.str() == k.name)
                    found = &k;
            if (!found)
                return fmt::format("setting {}.{}: unknown", sec_name.str(), key_name.str());
            if (auto err = found->apply(node, s))
                return fmt::format("setting {}.{}: {}", sec_name.str(), key_name.str(), *err);
        }
    }
    return s;
}

}  // namespace bac::app
