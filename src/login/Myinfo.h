#pragma once
// What the wallet linking knows about the player and this client.

#include <string>

namespace bac::login {

struct Myinfo {
    // The game code identifier at the wallet service: a build setting.
    static constexpr const char* kDefaultGCD = "5c1a9e27-3b84-4f06-9d2e-71f0a8c4b6d3";

    std::string strGCD = kDefaultGCD;
    std::string strEmail;
    std::string schema = "baccarat";
    std::string strQid;
};

}  // namespace bac::login
