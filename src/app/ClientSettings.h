#pragma once
// Everything baccarat-client reads from its TOML file and from --set overrides. Loading is
// strict: an unknown key or a value of the wrong kind stops the program with one line naming it.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "login/Myinfo.h"
#include "platform/PlatformInfo.h"
#include "transport/JvEncrypt.h"

namespace bac::app {

struct ClientSettings {
    std::string game_server = "ws://127.0.0.1:14103";
    std::string feed_origin = "http://127.0.0.1:7100";
    std::string wallet_origin = "http://127.0.0.1:15092";
    std::string qr_wallet_origin = "http://127.0.0.1:15092";
    std::string store_page = "http://127.0.0.1:15092";
    std::string download_origin = "http://127.0.0.1:7100";
    std::string website_origin = "http://127.0.0.1:7100";
    std::string market_origin = "http://127.0.0.1:7100";
    std::string gcd = login::Myinfo::kDefaultGCD;
    transport::ScramblerSettings scrambler{};
    platform::PlatformKind kind = platform::PlatformKind::Desktop;
    std::string app_version = "27";
    bool wallet_app_installed = false;
    // The simulated Android device (used when kind is android).
    int android_sdk = 33;
    bool battery_exempt = false;
    double http_timeout_seconds = 10;
    std::string tls_ca_file;
    bool tls_verify = true;
    // The window's keys for the table (1-5, P, B, T, [, ], R, D, U, C, S, F1).
    bool keyboard = true;
    std::string log_level = "info";
    std::string log_file;
};

std::variant<ClientSettings, std::string> load_client_settings(
    const std::optional<std::string>& file, const std::vector<std::string>& overrides);

}  // namespace bac::app
